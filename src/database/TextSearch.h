#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string_view>

#include "database/BackgroundRanks.h"
#include "database/Matcher.h"
#include "database/PathList.h"
#include "database/ResultsModel.h"

namespace zelkor {

class DirectoryRebuild;
class DriveService;
class LiveSettings;
class MessageService;
class ProcessControl;
class RebuildWindows;
class SearchWindows;

struct SearchServices {
    DriveService& drives;
    MessageService& messages;
    ProcessControl& process;
    const LiveSettings& settings;
};

// The directory database: the directory list, its data file, the search and the rebuild.
// Lives on the user-interface thread. The list itself is an immutable snapshot: a rebuild
// builds a new one and hands it over with replaceDirList(), so a search never sees half a
// list, and the results model keeps the snapshot its rows index.
class TextSearch {
public:
    TextSearch(SearchServices services, SearchWindows& windows);

    void Clear();
    const QString& cname() const { return cname_; }
    void setCname(const QString& name) { cname_ = name; }
    const QString& datafile() const { return datafile_; }
    void setDatafile(const QString& path) { datafile_ = path; }
    bool DriveValid(std::string_view dl) const;
    const QByteArray& DriveString() const { return driveString_; }
    void Find(const QString& s, int Search_Mode);
    void LoadData();
    // Returns when the rebuild is over; events keep running meanwhile (see DirectoryRebuild).
    void UpdateAll(const QString& drives);
    void UpdateDriveString();
    void WriteData();
    void WriteData_Hierarchical();

    const PathList& DirList() const { return *dirList_; }
    std::shared_ptr<const PathList> dirListSnapshot() const { return dirList_; }
    // Makes `list` the directory list; its ranks for sorting follow in the background.
    void replaceDirList(std::shared_ptr<const PathList> list);
    // Blocks until the ranks of the current list are ready (searches never wait for them).
    void waitForRanks() const { ranks_.wait(); }

    ResultsModel& results() { return results_; }

    // The windows a rebuild hides, shows and points at; until they are set it shows nothing.
    void setRebuildWindows(RebuildWindows* windows);
    // True while a rebuild runs.
    bool rebuilding() const;
    // The directories found by the rebuild running now, else by the last one.
    std::uint64_t DirsLogged() const;

private:
    bool SearchTerm(const QString& term);
    MatchMode matchMode() const;

    SearchServices services_;
    SearchWindows& windows_;
    QString datafile_;
    QString cname_;
    QByteArray driveString_;
    DriveTable presentDrives_{};
    QStringList TermList;
    std::shared_ptr<const PathList> dirList_;
    BackgroundRanks ranks_;
    std::vector<std::uint32_t> hits_;  // of the search under way
    ResultsModel results_;
    struct Rebuilder;
    std::shared_ptr<Rebuilder> rebuilder_;  // made on first use
    DirectoryRebuild& rebuilder();
};

}  // namespace zelkor
