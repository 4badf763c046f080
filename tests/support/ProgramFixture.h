/*
 * Runs the whole program inside a test, on fakes for its platform services and on real files in a
 * temporary home. Constructing a Program redirects the XDG folders, so settings and data files can
 * be written before start() builds the AppContext over the fakes and runs its start-up. From then
 * on the test drives the search bar and reads the outcome from the fakes and the settings file.
 * The environment is shared by the process, so the destructor puts it back.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "FakeChannel.h"
#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeScreen.h"
#include "FakeTray.h"
#include "FakeWatching.h"
#include "RecordingPopups.h"
#include "RecordingStarter.h"
#include "ScriptedFileChooser.h"
#include "ScriptedMessages.h"
#include "app/AppContext.h"
#include "database/TextSearch.h"
#include "platform/InstanceLock.h"
#include "windows/MainDialog.h"
#include "windows/PropertiesDialog.h"

namespace zelkor::test {

// Takes no real lock: set `free` to false before start() and the program is refused it.
class FakeLock : public InstanceLock {
public:
    bool tryAcquire() override { return free; }
    bool free = true;
};

// A fresh program over fake services, with its own program folder and the data, cache and
// state folders beside it.
struct Program {
    Program() {
        for (const char* name : kFolderVariables) {
            // Saved before the overwrite below. A variable set to nothing is kept apart from an
            // unset one, so that the destructor can restore either.
            before.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                             : std::nullopt);
            // The folder is named after its variable, as in <home>/XDG_DATA_HOME, which dataFile()
            // relies on.
            qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
        }
        // Replaces the value the loop has just set, so that the settings folder is <home>/zelkor,
        // the one folder() names.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QDir().mkpath(folder());
    }
    ~Program() {
        for (std::size_t i = 0; i < std::size(kFolderVariables); ++i) {
            if (before[i])
                qputenv(kFolderVariables[i], *before[i]);
            else
                qunsetenv(kFolderVariables[i]);
        }
    }

    // The program folder, of the settings.
    QString folder() const { return home.path() + QStringLiteral("/zelkor"); }
    void write(const QString& name, const QByteArray& bytes) {
        writeFile(folder() + u'/' + name, bytes);
    }
    // The default data file.
    QString dataFile() const {
        return home.filePath(QStringLiteral("XDG_DATA_HOME/zelkor/dir.dat"));
    }
    void writeData(const QByteArray& bytes) {
        // The constructor makes only the program folder, so the data folder has to be made here.
        QVERIFY(QDir().mkpath(QFileInfo(dataFile()).path()));
        writeFile(dataFile(), bytes);
    }
    // Replaces what the file held. A failed QVERIFY marks the test as failed but returns from this
    // function only, so the caller runs on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The user at the Properties dialog: each time it is shown modally, propertiesUser acts
    // on it (by default Cancel).
    // Returns once the data file is loaded, unless told not to wait for it.
    enum class Load { Awaited, Running };
    void start(const QString& argumentText = {}, Load load = Load::Awaited) {
        app = std::make_unique<AppContext>(PlatformServices{drives, messages, process, lock,
                                                            starter, screen, files, tray, popups,
                                                            channel, watching});
        // A modal dialog holds up the code that opened it, so the user's part comes from a timer,
        // which the dialog's own event loop keeps firing. A dialog still visible at the next tick
        // is counted and acted on again, so propertiesUser should close it.
        QObject::connect(&user, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<PropertiesDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++propertiesShown;
            propertiesUser(*dialog);
        });
        user.start(5);
        app->StartUp(argumentText);
        if (load == Load::Awaited && app->Searcher())
            app->Searcher()->waitForLoad();
    }
    QByteArray settingsFile() const {
        QFile file(folder() + QStringLiteral("/Zelkor!.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Needs start() first, as there is no AppContext before it.
    MainDialog& bar() { return *app->mainDialog(); }
    void typeInBar(const QString& text) {
        QTest::keyClicks(&bar().SearchString(), text);
        QTest::keyClick(&bar().SearchString(), Qt::Key_Return);
    }

    static constexpr const char* kFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                       "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    std::vector<std::optional<QByteArray>> before;
    QTemporaryDir home;
    FakeDrives drives;
    ScriptedMessages messages;
    FakeProcessControl process;
    FakeLock lock;
    RecordingStarter starter;
    FakeScreen screen;
    ScriptedFileChooser files;
    FakeTray tray;
    RecordingPopups popups;
    FakeChannel channel;
    FakeWatching watching;
    // Declared after the fakes and the home folder, so destroyed before them.
    std::unique_ptr<AppContext> app;
    QTimer user;
    int propertiesShown = 0;
    std::function<void(PropertiesDialog&)> propertiesUser = [](PropertiesDialog& dialog) {
        dialog.cancelClicked();
    };
};

}  // namespace zelkor::test
