#pragma once

#include <QByteArray>
#include <map>

#include "platform/DirectoryWatches.h"

namespace zelkor::test {

// Directory watches that take every directory and see no change until a test tells one.
class FakeWatching : public DirectoryWatchService {
public:
    class Watches : public DirectoryWatches {
    public:
        explicit Watches(FakeWatching& service) : service_(service) {}
        ~Watches() override {
            service_.held.clear();
            service_.current = nullptr;
        }
        int add(const QByteArray& nativePath) override {
            if (service_.refuse)
                return -1;
            const int watch = service_.next++;
            service_.held[watch] = nativePath;
            return watch;
        }
        void remove(int watch) override { service_.held.erase(watch); }
        std::size_t held() const override { return service_.held.size(); }

    private:
        FakeWatching& service_;
    };

    std::unique_ptr<DirectoryWatches> watch(DirectoryWatcherEvents given) override {
        events = std::move(given);
        auto watches = std::make_unique<Watches>(*this);
        current = watches.get();
        return watches;
    }
    std::size_t maxUserWatches() override { return limit; }

    std::size_t limit = 8192;
    bool refuse = false;             // every add fails, as at the user's limit
    std::map<int, QByteArray> held;  // watch -> native path
    DirectoryWatcherEvents events;
    Watches* current = nullptr;  // while the program watches
    int next = 1;
};

}  // namespace zelkor::test
