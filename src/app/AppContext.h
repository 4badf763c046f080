#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "app/ProgramValues.h"
#include "database/SearchWindows.h"
#include "launch/LaunchWindows.h"
#include "settings/MemorySettings.h"
#include "windows/MainDialog.h"

namespace zelkor {

class DriveService;
class FindDialog;
class InstanceLock;
class Launcher;
class MessageService;
class ProcessControl;
class ProgramStarter;
class ResultsBridge;
class SearchBarRebuildWindows;
class TextSearch;

// The services of the operating system and the desktop that the program uses; tests hand in
// fakes.
struct PlatformServices {
    DriveService& drives;
    MessageService& messages;
    ProcessControl& process;
    InstanceLock& instanceLock;
    ProgramStarter& starter;
};

// The program's objects: the platform services, the settings, the directory database and the
// windows. It hands each the references it needs and carries out what the database and the
// launch ask of the windows.
class AppContext : public SearchWindows, public LaunchWindows {
public:
    explicit AppContext(PlatformServices platform);
    ~AppContext() override;

    // The start-up sequence. A second instance shows its message and ends the process; with the
    // test's process control it returns without having created anything.
    void StartUp();
    // Ends the program at once; nothing is saved.
    void ExitApp();

    const ProgramValues& values() const { return values_; }
    const LiveSettings& settings() const { return settings_; }
    TextSearch* Searcher() const { return searcher_.get(); }
    MainDialog* mainDialog() const { return mainDialog_.get(); }
    FindDialog* findDialog() const { return findDialog_.get(); }

    void showResults() override;
    void focusSearchString() override;
    void showSearchBar() override;
    void showPropertiesModal() override;
    void openDirectory(const QByteArray& path) override;

    void hideResults() override;
    void hideSearchBar() override;

private:
    void createObjects();
    void placeBarAtDefault();

    PlatformServices platform_;
    ProgramValues values_;
    MemorySettings settings_;
    std::unique_ptr<TextSearch> searcher_;
    std::unique_ptr<BarSearcher> barSearcher_;
    std::unique_ptr<ResultsBridge> results_;
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<MainDialog> mainDialog_;
    std::unique_ptr<FindDialog> findDialog_;
    std::unique_ptr<SearchBarRebuildWindows> rebuildWindows_;
};

}  // namespace zelkor
