#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quillmark::ui {

// One worker thread that runs the latest task it is given. A new task stops the one running
// (through its stop token) and replaces one still waiting, so only the newest work is done.
// The thread sleeps while there is nothing to do. Tasks must not throw.
class BackgroundRunner {
public:
    using Task = std::function<void(std::stop_token)>;

    BackgroundRunner();
    // Stops the running task and waits for it to end.
    ~BackgroundRunner();
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;

    void Run(Task task);
    // Stops the running task and drops a waiting one.
    void Cancel();

private:
    struct Job {
        Task task;
        std::stop_source stop;
    };

    void Work(std::stop_token threadStop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> waiting_;
    std::stop_source running_;
    std::jthread thread_;  // last: it starts once the rest is ready
};

}  // namespace quillmark::ui
