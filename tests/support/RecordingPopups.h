#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <vector>

#include "platform/desktop/PopupMenus.h"

namespace zelkor::test {

// Opens no menu: records each popup with the items it showed and its default item, then
// chooses the item named in `choose`, if any.
class RecordingPopups : public PopupMenuService {
public:
    struct Opened {
        QString menu;
        QStringList items;  // the names of the visible items, in order
        QString defaultItem;
        QPoint pos;
    };

    void popup(QMenu& menu, const QPoint& globalPos) override {
        Opened opened{menu.objectName(), {}, {}, globalPos};
        for (QAction* action : menu.actions()) {
            if (action->isVisible())
                opened.items << action->objectName();
        }
        if (menu.defaultAction())
            opened.defaultItem = menu.defaultAction()->objectName();
        popups.push_back(opened);
        if (onPopup)
            onPopup();
        if (!choose.isEmpty()) {
            const QString name = std::exchange(choose, QString());
            for (QAction* action : menu.actions()) {
                if (action->objectName() == name)
                    action->trigger();
            }
        }
    }

    std::vector<Opened> popups;
    QString choose;
    std::function<void()> onPopup;
};

}  // namespace zelkor::test
