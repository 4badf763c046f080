#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "platform/desktop/TrayIcon.h"

namespace zelkor::test {

// A notification area that records each add and remove; the test clicks the icon by handing
// its mouse messages to the handler.
class FakeTray : public TrayIconService {
public:
    void add(const TrayIconData& data) override {
        added.push_back(data);
        calls << QStringLiteral("add");
        if (onAdd)
            onAdd();
    }
    void remove(const TrayIconData& data) override {
        removed.push_back(data);
        calls << QStringLiteral("remove");
    }
    bool hostAvailable() const override { return host; }
    bool waitForHost(int) override {
        ++waits;
        return hostLater;
    }
    void setNotificationHandler(NotificationHandler h) override { handler = std::move(h); }
    void setHostMenu(QMenu& menu) override { hostMenu = &menu; }
    void click(int mouseMessage) { handler(mouseMessage); }

    bool host = true;
    bool hostLater = false;  // a host that turns up while start-up waits for one
    int waits = 0;
    std::function<void()> onAdd;
    std::vector<TrayIconData> added;
    std::vector<TrayIconData> removed;
    QStringList calls;
    NotificationHandler handler;
    QMenu* hostMenu = nullptr;
};

}  // namespace zelkor::test
