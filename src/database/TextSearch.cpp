/*
 * Keeps the directory list, answers searches over it, and loads, reloads and writes its data file.
 * Background reads and typed searches run on other threads, which work on their own copies and
 * hand their results back by queued calls to loaderDone_. useList() swaps in a new list and drops
 * what belonged to the old one. Searches asked for during a load wait for waitForLoad(), and
 * generation numbers make outdated typed searches drop out. In one-shot use, set by answerOnce(),
 * the file is mapped and searched without building the list where possible.
 */
#include "database/TextSearch.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

#include "database/ByteText.h"
#include "database/CaseFold.h"
#include "database/DataFile.h"
#include "database/InPlaceSearch.h"
#include "database/ListIndexes.h"
#include "database/MatchRules.h"
#include "database/PathOrder.h"
#include "database/PathParts.h"
#include "database/RankCache.h"
#include "database/SearchWindows.h"
#include "platform/DriveService.h"
#include "platform/Messages.h"
#include "platform/ProcessControl.h"
#include "settings/LiveSettings.h"

namespace zelkor {

namespace {

constexpr int kDriveStringBuffer = 128;

// Appends the paths of `list` that match the folded term, by the last parts' hashes where the
// indexes are ready and the mode allows.
void matchTermOf(const PathList& list, const ListIndexes* indexes, std::string_view folded,
                 MatchMode mode, const DriveTable& drives, std::vector<std::uint32_t>& hits) {
    if (mode == MatchMode::Absolute && indexes)
        matchLastPartsByHash(list, *indexes, folded, drives, hits);
    else
        matchTerm(list, folded, mode, drives, hits);
}

std::vector<std::string> foldedTerms(const QString& s) {
    // The terms are views into these bytes, so bytes must live until the last term is folded into
    // a string of its own.
    const std::string bytes = bytesOfText(s);
    std::vector<std::string_view> terms;
    SplitTerms(bytes, terms);
    std::vector<std::string> folded;
    for (std::string_view term : terms) folded.push_back(caseFolded(term));
    return folded;
}

}  // namespace

// A data file read on a thread of its own, into a copy of the list as it was.
struct TextSearch::Loaded {
    QString file;
    std::shared_ptr<PathList> list;
    bool wasEmpty = false;  // the list is then just the file's paths
    DataFileStamp stamp;
    std::optional<QString> error;
    std::shared_ptr<const PathRanks> ranks;  // kept beside the file (by zelkor-find), when fresh
};

TextSearch::TextSearch(SearchServices services, SearchWindows& windows)
    : services_(services), windows_(windows) {
    UpdateDriveString();
    Clear();
}

TextSearch::~TextSearch() {
    // The threads use this object and the Loaded it owns, and destroying a std::thread that is
    // still joinable ends the program.
    if (loader_.joinable())
        loader_.join();
    if (reloader_.joinable())
        reloader_.join();
}

void TextSearch::Clear() {
    setDirList(std::make_shared<const PathList>());
    TermList.clear();
}

void TextSearch::setDirList(std::shared_ptr<const PathList> list) {
    useList(std::move(list), nullptr);
}

void TextSearch::useList(std::shared_ptr<const PathList> list,
                         std::shared_ptr<const PathRanks> ranks) {
    dirList_ = std::move(list);
    unindexed_.reset();
    // The stamp is cleared with the old list, so a caller whose list equals a data file sets
    // loadedStamp_ after this call, not before.
    loadedStamp_ = {};
    // A one-shot process starts no index build here; sortHits() asks its rank source instead when
    // ranks are worth it.
    if (!rankSource_)
        indexes_.start(dirList_, std::move(ranks));
    if (listReplaced_)
        listReplaced_();
}

void TextSearch::answerOnce(RankSource& source) {
    // Just the address is kept, so the source must outlive its use here. Call this before
    // LoadData(), which maps the file instead of reading it when a source is set and the list is
    // empty.
    rankSource_ = &source;
}

void TextSearch::UpdateDriveString() {
    driveString_ = services_.drives.logicalDriveStrings().left(kDriveStringBuffer);
    presentDrives_ =
        driveTableOf(std::string_view(driveString_.constData(), std::size_t(driveString_.size())));
}

bool TextSearch::DriveValid(std::string_view dl) const {
    // An empty text occurs in any non-empty one.
    if (dl.empty())
        return !driveString_.isEmpty();
    return presentDrives_[static_cast<unsigned char>(dl[0])];
}

MatchMode TextSearch::matchMode() const {
    // AbsoluteMatch counts just together with StrictMatch: with AbsoluteMatch alone the mode is
    // Loose.
    if (!services_.settings.isOn(Option::StrictMatch))
        return MatchMode::Loose;
    return services_.settings.isOn(Option::AbsoluteMatch) ? MatchMode::Absolute : MatchMode::Strict;
}

bool TextSearch::SearchTerm(const std::string& foldedTerm) {
    const std::size_t before = hits_.size();
    matchTermOf(*dirList_, indexes_.ready(*dirList_).get(), foldedTerm, matchMode(), presentDrives_,
                hits_);
    return hits_.size() > before;
}

// A typed search's own copy of all it reads, for the search thread.
struct TextSearch::TypedSearch {
    QString text;
    std::uint64_t generation;
    std::shared_ptr<const PathList> list;
    std::shared_ptr<const ListIndexes> indexes;
    std::shared_ptr<const PathRanks> ranks;
    std::vector<std::string> terms;
    MatchMode mode;
    DriveTable drives;
    std::optional<std::vector<std::uint32_t>> narrowed;  // the results shown, to search only them

