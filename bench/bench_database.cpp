// Load and search over a generated directory list.
//
//   ../shared/bench/make-list.sh 1000000 -o /tmp/l1m.txt      (or 100000)
//   ZELKOR_BENCH_LIST=/tmp/l1m.txt build/bench/bench_database
//
// Load: reading and parsing the data file until the list is searchable. Find: a new search
// for one term (hits collected and sorted into the results model) in each match mode, with
// the list's indexes (ranks, last-part hashes) ready, as in the running program; FindUnranked
// sorts without them, as a one-shot process does. Narrow: typing "s" in the results of "e".
// ListMemory: the resident memory that the loaded list with its indexes adds, as a ratio to
// the file size.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "BenchServices.h"
#include "MemorySettings.h"
#include "database/CachedRanks.h"
#include "database/DataFile.h"
#include "database/NoSearchWindows.h"
#include "database/PathList.h"
#include "database/TextSearch.h"
#include "platform/DriveService.h"
#include "platform/Messages.h"
#include "platform/ProcessControl.h"

namespace {

using namespace zelkor;
using bench::AllDrives;
using bench::ExitOnEnd;

class SilentMessages : public MessageService {
public:
    MessageAnswer show(const QString& text, MessageButtons, const QString&) override {
        if (text != QStringLiteral("Not found"))
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MessageAnswer::No;
    }
};

struct Services {
    AllDrives drives;
    SilentMessages messages;
    ExitOnEnd process;
    MemorySettings settings;
    NoSearchWindows windows;
};

Services& services() {
    static Services s;
    return s;
}

QString listFile() {
    const char* file = std::getenv("ZELKOR_BENCH_LIST");
    return file ? QString::fromLocal8Bit(file) : QString();
}

std::unique_ptr<TextSearch> loadedSearcher() {
    Services& s = services();
    auto searcher = std::make_unique<TextSearch>(
        SearchServices{s.drives, s.messages, s.process, s.settings}, s.windows);
    searcher->setDatafile(listFile());
    searcher->LoadData();
    return searcher;
}

// The searcher that the search benchmarks share, loaded once with its ranks ready.
TextSearch& sharedSearcher() {
    static std::unique_ptr<TextSearch> searcher = [] {
        auto s = loadedSearcher();
        s->waitForIndexes();
        return s;
    }();
    return *searcher;
}

bool haveList(benchmark::State& state) {
    if (QFileInfo::exists(listFile()))
        return true;
    state.SkipWithError(
        "set ZELKOR_BENCH_LIST to a list from make-list.sh (see the top of this file)");
    return false;
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void ListMemory(benchmark::State& state) {
    if (!haveList(state))
        return;
    for (auto _ : state) {
        const double before = residentBytes();
        auto searcher = loadedSearcher();
        searcher->waitForIndexes();
        const double after = residentBytes();
        state.counters["list_MB"] = (after - before) / 1e6;
        state.counters["file_MB"] = static_cast<double>(QFileInfo(listFile()).size()) / 1e6;
        state.counters["ratio_to_file"] =
            (after - before) / static_cast<double>(QFileInfo(listFile()).size());
    }
}

void Load(benchmark::State& state) {
    if (!haveList(state))
        return;
    for (auto _ : state) {
        auto searcher = loadedSearcher();
        benchmark::DoNotOptimize(searcher->DirList().size());
        state.PauseTiming();
        searcher.reset();
        state.ResumeTiming();
    }
}

// The phases of a one-shot run (zelkor-find): the data file mapped and its lines indexed, as a
// search with very many results needs it; a search, which finds few results in the mapped
// lines and sorts them, or many in the indexed list by the ranks kept beside the file.
void OneShotLoad(benchmark::State& state) {
    if (!haveList(state))
        return;
    for (auto _ : state) {
        PathList list;
        DataFileStamp stamp;
        mapDataFile(listFile(), list, &stamp);
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        list = PathList();
        state.ResumeTiming();
    }
}

void OneShotFind(benchmark::State& state, const char* term) {
    if (!haveList(state))
        return;
    Services& s = services();
    s.settings.setOn(Option::StrictMatch, false);
    CachedRanks ranks(listFile());
    TextSearch searcher(SearchServices{s.drives, s.messages, s.process, s.settings}, s.windows);
    searcher.answerOnce(ranks);
    searcher.setDatafile(listFile());
    searcher.LoadData();
    const QString text = QString::fromUtf8(term);
    searcher.Find(text, 0);  // the cache made or read once, as every later run finds it
    for (auto _ : state) searcher.Find(text, 0);
    state.counters["hits"] = searcher.results().rowCount();
}

enum Mode { Loose, Strict, Absolute };

void setMode(Mode mode) {
    services().settings.setOn(Option::StrictMatch, mode != Loose);
    services().settings.setOn(Option::AbsoluteMatch, mode == Absolute);
}

void Find(benchmark::State& state, const char* term, Mode mode) {
    if (!haveList(state))
        return;
    TextSearch& searcher = sharedSearcher();
    setMode(mode);
    const QString s = QString::fromUtf8(term);
    for (auto _ : state) searcher.Find(s, 0);
    state.counters["hits"] = searcher.results().rowCount();
}

void FindUnranked(benchmark::State& state, const char* term) {
    if (!haveList(state))
        return;
    TextSearch& searcher = sharedSearcher();
    setMode(Loose);
    const QString s = QString::fromUtf8(term);
    for (auto _ : state) {
        state.PauseTiming();
        searcher.setDirList(searcher.dirList());  // drops the ranks
        state.ResumeTiming();
        searcher.Find(s, 0);
    }
    state.counters["hits"] = searcher.results().rowCount();
    searcher.waitForIndexes();
}

void Narrow(benchmark::State& state, const char* term, const char* narrowing) {
    if (!haveList(state))
        return;
    TextSearch& searcher = sharedSearcher();
    setMode(Loose);
    for (auto _ : state) {
        state.PauseTiming();
        searcher.Find(QString::fromUtf8(term), 0);
        state.ResumeTiming();
        searcher.Find(QString::fromUtf8(narrowing), 1);
    }
    state.counters["rows"] = searcher.results().rowCount();
}

}  // namespace

BENCHMARK(ListMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OneShotLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OneShotFind, xylophon, "xylophon")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OneShotFind, data, "data")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OneShotFind, e, "e")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OneShotFind, übersicht, "übersicht")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, loose / xylophon, "xylophon", Loose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, loose / data, "data", Loose)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, loose / e, "e", Loose)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, loose / übersicht, "übersicht", Loose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, strict / xylophon, "xylophon", Strict)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, strict / data, "data", Strict)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, strict / e, "e", Strict)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, strict / übersicht, "übersicht", Strict)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, absolute / xylophon, "xylophon", Absolute)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, absolute / data, "data", Absolute)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Find, absolute / e, "e", Absolute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, absolute / übersicht, "übersicht", Absolute)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FindUnranked, loose / e, "e")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FindUnranked, loose / data, "data")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Narrow, e / then / s, "e", "s")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
