#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QItemSelectionModel;

namespace zelkor {

// Runs `removeRows`, which removes top-level rows of the selection's model in runs, in any
// order, and keeps the selection and the current row of the rows that stay. `removeRows` may
// reset the model instead: then it returns, for each row before, whether it stays; else empty.
//
// The item selection model would split a selected range at every removed run and update
// every persistent index for each run, which makes narrowing a million selected rows
// quadratic. This keeps the selection as row spans meanwhile and hands it back as one
// selection. A model that resets without saying which rows stay, inserts, moves or relays rows
// meanwhile loses the selection.
void keepSelectionAcrossRemovals(QItemSelectionModel& selection,
                                 const std::function<std::vector<std::uint8_t>()>& removeRows);

}  // namespace zelkor
