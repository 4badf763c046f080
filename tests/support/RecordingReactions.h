/*
 * Writes the reactions down as text in one list, so that a test can compare both the calls and
 * their order with a list of strings; no window or tray icon is touched.
 */
#pragma once

#include <QStringList>

#include "settings/PropertiesForm.h"

namespace zelkor::test {

// Records the click reactions' calls on the rest of the program, in order.
class RecordingReactions : public PropertiesReactions {
public:
    void UpdateTitleBar() override { calls << QStringLiteral("UpdateTitleBar"); }
    void ToggleTB() override { calls << QStringLiteral("ToggleTB"); }
    void InvalidateBar() override { calls << QStringLiteral("InvalidateBar"); }
    void AddTrayIcon() override { calls << QStringLiteral("AddTrayIcon"); }
    void RemoveTrayIcon() override { calls << QStringLiteral("RemoveTrayIcon"); }
    void markSystemTrayItem(bool checked) override {
        // The bool is formatted as a number: true gives "markSystemTrayItem(1)", false
        // "markSystemTrayItem(0)".
        calls << QStringLiteral("markSystemTrayItem(%1)").arg(checked);
    }
    void followKeepFresh() override { calls << QStringLiteral("followKeepFresh"); }

    QStringList calls;
};

}  // namespace zelkor::test
