#pragma once

class QMenu;
class QPoint;

namespace zelkor {

// Opening a popup menu: it runs until an item is chosen or the menu is dismissed, the chosen
// item's command included. Tests hand in a recorder that opens nothing.
class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    virtual void popup(QMenu& menu, const QPoint& globalPos) = 0;
};

// Opens the menu at the position and waits for it.
class QtPopupMenus : public PopupMenuService {
public:
    void popup(QMenu& menu, const QPoint& globalPos) override;
};

}  // namespace zelkor
