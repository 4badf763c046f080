#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "FakeChannel.h"
#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeScreen.h"
#include "FakeTray.h"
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

class FakeLock : public InstanceLock {
public:
    bool tryAcquire() override { return free; }
    bool free = true;
};

// A fresh program over fake services, with its own program folder.
struct Program {
    Program() {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir().mkpath(folder());
    }
    ~Program() { qunsetenv("XDG_CONFIG_HOME"); }

    QString folder() const { return home.path() + QStringLiteral("/zelkor"); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The user at the Properties dialog: each time it is shown modally, propertiesUser acts
    // on it (by default Cancel).
    // Returns once the data file is loaded, unless told not to wait for it.
    enum class Load { Awaited, Running };
    void start(const QString& argumentText = {}, Load load = Load::Awaited) {
        app = std::make_unique<AppContext>(PlatformServices{
            drives, messages, process, lock, starter, screen, files, tray, popups, channel});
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
    MainDialog& bar() { return *app->mainDialog(); }
    void typeInBar(const QString& text) {
        QTest::keyClicks(&bar().SearchString(), text);
        QTest::keyClick(&bar().SearchString(), Qt::Key_Return);
    }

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
    std::unique_ptr<AppContext> app;
    QTimer user;
    int propertiesShown = 0;
    std::function<void(PropertiesDialog&)> propertiesUser = [](PropertiesDialog& dialog) {
        dialog.cancelClicked();
    };
};

}  // namespace zelkor::test
