#pragma once

#include <QApplication>
#include <QListView>
#include <QStringList>
#include <QtTest>

#include "ProgramFixture.h"
#include "app/ProgramCommands.h"
#include "database/TextSearch.h"
#include "windows/FindDialog.h"
#include "windows/Help.h"

namespace zelkor::test {

// The windows shown when a test begins, as flags: the bar alone, or with Help or the results
// over it, or hidden.
constexpr int kBar = 0, kHelp = 1, kResults = 2, kBarHidden = 4;

// Starts the program on three "zebra" paths with "zebra" in the search box and the windows of
// `shown`.
inline void startOnZebras(Program& p, bool systemTray, int shown) {
    p.write("dir.dat", "\"c:\\zebra\"\r\n\"c:\\zebra\\fish\"\r\n\"c:\\zebra crossing\"\r\n");
    p.write("Zelkor!.ini", systemTray ? "[Config]\r\nDrives=c\r\nSystemTray=True\r\n"
                                      : "[Config]\r\nDrives=c\r\nSystemTray=False\r\n");
    p.start();
    QVERIFY(QTest::qWaitForWindowActive(&p.bar()));
    if (shown & kResults) {
        p.typeInBar(QStringLiteral("zebra"));
        QVERIFY(QTest::qWaitForWindowActive(p.app->findDialog()));
    } else {
        p.bar().setSearchText(QStringLiteral("zebra"));
    }
    if (shown & kHelp)
        p.app->commands()->ShowHelp();
    if (shown & kBarHidden)
        p.app->commands()->HideSearchBar();
}

// The same with the tray icon on.
inline void startWithTrayIcon(Program& p, int shown) {
    startOnZebras(p, true, shown);
}

// What the user can tell of a running program: the windows shown, the search text and its
// selection, the selected results, the settings that keys and menus flip, the paths known, the
// boxes, the Properties dialog, the tray icon's adds and removes, and the end.
inline QStringList seen(Program& p) {
    QStringList out;
    Help* help = p.app->commands()->help();
    if (help && help->isVisible())
        out << "help";
    if (p.app->findDialog()->isVisible())
        out << "results";
    if (p.bar().isVisible())
        out << "bar";
    out << "text=" + p.bar().SearchString().text();
    if (p.bar().SearchString().hasSelectedText())
        out << "selected=" + p.bar().SearchString().selectedText();
    if (QApplication::focusWidget() == &p.bar().SearchString())
        out << "focus in search";
    const auto* list = p.app->findDialog()->findChild<QListView*>(QStringLiteral("FindBox"));
    if (const qsizetype rows = list->selectionModel()->selectedRows().size(); rows > 1)
        out << QStringLiteral("rows=%1").arg(rows);
    for (Option option : {Option::TitleBar, Option::AbsoluteMatch, Option::SystemTray}) {
        if (p.app->settings().isOn(option))
            out << controlName(option);
    }
    out << QStringLiteral("paths=%1").arg(p.app->Searcher()->DirList().size());
    for (const auto& box : p.messages.shown)
        out << QStringLiteral("box %1 %2: %3").arg(int(box.buttons)).arg(box.title, box.text);
    if (p.propertiesShown)
        out << QStringLiteral("properties=%1").arg(p.propertiesShown);
    if (!p.tray.calls.isEmpty())
        out << "tray=" + p.tray.calls.join(u',');
    if (p.process.ended())
        out << "ended";
    return out;
}

}  // namespace zelkor::test
