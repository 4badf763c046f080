#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "app/FormSettings.h"
#include "app/ProgramValues.h"
#include "database/SearchWindows.h"
#include "launch/LaunchWindows.h"
#include "settings/IniFile.h"
#include "settings/IniSettings.h"
#include "settings/PropertiesForm.h"
#include "windows/MainDialog.h"
#include "windows/ScreenGeometry.h"

namespace zelkor {

class DirectoryWatchService;
class DriveService;
class FileChooser;
class PropertiesDialog;
class FindDialog;
class InstanceChannel;
class LiveList;
class InstanceLock;
class Launcher;
class MessageService;
class PopupMenuService;
class ProcessControl;
class ProgramCommands;
class ProgramStarter;
class ResultsBridge;
class DataFileWatch;
class ScreenMetrics;
class SearchBarRebuildWindows;
class TextSearch;
class TrayIconService;
class WindowPlacement;

// The services of the operating system and the desktop that the program uses; tests hand in
// fakes.
struct PlatformServices {
    DriveService& drives;
    MessageService& messages;
    ProcessControl& process;
    InstanceLock& instanceLock;
    ProgramStarter& starter;
    const ScreenMetrics& screen;
    FileChooser& files;
    TrayIconService& tray;
    PopupMenuService& popups;
    InstanceChannel& channel;
    DirectoryWatchService& watching;
};

// The program's objects: the platform services, the settings, the directory database and the
// windows. It hands each the references it needs and carries out what the database and the
// launch ask of the windows.
class AppContext : public SearchWindows, public LaunchWindows, public PropertiesReactions {
public:
    explicit AppContext(PlatformServices platform);
    ~AppContext() override;

    // The start-up sequence, with the command line's text after the program's name. A second
    // instance shows its message and ends the process; with the test's process control it
    // returns without having created anything.
    void StartUp(const QString& argumentText);
    // Removes the tray icon and ends the program at once; nothing is saved.
    void ExitApp();

    const ProgramValues& values() const { return values_; }
    const LiveSettings& settings() const { return settings_; }
    // The settings form, loaded (bound to the settings file and filled from it) on first use.
    PropertiesForm& Properties();
    IniFile& Ini() { return ini_; }
    const ScreenGeometry& screen() const { return screen_; }
    WindowPlacement* placement() const { return placement_.get(); }
    // Flips the settings form's check box of that name, as a hot key or menu command does.
    void Toggle(const QString& name);
    // The Properties dialog while the form is loaded and the dialog has been shown, else null.
    PropertiesDialog* propertiesDialog() const { return propertiesDialog_.get(); }
    TextSearch* Searcher() const { return searcher_.get(); }
    MainDialog* mainDialog() const { return mainDialog_.get(); }
    FindDialog* findDialog() const { return findDialog_.get(); }
    ProgramCommands* commands() const { return commands_.get(); }

    void showResults() override;
    void resultsOnTheWay() override;
    void showTypedResults() override;
    void focusSearchString() override;
    void showSearchBar() override;
    void showPropertiesModal() override;
    void openDirectory(const QByteArray& path) override;

    void hideResults() override;
    void hideSearchBar() override;

    void UpdateTitleBar() override;
    void ToggleTB() override;
    void InvalidateBar() override;
    void AddTrayIcon() override;
    void RemoveTrayIcon() override;
    void markSystemTrayItem(bool checked) override;
    void followKeepFresh() override;

    // A rebuild the user asked for ("All" or one drive letter): a pass in the background that
    // runs is waited for first.
    void UpdateAll(const QString& drives);
    LiveList* live() const { return live_.get(); }

private:
    void createObjects();
    // The data file, replaced by another process, is taken in while the program runs.
    void followDataFile();
    IniSettings iniSettings();
    // "/S": one press of F12, which hides the bar; true when it was sent.
    bool hideAtStartUp();
    // The close box of the dialog: the form and every unsaved change in it go.
    void unloadProperties();

    PlatformServices platform_;
    ProgramValues values_;
    ScreenGeometry screen_;
    IniFile ini_;
    std::unique_ptr<PropertiesForm> properties_;
    FormSettings settings_{[this]() -> PropertiesForm& { return Properties(); }};
    std::unique_ptr<TextSearch> searcher_;
    std::unique_ptr<LiveList> live_;
    std::unique_ptr<ProgramCommands> commands_;
    std::unique_ptr<BarSearcher> barSearcher_;
    std::unique_ptr<ResultsBridge> results_;
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<MainDialog> mainDialog_;
    std::unique_ptr<FindDialog> findDialog_;
    std::unique_ptr<SearchBarRebuildWindows> rebuildWindows_;
    std::unique_ptr<WindowPlacement> placement_;
    std::unique_ptr<PropertiesDialog> propertiesDialog_;
    std::unique_ptr<DataFileWatch> dataFileWatch_;
};

}  // namespace zelkor
