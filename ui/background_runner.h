#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <thread>

class QWidget;

namespace quillmark::ui {

// One worker thread that runs the latest task it is given. A new task stops the one running
// (through its stop token) and replaces one still waiting, so only the newest work is done.
// The thread sleeps while there is nothing to do. When no thread can be started, a task runs
// at once on the calling thread instead.
//
// What a task throws ends that task only: its message is shown by the owner's error display,
// on the window's thread, after `failed` has run there (so that the owner stops waiting for
// the task's outcome first).
class BackgroundRunner {
public:
    using Task = std::function<void(std::stop_token)>;

    // The runner posts to `owner`, which must outlive it.
    explicit BackgroundRunner(QWidget& owner, std::function<void()> failed = {});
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
    void RunCaught(Job& job) noexcept;
    void ReportFailure(std::string_view message);

    QWidget& owner_;
    std::function<void()> failed_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> waiting_;
    std::stop_source running_;
    std::jthread thread_;  // last: it starts once the rest is ready, and joins first
};

}  // namespace quillmark::ui
