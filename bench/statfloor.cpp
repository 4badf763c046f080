// statfloor ROOT LIST [THREADS]: the floor of a rebuild that must stat every directory it knows,
// as one that finds nothing changed does. Maps the directories' paths below ROOT, one per line,
// and stats each (type, inode, change time, links) by its path from ROOT's descriptor, as the
// rebuild does, on THREADS threads (default: the processors), each taking the lines of 64 KB of
// the list at a time, with nothing else to do: no tree, no comparison, no output.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: statfloor ROOT LIST [THREADS]\n");
        return 2;
    }
    const int root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int list = open(argv[2], O_RDONLY | O_CLOEXEC);
    struct stat listStat {};
    if (root < 0 || list < 0 || fstat(list, &listStat) != 0 || listStat.st_size == 0) {
        std::fprintf(stderr, "statfloor: cannot open %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const std::size_t size = std::size_t(listStat.st_size);
    const char* text =
        static_cast<const char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, list, 0));
    if (text == MAP_FAILED) {
        std::perror("statfloor: mmap");
        return 2;
    }
    const unsigned threads =
        argc > 3 ? unsigned(std::atoi(argv[3])) : std::thread::hardware_concurrency();
    constexpr std::size_t kPiece = 64 * 1024;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failed{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < (threads ? threads : 1); ++t)
        pool.emplace_back([&] {
            char path[4096];
            struct statx st;
            for (std::size_t piece; (piece = next.fetch_add(kPiece)) < size;) {
                // The lines that begin in this piece.
                const char* at = text + piece;
                if (piece > 0) {
                    const void* end = std::memchr(at - 1, '\n', size - piece + 1);
                    at = end ? static_cast<const char*>(end) + 1 : text + size;
                }
                const char* stop = text + std::min(size, piece + kPiece);
                while (at < stop) {
                    const char* end =
                        static_cast<const char*>(std::memchr(at, '\n', text + size - at));
                    if (!end)
                        end = text + size;
                    const std::size_t length = std::size_t(end - at);
                    if (length < sizeof path) {
                        std::memcpy(path, at, length);
                        path[length] = '\0';
                        if (statx(root, path, AT_SYMLINK_NOFOLLOW,
                                  STATX_TYPE | STATX_INO | STATX_CTIME | STATX_NLINK, &st) != 0)
                            failed.fetch_add(1, std::memory_order_relaxed);
                    }
                    at = end + 1;
                }
            }
        });
    for (std::thread& thread : pool) thread.join();
    if (failed)
        std::fprintf(stderr, "statfloor: %zu paths could not be told\n", failed.load());
    return 0;
}
