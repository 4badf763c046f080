// The tree walk in process, on a tree made by ../shared/bench/make-tree.sh:
//   ZELKOR_WALK_TREE=/tmp/tree200k build/bench/bench_walk
// Whole-process figures against fd and the single-thread floor: bench/walk-compare.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "database/DirTree.h"

namespace {

QByteArray treeRoot() {
    const char* root = std::getenv("ZELKOR_WALK_TREE");
    return root ? QByteArray(root) : QByteArray("/usr/share");
}

// The walk alone, then the paths merged in order.
void walkAndMerge(benchmark::State& state) {
    const unsigned workers =
        state.range(0) ? static_cast<unsigned>(state.range(0)) : zelkor::DirTree::defaultWorkers();
    std::uint64_t dirs = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        zelkor::DirTree tree({zelkor::DirTreeRoot{"t:\\", treeRoot()}});
        tree.walk(workers);
        bytes = 0;
        tree.forEachPath([&](std::string_view path) { bytes += path.size() + 4; });
        dirs = tree.dirsLogged();
    }
    state.counters["dirs"] = static_cast<double>(dirs);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["dirs_per_s"] = benchmark::Counter(
        static_cast<double>(dirs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(walkAndMerge)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
