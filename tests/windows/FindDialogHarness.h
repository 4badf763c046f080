/*
 * Wires a results dialog wholly to fakes, so that a test can drive it and read back what it did.
 * Tests put entries in results and text in searchBar, work the dialog through its list and
 * buttons, then compare what opener, messages and keys have gathered.
 */
#pragma once

#include <QByteArray>
#include <QListView>
#include <QPushButton>
#include <QString>
#include <utility>
#include <vector>

#include "FakeResults.h"
#include "ScriptedMessages.h"
#include "launch/DirectoryOpener.h"
#include "MemorySettings.h"
#include "windows/FindDialog.h"
#include "windows/SearchBarAccess.h"

namespace zelkor::test {

class RecordingOpener : public DirectoryOpener {
public:
    void OpenDirectory(const QByteArray& path) override { opened << path; }
    void OpenDosPrompt(const QByteArray& path) override { prompts << path; }
    QList<QByteArray> opened;
    QList<QByteArray> prompts;
};

class FakeSearchBar : public SearchBarAccess {
public:
    QString searchText() const override { return text; }
    void setSearchText(const QString& value) override { text = value; }
    void focusSearchText() override {}
    QString text;
};

// A results window over fakes, its hot keys recorded.
struct FindDialogHarness {
    explicit FindDialogHarness(QStringList entries = {}) : results(std::move(entries)) {}

    // The object name must be that of a child of the dialog, since the found pointer is
    // dereferenced at once; the same holds for button().
    QListView& findBox() { return *dialog.findChild<QListView*>(QStringLiteral("FindBox")); }
    QPushButton& button(const char* name) {
        return *dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Selects exactly these rows, the last one current, as Ctrl+clicks would.
    void selectRows(const std::vector<int>& rows) {
        QItemSelectionModel& selection = *findBox().selectionModel();
        // clear() drops the current entry along with the selection, so an empty list of rows
        // leaves neither.
        selection.clear();
        for (int row : rows) {
            selection.setCurrentIndex(results.index(row), QItemSelectionModel::Select);
        }
    }

    FakeResults results;
    RecordingOpener opener;
    FakeSearchBar searchBar;
    MemorySettings settings;
    ScriptedMessages messages;
    std::vector<std::pair<int, int>> keys;  // every (code, mask) handed to AppKey
    // Declared last because it is handed the members above: they must be built before it and
    // outlive it.
    FindDialog dialog{{results, opener, searchBar, settings, messages,
                       [this](int code, int mask) { keys.emplace_back(code, mask); }}};
};

}  // namespace zelkor::test
