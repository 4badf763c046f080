#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "windows/ResultsAccess.h"

namespace zelkor::test {

// A results list over plain strings. Narrowing walks from the top and removes each run of
// non-matching entries at once, compacting as it goes, so the list is consistent at every
// signal and a million entries narrow in one pass.
class FakeResults : public QAbstractListModel, public ResultsAccess {
public:
    explicit FakeResults(QStringList entries = {}) : entries_(std::move(entries)) {}

    // A new search: all entries handed over in one reset.
    void setEntries(QStringList entries) {
        beginResetModel();
        entries_ = std::move(entries);
        kept_ = next_ = 0;
        endResetModel();
    }
    QStringList entries() const {
        QStringList out;
        for (int row = 0; row < rowCount(); ++row) out << entry(row);
        return out;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(kept_ + entries_.size() - next_);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount())
            return {};
        return entry(index.row());
    }

    QAbstractItemModel& model() override { return *this; }
    QByteArray pathAt(int row) const override { return entry(row).toUtf8(); }
    std::vector<std::uint8_t> narrow(const QString& text) override {
        narrowed << text;
        kept_ = next_ = 0;
        const qsizetype count = entries_.size();
        while (next_ < count) {
            if (matches(entries_[next_], text)) {
                entries_[kept_++] = entries_[next_++];
                continue;
            }
            qsizetype end = next_;
            while (end < count && !matches(entries_[end], text)) ++end;
            beginRemoveRows({}, int(kept_), int(kept_ + (end - next_) - 1));
            next_ = end;
            endRemoveRows();
        }
        entries_.resize(kept_);
        kept_ = next_ = 0;
        return {};
    }

    QStringList narrowed;  // every text narrowed by

private:
    static bool matches(const QString& path, const QString& text) {
        return path.mid(path.lastIndexOf(u'\\') + 1).contains(text, Qt::CaseInsensitive);
    }
    // While narrowing, rows below kept_ are the compacted survivors and the rest follow from
    // next_ on.
    QString entry(int row) const {
        return row < kept_ ? entries_[row] : entries_[row - kept_ + next_];
    }

    QStringList entries_;
    qsizetype kept_ = 0;
    qsizetype next_ = 0;
};

}  // namespace zelkor::test
