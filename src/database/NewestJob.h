#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zelkor {

// A thread of its own that runs the jobs handed to it one after another, the newest only: a
// job handed over while another runs takes the place of any still waiting, so the thread is
// never behind by more than the job it runs. Started with the first job; on destruction the
// running job ends and the waiting one is dropped.
class NewestJob {
public:
    NewestJob() = default;
    NewestJob(const NewestJob&) = delete;
    NewestJob& operator=(const NewestJob&) = delete;
    ~NewestJob();

    void post(std::function<void()> job);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zelkor
