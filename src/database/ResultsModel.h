#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelkor {

class PathList;

// The results list: entries of one directory list, kept sorted ignoring case. A new search
// hands all its entries over in one reset; narrowing removes rows.
class ResultsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The entry's path bytes (drive-letter form), for launching.
    QByteArray pathAt(int row) const;
    void clear();
};

}  // namespace zelkor
