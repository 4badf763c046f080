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
// of the remaining rows. Each run costs the model O(1); the test of the rows runs on all
// hardware threads.
class ResultsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The entry's path bytes (drive-letter form), for launching.
    QByteArray pathAt(int row) const;
    // The same without a copy; valid while the model keeps its list.
    std::string_view pathView(int row) const;
    // The entry's index in the directory list.
    std::uint32_t entryAt(int row) const;

    void clear();
    // Shows these entries of `list` (indices in results order) in one reset.
    void setEntries(std::shared_ptr<const PathList> list, std::vector<std::uint32_t> entries);
    // The same, handing the previous entries back in `entries` to be used again.
    void swapEntries(std::shared_ptr<const PathList> list, std::vector<std::uint32_t>& entries);
    // Keeps the entries whose last part contains `text` ignoring case.
    void keepLastPartsContaining(const QString& text);

private:
    void removeRuns(const std::vector<std::uint8_t>& keep, std::vector<std::uint32_t> kept);

    std::shared_ptr<const PathList> list_;
    std::vector<std::uint32_t> entries_;

    // While runs are removed one by one: rows below splitRow_ are still entries_, the rows
    // from there on are kept_ from keptFrom_ on.
    std::vector<std::uint32_t> kept_;
    std::size_t splitRow_ = SIZE_MAX;
    std::size_t keptFrom_ = 0;
};

}  // namespace zelkor
