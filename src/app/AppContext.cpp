#include "app/AppContext.h"

#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include "app/DatabaseBridges.h"
#include "app/LiveList.h"
#include "app/ProgramCommands.h"
#include "database/TextSearch.h"
#include "launch/Launcher.h"
#include "platform/DataFileWatch.h"
#include "platform/DriveService.h"
#include "platform/FormerPlaces.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/ProcessControl.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/StandardError.h"
#include "platform/desktop/KeyPress.h"
#include "platform/desktop/TrayIcon.h"
#include "settings/IniSettings.h"
#include "windows/FindDialog.h"
#include "windows/PropertiesDialog.h"
#include "windows/SearchBarRebuildWindows.h"
#include "windows/WindowPlacement.h"

namespace zelkor {

namespace {

// A desktop that is still starting may put up its notification area a little after the program.
constexpr int kTrayHostWaitMs = 3000;

const QString kNoticesSection = QStringLiteral("Shown");
const QString kNoTrayNotice = QStringLiteral("NoSystemTrayForS");

}  // namespace

AppContext::AppContext(PlatformServices platform)
    : platform_(platform), screen_(platform.screen), ini_(platform.messages) {}

AppContext::~AppContext() = default;

void AppContext::StartUp(const QString& argumentText) {
    values_.StartingUp = true;
    if (!platform_.instanceLock.tryAcquire()) {
        // Without a notification area a hidden bar has no way back but this one.
        if (!platform_.channel.askToBringBackBar())
            platform_.messages.show(QStringLiteral("Already Running Zelkor!"));
        platform_.process.endProcess(0);
        return;
    }
    values_.WindowsDir = programFolder();
    values_.AppVersion = appVersion();
    screen_.InitScreenMetrics();
    ini_.AppName(kSettingsSection);
    ini_.FileName(kSettingsFileName);
    createObjects();
    // Loading the form loads the settings: the click reactions of the check boxes it changes
    // bring the bar's title, letters and topmost state in line, and the bar and the results
    // window get their stored place and size.
    Properties();

    // The default data file of old, beside the settings, is moved to its place now.
    const QString dataFile = settledDataFile(settings_.dataFile());
    properties_->DataFile.setText(dataFile);
    searcher_->setDatafile(dataFile);
    followDataFile();
    // The bar shows while the list loads and answers its search once the list is in. "/S" shows
    // no bar: its F12 and the tray icon wait for the list, as the start-up steps go.
    searcher_->LoadDataInBackground();
    const bool hideSwitch = argumentText.toUpper() == QStringLiteral("/S");
    if (hideSwitch)
        searcher_->waitForLoad();
    values_.StartingUp = false;

    const bool barHidden = hideSwitch && hideAtStartUp();
    AddTrayIcon();
    findDialog_->Invalidate();
    if (settings_.selectedDrives().isEmpty()) {
        platform_.messages.show(
            QStringLiteral("No Drives have been selected!  Please Select some from the "
                           "properties page."));
        showPropertiesModal();
    }
    platform_.channel.listen([this] { return commands_->bringBackBar(); });
    if (!barHidden)
        showSearchBar();
}

// Where no notification area can bring the bar back, the bar stays, and the user learns why
// once.
bool AppContext::hideAtStartUp() {
    if (!platform_.tray.hostAvailable() && !platform_.tray.waitForHost(kTrayHostWaitMs)) {
        if (readProfileString(kNoticesSection, kNoTrayNotice, {}, noticesFile()).isEmpty()) {
            platform_.messages.show(QStringLiteral(
                "This desktop has no system tray to bring a hidden search bar back from, so /S "
                "leaves it shown. Starting Zelkor! again brings a hidden search bar back."));
            writeProfileString(kNoticesSection, kNoTrayNotice, QStringLiteral("1"), noticesFile());
        }
        return false;
    }
    sendKeyPress(Qt::Key_F12, mainDialog_->SearchString());
    return true;
}

void AppContext::followDataFile() {
    if (searcher_->datafile().isEmpty())
        return;
    // Set before the first load, so that a change while it reads is not missed.
    dataFileWatch_ = std::make_unique<DataFileWatch>(searcher_->datafile(),
                                                     [this] { searcher_->reloadDataFile(); });
    searcher_->setDataFileWritten([this] { dataFileWatch_->markSeen(); });
    searcher_->setReloadFailureReport(
        [](const QString& why) { writeStandardErrorLine(QStringLiteral("zelkor: ") + why); });
}

PropertiesForm& AppContext::Properties() {
    if (!properties_) {
        properties_ = std::make_unique<PropertiesForm>(*this);
        properties_->DrivesList.setEntries(platform_.drives.driveListEntries());
        ini_.PForm(properties_.get());
        LoadIni(iniSettings());
        properties_->DrivesChanged = false;
        // A form loaded again after an unload may hold the box as it was: no reaction ran.
        if (live_)
            live_->follow();
    }
    return *properties_;
}

IniSettings AppContext::iniSettings() {
    return {
        ini_, *properties_, *placement_, platform_.messages, platform_.process, defaultDataFile()};
}

void AppContext::ExitApp() {
    RemoveTrayIcon();
    live_->stop();  // every watch goes; a pass that runs ends with the process
    platform_.process.endProcess(0);
}

void AppContext::createObjects() {
    searcher_ = std::make_unique<TextSearch>(
        SearchServices{platform_.drives, platform_.messages, platform_.process, settings_}, *this);
    // The pass's file is taken in at once, without waiting for the watch on it to settle.
    live_ = std::make_unique<LiveList>(
        LiveListServices{*searcher_, platform_.drives, platform_.watching, settings_, [this] {
                             if (dataFileWatch_)
                                 dataFileWatch_->markSeen();
                             searcher_->reloadDataFile();
                         }});
    searcher_->setListReplaced([this] { live_->listReplaced(); });
    barSearcher_ = std::make_unique<BarSearchBridge>(*searcher_);
    results_ = std::make_unique<ResultsBridge>(*searcher_);
    launcher_ = std::make_unique<Launcher>(settings_, platform_.starter, *this, platform_.messages,
                                           QFile::encodeName(values_.WindowsDir));

    commands_ = std::make_unique<ProgramCommands>(*this, platform_.messages, platform_.popups,
                                                  platform_.tray);
    MainDialogHooks hooks;
    hooks.appKey = [this](int key, int mask) { commands_->AppKey(key, mask); };
    hooks.openProgramMenu = [this] {
        commands_->menus().openProgramMenu(ProgramMenuOpener::MenuButton, QCursor::pos());
    };
    hooks.markTitleBarItem = [this](bool on) { commands_->menus().zelkorTitleBar->setChecked(on); };
    hooks.placeResults = [this] {
        if (findDialog_)
            findDialog_->Invalidate();
    };
    hooks.showProperties = [this] { showPropertiesModal(); };
    hooks.exitApp = [this] { ExitApp(); };
    // Once the bar is up, before the user has typed a search.
    hooks.firstPainted = [this] {
        QTimer::singleShot(0, findDialog_.get(), [this] { findDialog_->prepareFirstShow(); });
    };
    hooks.checkScreen = [this] { placement_->DisplayTimerTick(); };
    hooks.frameChanged = [this] {
        if (placement_)
            placement_->keepBarOnScreen();
    };
    hooks.titleBarSwitched = [this](const QPoint& place) {
        if (placement_)
            placement_->titleBarSwitched(place);
    };
    mainDialog_ = std::make_unique<MainDialog>(*barSearcher_, settings_, std::move(hooks));
    findDialog_ = std::make_unique<FindDialog>(
        FindDialogServices{*results_, *launcher_, *mainDialog_, settings_, platform_.messages,
                           [this](int key, int mask) { commands_->AppKey(key, mask); }});
    findDialog_->setResultsMenuHook([this](const QPoint& globalPos) {
        commands_->menus().openResultsMenu(findDialog_->findDosPromptVisible(), globalPos);
    });
    commands_->createTrayIcon();
    // The Properties dialog does not exist yet, so a rebuild has nothing of it to hide.
    rebuildWindows_ = std::make_unique<SearchBarRebuildWindows>(*mainDialog_, [this] {
        if (propertiesDialog_)
            propertiesDialog_->hide();
    });
    searcher_->setRebuildWindows(rebuildWindows_.get());
    placement_ = std::make_unique<WindowPlacement>(
        screen_, *mainDialog_, *findDialog_,
        PlacementSettings{[this]() -> PropertiesForm& { return Properties(); }, ini_,
                          [this](const std::function<void()>& writesBefore) {
                              Properties();
                              return WriteIni(iniSettings(), writesBefore);
                          }});
    findDialog_->setPlacement(placement_.get());
}

void AppContext::showResults() {
    findDialog_->showResults();
}

void AppContext::resultsOnTheWay() {
    findDialog_->showAhead();
}

void AppContext::showTypedResults() {
    findDialog_->showTypedResults();
}

void AppContext::focusSearchString() {
    mainDialog_->activateWindow();
    mainDialog_->focusSearchText();
}

void AppContext::showSearchBar() {
    mainDialog_->show();
    focusSearchString();
}

void AppContext::showPropertiesModal() {
    PropertiesForm& form = Properties();
    if (!propertiesDialog_)
        propertiesDialog_ = std::make_unique<PropertiesDialog>(
            form,
            PropertiesDialogServices{platform_.messages, platform_.files,
                                     [this] { LoadIni(iniSettings()); },
                                     [this] { return WriteIni(iniSettings()); },
                                     [this](const QString& drives) { UpdateAll(drives); }},
            mainDialog_.get());
    propertiesDialog_->exec();
    if (propertiesDialog_ && propertiesDialog_->unloadRequested())
        unloadProperties();
}

void AppContext::Toggle(const QString& name) {
    if (!Properties().Toggle(name))
        platform_.messages.show(QStringLiteral("Property Toggle Error: Contol=") + name);
}

void AppContext::unloadProperties() {
    propertiesDialog_.reset();
    ini_.PForm(nullptr);
    properties_.reset();
}

void AppContext::openDirectory(const QByteArray& path) {
    launcher_->OpenDirectory(path);
}

void AppContext::hideResults() {
    findDialog_->hide();
}

void AppContext::hideSearchBar() {
    mainDialog_->hide();
}

void AppContext::UpdateTitleBar() {
    mainDialog_->UpdateTitleBar();
}

void AppContext::ToggleTB() {
    mainDialog_->ToggleTB();
}

void AppContext::InvalidateBar() {
    mainDialog_->Invalidate();
}

void AppContext::AddTrayIcon() {
    commands_->tray().AddTrayIcon();
}

void AppContext::RemoveTrayIcon() {
    commands_->tray().RemoveTrayIcon();
}

void AppContext::markSystemTrayItem(bool checked) {
    commands_->markSystemTrayItem(checked);
}

void AppContext::followKeepFresh() {
    if (live_)
        live_->follow();
}

void AppContext::UpdateAll(const QString& drives) {
    live_->waitForPass();
    searcher_->UpdateAll(drives);
}

}  // namespace zelkor
