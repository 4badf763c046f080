#pragma once

#include <functional>

class QItemSelectionModel;

namespace zelkor {

// Runs `removeRows`, which removes top-level rows of the selection's model, and keeps the
// selection and the current row of the rows that stay. The item selection model itself splits
// a selected range at every removed run and updates every persistent index for each run, which
// makes narrowing a list of a million selected rows quadratic; this keeps the selection as row
// spans meanwhile and hands it back as one selection. A model that resets, inserts, moves or
// relays rows meanwhile loses the selection, as it would anyway.
void keepSelectionAcrossRemovals(QItemSelectionModel& selection,
                                 const std::function<void()>& removeRows);

}  // namespace zelkor
