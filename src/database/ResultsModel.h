#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zelkor {

class PathList;

// The results list: entries of one directory list snapshot, in the results order (sorted
// ignoring case). A new search hands all its entries over in one model reset.
//
// Narrowing removes the rows whose last part lacks the typed text: the view sees
// rowsAboutToBeRemoved/rowsRemoved for each run of removed rows, highest run first, and the
// model answers consistently at every signal, so a view keeps the selection and current row
// of the remaining rows. Each run costs the model O(1), but a view about 0.7 us, against
// under 0.1 us a row to lay out anew after a reset. So when the runs are many (resetAtRuns,
// below which removing costs a view a few milliseconds, and at least a quarter of the rows
// that stay) the model resets instead and tells which rows stayed, for the window to keep
// its selection. The test of the rows runs on all hardware threads.
class ResultsModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr std::size_t kResetAtRuns = 4096;

    explicit ResultsModel(QObject* parent = nullptr, std::size_t resetAtRuns = kResetAtRuns)
        : QAbstractListModel(parent), resetAtRuns_(resetAtRuns) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    // Without the base's two calls back for the counts: a list view asks for the index of
    // every row when it lays the rows out.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The entry's path bytes (drive-letter form), for launching.
    QByteArray pathAt(int row) const;
    // The same without a copy; valid while the model keeps its list.
    std::string_view pathView(int row) const;
    // The entry's index in the directory list.
    std::uint32_t entryAt(int row) const;
    // The list snapshot the entries index, and the entries in row order.
    const std::shared_ptr<const PathList>& list() const { return list_; }
    const std::vector<std::uint32_t>& entries() const { return entries_; }

    void clear();
    // Shows these entries of `list` (indices in results order) in one reset.
    void setEntries(std::shared_ptr<const PathList> list, std::vector<std::uint32_t> entries);
    // The same, handing the previous entries back in `entries` to be used again.
    void swapEntries(std::shared_ptr<const PathList> list, std::vector<std::uint32_t>& entries);
    // Keeps the entries whose last part contains `text` ignoring case.
    void keepLastPartsContaining(const QString& text);
    // When the last narrowing reset the model: for each row before it, whether it stayed.
    // Empty otherwise, and after the first call.
    std::vector<std::uint8_t> takeRowsKeptByReset();

private:
    void removeRuns(const std::vector<std::uint8_t>& keep, std::vector<std::uint32_t> kept);

    std::size_t resetAtRuns_;
    std::shared_ptr<const PathList> list_;
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint8_t> keptByReset_;

    // While runs are removed one by one: rows below splitRow_ are still entries_, the rows
    // from there on are kept_ from keptFrom_ on.
    std::vector<std::uint32_t> kept_;
    std::size_t splitRow_ = SIZE_MAX;
    std::size_t keptFrom_ = 0;
};

}  // namespace zelkor
