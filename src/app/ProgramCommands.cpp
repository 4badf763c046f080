#include "app/ProgramCommands.h"

#include <QCursor>
#include <QEvent>
#include <QLineEdit>

#include "app/AppContext.h"
#include "database/TextSearch.h"
#include "platform/Messages.h"
#include "platform/desktop/Focus.h"
#include "platform/desktop/TrayIcon.h"
#include "windows/FindDialog.h"
#include "windows/Help.h"
#include "windows/WindowPlacement.h"

namespace zelkor {

namespace {

// Runs `changed` each time the watched window is shown or hidden.
class VisibilityWatch : public QObject {
public:
    VisibilityWatch(QWidget& window, std::function<void()> changed)
        : QObject(&window), changed_(std::move(changed)) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

ProgramCommands::ProgramCommands(AppContext& app, MessageService& messages,
                                 PopupMenuService& popups, TrayIconService& trayService)
    : app_(app), messages_(messages), trayService_(trayService), menus_(*this, popups) {}

ProgramCommands::~ProgramCommands() = default;

void ProgramCommands::AppKey(int key, int mask) {
    zelkor::AppKey(key, mask, *this, messages_);
}

void ProgramCommands::createTrayIcon() {
    tray_ = std::make_unique<SystemTray>(
        trayService_, app_.settings(), [this] { return app_.values().StartingUp; },
        *app_.mainDialog(), *this);
    trayService_.setNotificationHandler([this](int mouseMessage) { tray_->notify(mouseMessage); });
    // A host that draws the menu itself shows it as it stands: in the tray form for the bar's
    // state at every moment, as a right click would open it.
    trayService_.setHostMenu(menus_.zelkorMenu);
    new VisibilityWatch(*app_.mainDialog(), [this] {
        menus_.prepareProgramMenu(searchBarShown() ? ProgramMenuOpener::TrayWithBarShown
                                                   : ProgramMenuOpener::TrayWithBarHidden);
    });
}

// Only a hidden bar with no tray icon to bring it back (no notification area, or the icon
// switched off); otherwise the later start says that the program runs already.
bool ProgramCommands::bringBackBar() {
    const bool iconShown = trayService_.hostAvailable() && app_.settings().isOn(Option::SystemTray);
    if (searchBarShown() || iconShown)
        return false;
    ShowSearchBar();
    return true;
}

bool ProgramCommands::helpShown() const {
    return help_ && help_->isVisible();
}

void ProgramCommands::closeHelp() {
    help_->close();
}

bool ProgramCommands::resultsShown() const {
    return app_.findDialog()->isVisible();
}

void ProgramCommands::hideResults() {
    app_.findDialog()->hide();
}

void ProgramCommands::focusSearchString() {
    moveFocus(app_.mainDialog()->SearchString());
}

void ProgramCommands::clearSearchString() {
    app_.mainDialog()->setSearchText({});
}

void ProgramCommands::selectAllResults() {
    app_.findDialog()->Select_All();
}

void ProgramCommands::selectWholeSearchString() {
    QLineEdit& text = app_.mainDialog()->SearchString();
    text.setSelection(0, int(text.text().size()));
}

void ProgramCommands::ExitApp() {
    app_.ExitApp();
}

// One Help window, brought forward when it is shown already.
void ProgramCommands::ShowHelp() {
    if (!help_) {
        help_ = std::make_unique<Help>(app_.values().AppVersion,
                                       [this](int key, int mask) { AppKey(key, mask); });
    }
    help_->setWindowState(help_->windowState() & ~Qt::WindowMinimized);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void ProgramCommands::Toggle(const QString& name) {
    app_.Toggle(name);
}

void ProgramCommands::UpdateAll() {
    app_.UpdateAll(QStringLiteral("All"));
}

void ProgramCommands::ShowProperties() {
    app_.showPropertiesModal();
}

// The bar alone: the results window and the search text stay as they are.
void ProgramCommands::HideSearchBar() {
    app_.mainDialog()->hide();
}

void ProgramCommands::RememberWindowPos() {
    app_.placement()->RememberWindowPos();
}

void ProgramCommands::ShowSearchBar() {
    app_.showSearchBar();
}

void ProgramCommands::ToggleSystemTrayOption() {
    Toggle(controlName(Option::SystemTray));
}

void ProgramCommands::DirSelect(int LM) {
    app_.findDialog()->DirSelect(LM);
}

void ProgramCommands::Select_All() {
    app_.findDialog()->Select_All();
}

bool ProgramCommands::searchBarShown() const {
    return app_.mainDialog()->isVisible();
}

void ProgramCommands::markSystemTrayItem(bool checked) {
    menus_.zelkorSystemTray->setChecked(checked);
}

void ProgramCommands::openTrayMenu(bool barShown) {
    menus_.openProgramMenu(
        barShown ? ProgramMenuOpener::TrayWithBarShown : ProgramMenuOpener::TrayWithBarHidden,
        QCursor::pos());
}

}  // namespace zelkor
