/*
 * Gives each job its own thread and keeps a record of it in a list guarded by one mutex. A job
 * marks its record finished as its last step, and a later Start or WaitForAll joins the thread and
 * erases the record. Without threads the job runs on the caller and never enters the list.
 */
#include "platform/tasks/BackgroundJobs.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/system/Threads.h"

namespace engine {

namespace {

struct Job {
    std::thread thread;
    bool finished = false;
};

class Jobs {
public:
    ~Jobs() { WaitForAll(); }

    void Start(std::function<void()> job) {
        const std::lock_guard lock(mutex_);
        JoinFinished();
        // A list keeps its elements in place, so the reference held by the thread stays valid
        // while other records come and go.
        Job& entry = jobs_.emplace_back();
        // The mutex is still held, so even a very short job cannot be marked finished before its
        // thread is stored here.
        entry.thread = std::thread([this, &entry, job = std::move(job)] {
            job();
            const std::lock_guard done(mutex_);
            entry.finished = true;
            changed_.notify_all();
        });
    }

    int Running() {
        const std::lock_guard lock(mutex_);
        int running = 0;
        for (const Job& job : jobs_) {
            running += job.finished ? 0 : 1;
        }
        return running;
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            for (const Job& job : jobs_) {
                if (!job.finished) {
                    return false;
                }
            }
            return true;
        });
        JoinFinished();
    }

private:
    void JoinFinished() {
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->finished) {
                // Joining under the mutex cannot deadlock: finished is set under it, so a thread
                // seen as finished no longer needs it.
                it->thread.join();
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Job> jobs_;
};

Jobs& AllJobs() {
    static Jobs jobs;
    return jobs;
}

}  // namespace

void BackgroundJobs::Start(std::function<void()> job) {
    if (!HasThreads()) {
        job();
        return;
    }
    AllJobs().Start(std::move(job));
}

int BackgroundJobs::Running() {
    return AllJobs().Running();
}

void BackgroundJobs::WaitForAll() {
    AllJobs().WaitForAll();
}

}  // namespace engine