    // The results, in the results order.
    std::vector<std::uint32_t> run() {
        // The shown results are already in order and filtering them keeps it, so this path skips
        // the sort. FindAsTyped() sets narrowed for a single term, hence terms.front().
        if (narrowed) {
            std::vector<std::uint32_t> hits = std::move(*narrowed);
            keepMatching(*list, terms.front(), mode, drives, hits);
            return hits;
        }
        std::vector<std::uint32_t> hits;
        for (const std::string& term : terms)
            matchTermOf(*list, indexes.get(), term, mode, drives, hits);
        if (ranks)
            sortByRank(hits, *ranks);
        else
            sortByPath(hits, *list);
        return hits;
    }
};

void TextSearch::FindAsTyped(const QString& s) {
    // This comes first, so that a search still running for older text is outdated even when the
    // new text is empty or has to wait for a load.
    dropTypedSearch();
    if (s.isEmpty()) {
        windows_.hideResults();
        return;
    }
    if (loading()) {
        typedWhileLoading_ = s;
        return;
    }
    auto search = std::make_shared<TypedSearch>();
    search->text = s;
    search->generation = typedGeneration_;
    search->list = dirList_;
    search->indexes = indexes_.ready(*dirList_);
    search->ranks = indexes_.ranks(*dirList_);
    search->terms = foldedTerms(s);
    search->mode = matchMode();
    search->drives = presentDrives_;
    // Every path that holds the new term holds the term of the results shown. Their paths are
    // read in the results' order, all over the list's memory: from an eighth of the list on, a
    // pass over the whole list in its own order costs less.
    if (search->terms.size() == 1 && resultsTerm_ && resultsTerm_->mode == search->mode &&
        search->mode != MatchMode::Absolute && results_.list() == dirList_ &&
        results_.entries().size() < dirList_->size() / 8 &&
        contains(search->terms.front(), resultsTerm_->folded)) {
        // With "ab" shown, "abc" can narrow it; of 80000 paths, fewer than 10000 may be shown. The
        // entries are copied because the model may change while the search thread filters them.
        search->narrowed = results_.entries();
    }
    typedSearches_.post([this, search] {
        // Searches can queue up while the user types; one that a newer text has overtaken is
        // passed over before it costs anything.
        if (newestTyped_ != search->generation)
            return;
        auto hits = std::make_shared<std::vector<std::uint32_t>>(search->run());
        // The queued call runs on the thread loaderDone_ lives in, so the search thread itself
        // does not touch the model or the windows.
        QMetaObject::invokeMethod(
            &loaderDone_, [this, search, hits] { showTyped(*search, *hits); },
            Qt::QueuedConnection);
    });
}

void TextSearch::dropTypedSearch() {
    newestTyped_ = ++typedGeneration_;
    typedWhileLoading_.reset();
    shownTyped_.reset();
}

void TextSearch::showTyped(TypedSearch& search, std::vector<std::uint32_t>& hits) {
    if (search.generation != typedGeneration_)
        return;
    // The list changed under the search (a reload): the text is searched again.
    if (search.list != dirList_) {
        FindAsTyped(search.text);
        return;
    }
    results_.swapEntries(std::move(search.list), hits);
    // Just the results of a single term can serve FindAsTyped() for narrowing, so a search for
    // several terms leaves resultsTerm_ empty.
    resultsTerm_.reset();
    if (search.terms.size() == 1)
        resultsTerm_ = ResultsTerm{search.terms.front(), search.mode};
    shownTyped_ = std::pair{search.text, search.mode};
    windows_.showTypedResults();
}

void TextSearch::FindTyped(const QString& s) {
    // The typed search has already answered this text in this mode, so its rows are used without
    // searching again; a changed match mode leads to a new search.
    if (shownTyped_ && *shownTyped_ == std::pair{s, matchMode()}) {
        if (results_.rowCount() > 0) {
            windows_.showResults();
        } else {
            services_.messages.show(QStringLiteral("Not found"));
            windows_.focusSearchString();
        }
        return;
    }
    dropTypedSearch();
    Find(s, 0);
}

void TextSearch::Find(const QString& s, int Search_Mode) {
    if (s.isEmpty()) {
        windows_.openDirectory(QByteArray());
        return;
    }
    if (Search_Mode != 0) {
        // The rows that narrowing leaves are no longer the full answer to a term, so neither a
        // longer term nor FindTyped() may build on them.
        resultsTerm_.reset();
        shownTyped_.reset();
        results_.keepLastPartsContaining(s);
        return;
    }
    if (loading()) {
        searchAskedWhileLoading_ = s;
        return;
    }
    TermList = foldedTerms(s);
    hits_.clear();
    if (!unindexed_ && matchesAmongFirstPaths())
        windows_.resultsOnTheWay();
    // A mapped file is searched as it lies. Null means that there is none or that it could not be
    // answered that way, and then the list itself is searched, after indexing the file if need be.
    std::shared_ptr<const PathList> listed = searchUnindexed();
    if (!listed) {
        indexMappedFile();
        for (const std::string& term : TermList) SearchTerm(term);
        sortHits();
        listed = dirList_;
    }
    // Taken before swapEntries(), which leaves the previous results in hits_.
    const bool found = !hits_.empty();
    results_.swapEntries(std::move(listed), hits_);
    resultsTerm_.reset();
    if (TermList.size() == 1)
        resultsTerm_ = ResultsTerm{TermList.front(), matchMode()};
    if (found) {
        windows_.showResults();
    } else {
        services_.messages.show(QStringLiteral("Not found"));
        windows_.focusSearchString();
    }
}

bool TextSearch::matchesAmongFirstPaths() const {
    // A few microseconds; most terms that find anything find it among them.
    constexpr std::size_t kFirstPaths = 1024;
    const MatchMode mode = matchMode();
    for (const std::string& term : TermList) {
        // keepMatching() cuts the vector down, so each term starts from fresh indices 0 to 1023,
        // or fewer for a short list. False from this method does not mean that the full search
        // will find nothing.
        std::vector<std::uint32_t> first(std::min(kFirstPaths, dirList_->size()));
        std::iota(first.begin(), first.end(), 0u);
        keepMatching(*dirList_, term, mode, presentDrives_, first);
        if (!first.empty())
            return true;
    }
    return false;
}

std::shared_ptr<const PathList> TextSearch::searchUnindexed() {
    if (!unindexed_)
        return nullptr;
    return searchMappedFile(*unindexed_, TermList, matchMode(), presentDrives_, hits_);
}

void TextSearch::indexMappedFile() {
    if (!unindexed_)
        return;
    // Read before the mapping is moved from, and stored after setDirList(), which clears
    // loadedStamp_.
    const DataFileStamp stamp = unindexed_->stamp();
    auto list = std::make_shared<PathList>();
    if (indexMappedLines(std::move(*unindexed_), *list)) {
        setDirList(std::move(list));
        loadedStamp_ = stamp;
        return;
    }
    unindexed_.reset();
    readIntoList();  // lines of another form: read as any data file
}

void TextSearch::sortHits() {
    // Ready ranks are preferred, since comparing numbers is cheaper than comparing paths. A
    // one-shot process asks its source from kHitsWorthRanks hits on; fewer hits, or hits without
    // ranks, are sorted by their paths.
    if (const auto ranks = indexes_.ranks(*dirList_)) {
        sortByRank(hits_, *ranks);
        return;
    }
    if (rankSource_ && hits_.size() >= kHitsWorthRanks) {
        if (const PathRanks* ranks = rankSource_->ranksFor(*dirList_, loadedStamp_)) {
            sortByRank(hits_, *ranks);
            return;
        }
    }
    sortByPath(hits_, *dirList_);
}

void TextSearch::LoadData() {
    loadData([this] {
        // A one-shot process maps the file, and indexes its lines only for a search that
        // needs them all.
        if (rankSource_ && dirList_->empty()) {
            std::optional<MappedDataFile> mapped;
            if (const auto error = mapDataFile(datafile_, mapped)) {
                failToLoad(*error);
                return;
            }
            if (mapped) {
                unindexed_ = std::move(mapped);
                return;
            }
        }
        readIntoList();
    });
}

void TextSearch::LoadDataInBackground() {
    loadData([this] {
        // The thread keeps a reference to this object; moving the unique_ptr into loaded_ leaves
        // its address unchanged. A load before this one must have been joined, since assigning to
        // a joinable std::thread ends the program.
        auto loaded = std::make_unique<Loaded>(toLoad());
        loader_ = readInBackground(*loaded, &TextSearch::waitForLoad);
        loaded_ = std::move(loaded);
    });
}

std::thread TextSearch::readInBackground(Loaded& loaded, void (TextSearch::*done)()) {
    return std::thread([this, &loaded, done] {
        loaded.error = readDataFile(loaded.file, *loaded.list, &loaded.stamp);
        // The kept ranks belong to the file's paths alone, so they would not fit a list that had
        // other paths before the read.
        if (!loaded.error && loaded.wasEmpty) {
            if (auto ranks = readRankCache(loaded.file, loaded.stamp, loaded.list->size()))
                loaded.ranks = std::make_shared<const PathRanks>(std::move(*ranks));
        }
        QMetaObject::invokeMethod(
            &loaderDone_, [this, done] { (this->*done)(); }, Qt::QueuedConnection);
    });
}

void TextSearch::waitForLoad() {
    // WriteData() may wait here before the queued call arrives; that call then finds nothing to
    // join and returns.
    if (!loader_.joinable())
        return;
    loader_.join();
    const std::unique_ptr<Loaded> loaded = std::move(loaded_);
    // Both requests are taken out before a search runs, so that neither is answered twice. If both
    // are there, the full search wins over the typed one.
    const std::optional<QString> asked = std::exchange(searchAskedWhileLoading_, std::nullopt);
    const std::optional<QString> typed = std::exchange(typedWhileLoading_, std::nullopt);
    if (takeIn(*loaded)) {
        if (asked)
            Find(*asked, 0);
        else if (typed)
            FindAsTyped(*typed);
    }
    if (std::exchange(reloadAgain_, false))
        reloadDataFile();
}

void TextSearch::reloadDataFile() {
    if (rebuilding() || datafile_.isEmpty())
        return;
    // However many requests come in meanwhile, the one flag leads to a single further reload.
    if (loading() || reloading()) {
        reloadAgain_ = true;
        return;
    }
    // The new file is the whole list: it is read into a list of its own.
    auto loaded = std::make_unique<Loaded>();
    loaded->file = datafile_;
    loaded->list = std::make_shared<PathList>();
    loaded->wasEmpty = true;
    reloader_ = readInBackground(*loaded, &TextSearch::waitForReload);
    reloaded_ = std::move(loaded);
}

void TextSearch::waitForReload() {
    if (!reloader_.joinable())
        return;
    reloader_.join();
    const std::unique_ptr<Loaded> loaded = std::move(reloaded_);
    if (loaded->error) {
        if (reportReloadFailure_)
            reportReloadFailure_(
                QStringLiteral("cannot read the new %1 (the list in use stays): %2")
                    .arg(loaded->file, *loaded->error));
    } else if (!rebuilding()) {
        // A rebuild begun while the file was read makes this list outdated, so it is taken in just
        // when none is running.
        useList(std::move(loaded->list), std::move(loaded->ranks));
        loadedStamp_ = loaded->stamp;
    }
    if (std::exchange(reloadAgain_, false))
        reloadDataFile();
}

bool TextSearch::takeIn(Loaded& loaded) {
    if (loaded.error) {
        failToLoad(*loaded.error);
        return false;
    }
    useList(std::move(loaded.list), std::move(loaded.ranks));
    // A list that had paths before the read is not just the file's content, so it gets no stamp.
    if (loaded.wasEmpty)
        loadedStamp_ = loaded.stamp;
    return true;
}

// Calls readFile before returning, and just when something other than a directory exists at the
// data file's path. Without such a file the user is sent to choose drives if none are selected, or
// else asked whether to build the list with UpdateAll().
void TextSearch::loadData(const std::function<void()>& readFile) {
    if (datafile_.isEmpty()) {
        services_.messages.show(
            QStringLiteral("LoadData: A Directory Data File has not been specified."));
        return;
    }
    // A directory in the file's place is no data file; writing the new one then fails.
    if (const QFileInfo file(datafile_); file.exists() && !file.isDir()) {
        readFile();
        return;
    }
    if (services_.settings.selectedDrives().isEmpty()) {
        services_.messages.show(
            QStringLiteral("No Drives have been selected, and no Data File found.  Please use "
                           "the properties window to select drives to log."));
        windows_.showPropertiesModal();
        return;
    }
    if (services_.messages.show(QStringLiteral("Do you wish to create the Directory DB?"),
                                MessageButtons::YesNoQuestion,
                                QStringLiteral("Directory Data file not found")) ==
        MessageAnswer::Yes)
        UpdateAll(QStringLiteral("All"));
}

TextSearch::Loaded TextSearch::toLoad() const {
    // A running program keeps its own copy, which no later change to the file can take away.
    Loaded loaded;
    loaded.file = datafile_;
    loaded.wasEmpty = dirList_->empty();
    // The reader adds to this copy, so dirList_ stays unchanged until takeIn() succeeds, and a
    // failed read leaves it as it was.
    loaded.list = std::make_shared<PathList>(*dirList_);
    return loaded;
}

void TextSearch::readIntoList() {
    Loaded loaded = toLoad();
    loaded.error = readDataFile(loaded.file, *loaded.list, &loaded.stamp);
    takeIn(loaded);
}

void TextSearch::failToLoad(const QString& error) {
    services_.messages.show(QStringLiteral("LoadData Error: ") + error);
    services_.process.endProcess(1);
}

void TextSearch::WriteData() {
    // The list must be settled before it is written. The load is joined first because that can
    // start a reload that was put off, which the second call then waits for.
    waitForLoad();
    waitForReload();
    if (datafile_.isEmpty()) {
        services_.messages.show(QStringLiteral("WriteData: Data file not specified"));
    } else if (DataFileStamp written;
               const auto error = writeDataFile(datafile_, *dirList_, &written)) {
        services_.messages.show(
            QStringLiteral("WriteData Error: cannot write %1: %2").arg(datafile_, *error));
        services_.process.endProcess(1);
        return;
    } else {
        // The file now holds what dirList_ holds, so its stamp becomes the stamp of the list.
        loadedStamp_ = written;
        if (dataFileWritten_)
            dataFileWritten_();
    }
    windows_.showSearchBar();
}

void TextSearch::WriteData_Hierarchical() {
    if (datafile_.isEmpty()) {
        services_.messages.show(QStringLiteral("WriteData: Data file not specified"));
    } else {
        QFile file(datafile_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            services_.messages.show(QStringLiteral("WriteDataH Error: ") + file.errorString());
            services_.process.endProcess(1);
            return;
        }
        file.close();
        services_.messages.show(QStringLiteral("Directory Data file updated."));
    }
    windows_.showSearchBar();
}

}  // namespace zelkor
