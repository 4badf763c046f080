#include "app/AppContext.h"

#include <QFile>

#include "app/DatabaseBridges.h"
#include "database/TextSearch.h"
#include "launch/Launcher.h"
#include "platform/DriveService.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/ProcessControl.h"
#include "platform/ProgramFolder.h"
#include "platform/desktop/ScreenMetrics.h"
#include "settings/SettingsFile.h"
#include "windows/FindDialog.h"
#include "windows/SearchBarRebuildWindows.h"

namespace zelkor {

AppContext::AppContext(PlatformServices platform) : platform_(platform) {}

AppContext::~AppContext() = default;

void AppContext::StartUp() {
    values_.StartingUp = true;
    if (!platform_.instanceLock.tryAcquire()) {
        platform_.messages.show(QStringLiteral("Already Running Zelkor!"));
        platform_.process.endProcess(0);
        return;
    }
    values_.WindowsDir = programFolder();
    values_.AppVersion = appVersion();

    settings_ = readSettingsFile(kSettingsFileName, values_.WindowsDir,
                                 platform_.drives.driveListEntries());
    createObjects();
    // The bar's title, letters and topmost state follow the loaded settings.
    if (settings_.isOn(Option::TitleBar))
        mainDialog_->ToggleTB();
    else
        mainDialog_->Invalidate();
    placeBarAtDefault();

    searcher_->setDatafile(settings_.dataFile());
    searcher_->LoadData();
    values_.StartingUp = false;

    findDialog_->Invalidate();
    if (settings_.selectedDrives().isEmpty()) {
        platform_.messages.show(
            QStringLiteral("No Drives have been selected!  Please Select some from the "
                           "properties page."));
        showPropertiesModal();
    }
    showSearchBar();
}

void AppContext::ExitApp() {
    platform_.process.endProcess(0);
}

void AppContext::createObjects() {
    searcher_ = std::make_unique<TextSearch>(
        SearchServices{platform_.drives, platform_.messages, platform_.process, settings_}, *this);
    barSearcher_ = std::make_unique<BarSearchBridge>(*searcher_);
    results_ = std::make_unique<ResultsBridge>(*searcher_);
    launcher_ = std::make_unique<Launcher>(settings_, platform_.starter, *this, platform_.messages,
                                           QFile::encodeName(values_.WindowsDir));

    MainDialogHooks hooks;
    hooks.placeResults = [this] {
        if (findDialog_)
            findDialog_->Invalidate();
    };
    hooks.showProperties = [this] { showPropertiesModal(); };
    hooks.exitApp = [this] { ExitApp(); };
    mainDialog_ = std::make_unique<MainDialog>(*barSearcher_, settings_, std::move(hooks));
    findDialog_ = std::make_unique<FindDialog>(FindDialogServices{
        *results_, *launcher_, *mainDialog_, settings_, platform_.messages, AppKeyHook()});
    // The Properties dialog does not exist yet, so a rebuild has nothing of it to hide.
    rebuildWindows_ = std::make_unique<SearchBarRebuildWindows>(*mainDialog_, [] {});
    searcher_->setRebuildWindows(rebuildWindows_.get());
}

// Where the bar stands without a stored position: its right edge on the right edge of the
// usable screen, its top one title bar above the bottom.
void AppContext::placeBarAtDefault() {
    mainDialog_->move(fullScreenWidthPx() - mainDialog_->width(), fullScreenHeightPx());
}

void AppContext::showResults() {
    findDialog_->showResults();
}

void AppContext::focusSearchString() {
    mainDialog_->activateWindow();
    mainDialog_->focusSearchText();
}

void AppContext::showSearchBar() {
    mainDialog_->show();
    focusSearchString();
}

// The Properties dialog does not exist yet: nothing to show.
void AppContext::showPropertiesModal() {}

void AppContext::openDirectory(const QByteArray& path) {
    launcher_->OpenDirectory(path);
}

void AppContext::hideResults() {
    findDialog_->hide();
}

void AppContext::hideSearchBar() {
    mainDialog_->hide();
}

}  // namespace zelkor
