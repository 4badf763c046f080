#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "database/BackgroundIndexes.h"
#include "database/DataFile.h"
#include "database/DirectoryRebuild.h"
#include "database/Matcher.h"
#include "database/NewestJob.h"
#include "database/PathList.h"
#include "database/ResultsModel.h"

namespace zelkor {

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
// builds a new one and hands it over with setDirList(), so a search never sees half a
// list, and the results model keeps the snapshot its rows index.
// Ranks for a one-shot process, which has no time to work them out in the background.
class RankSource {
public:
    virtual ~RankSource() = default;
    // The ranks of `list`, read from the data file whose stamp is `stamp` (an empty stamp when
    // the list is not just that file's paths); nothing when they cannot be had.
    virtual const PathRanks* ranksFor(const PathList& list, const DataFileStamp& stamp) = 0;
};

class TextSearch : public RebuildTarget {
public:
    TextSearch(SearchServices services, SearchWindows& windows);
    ~TextSearch() override;

    void Clear() override;
    const QString& cname() const { return cname_; }
    void setCname(const QString& name) { cname_ = name; }
    const QString& datafile() const override { return datafile_; }
    DataFileStamp listStamp() const override { return loadedStamp_; }
    void setDatafile(const QString& path) { datafile_ = path; }
    bool DriveValid(std::string_view dl) const;
    const QByteArray& DriveString() const { return driveString_; }
    void Find(const QString& s, int Search_Mode);
    // Search as you type: `s` is searched on a thread of its own and its results shown without
    // the focus leaving the search bar; an empty text hides them. A text that holds the single
    // term whose results are shown searches only those. The results of a text typed over
    // meanwhile are dropped: what shows is always the newest text's.
    void FindAsTyped(const QString& s);
    // The search bar's text changed otherwise: a typed search under way is dropped.
    void dropTypedSearch();
    // Enter while searching as you type: the results of `s` found while typing are shown with
    // the focus in them ("Not found" when there are none); else as Find(s, 0).
    void FindTyped(const QString& s);
    void LoadData();
    // The same, with the data file read on a thread of its own while the user-interface thread
    // keeps running events. Its paths become the directory list on that thread once read, and a
    // search asked for meanwhile is answered then; whatever else needs the list waits for it.
    void LoadDataInBackground();
    // Blocks until a load begun in the background is over and has been taken in.
    void waitForLoad();
    bool loading() const { return loader_.joinable(); }
    // Takes in the data file as it is now, after someone else replaced it: it is read on a
    // thread of its own and becomes the directory list between two events. Searches meanwhile
    // answer from the list as it was. A file that cannot be read leaves the list as it is and
    // is reported through `onReloadFailure`; one asked for while a load runs follows it, and
    // one asked for during a rebuild is dropped (the rebuild writes the file anew).
    void reloadDataFile();
    bool reloading() const { return reloader_.joinable(); }
    // Blocks until a reload is over and has been taken in.
    void waitForReload();
    void setReloadFailureReport(std::function<void(const QString&)> report) {
        reportReloadFailure_ = std::move(report);
    }
    // Called whenever this program has written the data file itself.
    void setDataFileWritten(std::function<void()> written) {
        dataFileWritten_ = std::move(written);
    }
    // Called whenever another list became the directory list (a load, a reload, a rebuild).
    void setListReplaced(std::function<void()> replaced) { listReplaced_ = std::move(replaced); }
    // Returns when the rebuild is over; events keep running meanwhile (see DirectoryRebuild).
    void UpdateAll(const QString& drives);
    void UpdateDriveString();
    void WriteData() override;
    void WriteData_Hierarchical();

    const PathList& DirList() const { return *dirList_; }
    std::shared_ptr<const PathList> dirList() const override { return dirList_; }
    // Makes `list` the directory list; its indexes (see ListIndexes.h) follow in the
    // background.
    void setDirList(std::shared_ptr<const PathList> list) override;
    // Blocks until the indexes of the current list are ready (searches never wait for them).
    void waitForIndexes() const { indexes_.wait(); }

    ResultsModel& results() { return results_; }

