#pragma once

#include <QtGlobal>
#include <functional>

class QItemSelectionModel;

namespace zelkor {

// Names a row's entry. Entries that share a key must stay or go together.
using EntryKey = std::function<quint64(int row)>;

// Runs `removeRows`, which removes top-level rows of the selection's model, and keeps the
// selection and the current row of the rows that stay. The rows may go in runs, in any order,
// or in a layout change that keeps the order of the rest (told apart by `entryKey`).
//
// The item selection model would split a selected range at every removed run and update every
// persistent index for each run, which makes narrowing a million selected rows quadratic, and
// it would hold a persistent index for every selected row across a layout change. This keeps
// the selection as row spans meanwhile and hands it back as one selection. A model that resets,
// inserts or moves rows meanwhile loses the selection, as it would anyway.
void keepSelectionAcrossRemovals(QItemSelectionModel& selection, const EntryKey& entryKey,
                                 const std::function<void()>& removeRows);

}  // namespace zelkor
