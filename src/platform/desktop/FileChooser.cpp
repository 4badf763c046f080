/*
 * Runs Qt's file dialog with a proxy model between it and the file system. Both name filters match
 * every file, since a pattern cannot test for permission to execute; choosing one switches the
 * proxy's own test on or off.
 */
#include "platform/desktop/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace zelkor {

namespace {

const QString kExecutables = QStringLiteral("Executable Files (*)");
const QString kAllFiles = QStringLiteral("All Files (*)");

// Hides the files the user may not run while it is on.
class ExecutablesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setOn(bool on) {
        on_ = on;
        // Makes the rows already listed go through the test again.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!on_)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Without a file system model there is nothing to ask about permissions, so every row
        // stays.
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    // On from the start, to match the first name filter, which is selected before any
    // filterSelected signal.
    bool on_ = true;
};

}  // namespace

std::optional<QString> QtFileChooser::chooseProgram(QWidget* parent, const QString& title,
                                                    const QString& fileName) {
    QFileDialog dialog(parent, title);
    // A native dialog would not use the proxy model.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Owned by the dialog, which deletes it on return.
    auto* filter = new ExecutablesOnly(&dialog);
    dialog.setProxyModel(filter);
    dialog.setNameFilters({kExecutables, kAllFiles});
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [filter](const QString& chosen) { filter->setOn(chosen == kExecutables); });
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace zelkor
