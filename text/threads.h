#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

// Every thread Quillmark starts is started here, with one policy: when the
// system refuses a thread (a process limit, as in a container, or no memory
// for its stack), the work is done on a thread that already runs, so that
// every result is the same with one thread as with several, only slower.
namespace quillmark {

// Starts `work` on a thread of its own. When the system refuses one, returns
// an empty (non-joinable) thread and `work` has not run: the caller does it.
std::jthread TryStartThread(std::function<void(std::stop_token)> work);

// Runs `work` on `threads` threads at once, the calling thread among them, and
// returns when all are done. Each runs the same `work`, which takes its share
// from a common source (an atomic counter). A refused thread leaves its share
// to the others. What the first failing run throws is thrown here, after all
// have finished.
void RunOnThreads(unsigned threads, const std::function<void()>& work);

// How many threads the work of a text is worth: the machine's cores, at least
// one and at most `most`.
unsigned UsefulThreads(unsigned most);

// A job started in the background: its result is ready when Get() returns.
// When no thread can be started, the job runs in the first Get() instead.
// What the job throws, Get() throws.
template <class T>
class BackgroundJob {
public:
    BackgroundJob() = default;
    explicit BackgroundJob(std::function<T()> job) : job_(std::move(job)) {
        thread_ = TryStartThread([this](std::stop_token) { Run(); });
    }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() = default;  // the thread joins before the members go

    bool Started() const { return static_cast<bool>(job_); }
    // True once the job has finished, on its thread or in Get(). Never waits.
    bool Ready() const { return done_.test(); }

    // Waits for the job (or runs it) and gives its result; a failure is thrown
    // on every call. Call it from one thread at a time.
    T& Get() {
        if (thread_.joinable()) {
            thread_.join();
        } else if (!done_.test()) {
            Run();
        }
        if (failure_) std::rethrow_exception(failure_);
        return *result_;
    }

private:
    void Run() {
        try {
            result_.emplace(job_());
        } catch (...) {
            failure_ = std::current_exception();
        }
        done_.test_and_set();
    }

    std::function<T()> job_;
    std::optional<T> result_;
    std::exception_ptr failure_;
    std::atomic_flag done_;
    std::jthread thread_;  // last: it joins first when the job is destroyed
};

namespace testing {
// Makes every thread start from now on refused, as under a process limit, so
// that tests can run the one-thread paths on any machine.
void RefuseThreadStarts(bool refuse);
}  // namespace testing

}  // namespace quillmark