    // For a one-shot process: the data file is mapped (see mapDataFile) and its lines indexed
    // only when a search needs them all (DirList() stays empty until then), no indexes are
    // worked out in the background, and a search with many results sorts them by the ranks
    // `source` gives.
    void answerOnce(RankSource& source);

    // The windows a rebuild hides, shows and points at; until they are set it shows nothing.
    void setRebuildWindows(RebuildWindows* windows);
    // True while a rebuild runs.
    bool rebuilding() const;
    // The directories found by the rebuild running now, else by the last one.
    std::uint64_t DirsLogged() const;

private:
    struct Loaded;
    // What a load reads into: the file's name and a copy of the list.
    Loaded toLoad() const;
    // LoadData up to the reading of an existing file, which `readFile` does.
    void loadData(const std::function<void()>& readFile);
    // Makes what was read the directory list, or reports why it could not be read (false).
    bool takeIn(Loaded& loaded);
    // Reads the file into `loaded` on a thread of its own, then calls `done` between events.
    std::thread readInBackground(Loaded& loaded, void (TextSearch::*done)());
    // Makes `list` the directory list; its indexes follow in the background, with these ranks
    // when they are known already.
    void useList(std::shared_ptr<const PathList> list, std::shared_ptr<const PathRanks> ranks);
    bool SearchTerm(const std::string& foldedTerm);
    // Whether a term of TermList matches one of the list's first paths: the search finds
    // something, and the results window can begin to show before it is done.
    bool matchesAmongFirstPaths() const;
    struct TypedSearch;
    // Shows the results of a typed search, unless it has been typed over meanwhile.
    void showTyped(TypedSearch& search, std::vector<std::uint32_t>& hits);
    // What the results hold, for a search to narrow: the folded term they were found for, when
    // one term and not narrowed by type-ahead since.
    struct ResultsTerm {
        std::string folded;
        MatchMode mode;
    };
    // The paths found and sorted (into hits_) without indexing the mapped file; nothing when
    // the search needs the whole list.
    std::shared_ptr<const PathList> searchUnindexed();
    void indexMappedFile();
    void readIntoList();
    void failToLoad(const QString& error);
    void sortHits();
    MatchMode matchMode() const;

    SearchServices services_;
    SearchWindows& windows_;
    QString datafile_;
    QString cname_;
    QByteArray driveString_;
    DriveTable presentDrives_{};
    std::vector<std::string> TermList;  // folded
    std::shared_ptr<const PathList> dirList_;
    BackgroundIndexes indexes_;
    RankSource* rankSource_ = nullptr;
    std::optional<MappedDataFile> unindexed_;  // a one-shot process's data file, until indexed
    DataFileStamp loadedStamp_;                // of the data file, while the list is just its paths
    std::vector<std::uint32_t> hits_;          // of the search under way
    ResultsModel results_;
    std::unique_ptr<DirectoryRebuild> rebuild_;  // made on first use
    // While a load runs in the background: what it reads into, and the search asked for.
    std::thread loader_;
    std::unique_ptr<Loaded> loaded_;
    std::optional<QString> searchAskedWhileLoading_;
    // While a reload runs: what it reads into, and whether the file changed again meanwhile.
    std::thread reloader_;
    std::unique_ptr<Loaded> reloaded_;
    bool reloadAgain_ = false;
    std::function<void(const QString&)> reportReloadFailure_;
    std::function<void()> dataFileWritten_;
    std::function<void()> listReplaced_;
    QObject loaderDone_;  // where the loader's word that it is over arrives
    // Search as you type.
    std::optional<ResultsTerm> resultsTerm_;
    std::uint64_t typedGeneration_ = 0;          // of the newest typed text
    std::atomic<std::uint64_t> newestTyped_{0};  // the same, for the search thread
    std::optional<QString> typedWhileLoading_;
    std::optional<std::pair<QString, MatchMode>> shownTyped_;  // the text the results are of
    NewestJob typedSearches_;  // last: it ends before what its jobs use
    DirectoryRebuild& rebuild();
};

}  // namespace zelkor
