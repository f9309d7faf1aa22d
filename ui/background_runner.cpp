/*
 * Runs the newest task on a single worker thread, which is started on the first Run. Run and the
 * worker share waiting_ and running_ under mutex_: Run stops the job at work and overwrites the
 * waiting one, and the worker takes the waiting job and records its stop source as running_.
 * Cancel does the same without queuing a new job. The destructor cancels, then stops and joins the
 * thread. Exceptions from a task are posted to the owner's thread as an error shown after the
 * failed callback.
 */
#include "ui/background_runner.h"

#include <QMetaObject>
#include <QWidget>
#include <exception>
#include <new>
#include <string>

#include "text/error.h"
#include "text/threads.h"
#include "ui/error_display.h"

namespace quillmark::ui {

BackgroundRunner::BackgroundRunner(QWidget& owner, std::function<void()> failed)
    : owner_(owner), failed_(std::move(failed)), running_(std::nostopstate) {}

BackgroundRunner::~BackgroundRunner() {
    Cancel();
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void BackgroundRunner::Cancel() {
    const std::lock_guard lock(mutex_);
    waiting_.reset();
    running_.request_stop();
}

void BackgroundRunner::Run(Task task) {
    // The thread starts with the first task; a system that refused it may give it later.
    if (!thread_.joinable()) thread_ = TryStartThread([this](std::stop_token stop) { Work(stop); });
    if (!thread_.joinable()) {
        // The fallback runs at once on the caller's thread with a fresh stop source that nothing
        // else holds, so the task is never asked to stop.
        Job job{std::move(task), std::stop_source()};
        RunCaught(job);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        // The older job is asked to stop before the new one replaces any waiting one, so at most
        // one waiting job is ever kept.
        running_.request_stop();
        waiting_ = Job{std::move(task), std::stop_source()};
    }
    wake_.notify_one();
}

void BackgroundRunner::Work(std::stop_token threadStop) {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // wait returns false only when the thread's own stop is requested, which only the
            // destructor does, and that ends the loop.
            if (!wake_.wait(lock, threadStop, [this] { return waiting_.has_value(); })) return;
            job = std::move(*waiting_);
            waiting_.reset();
            running_ = job.stop;
        }
        RunCaught(job);
    }
}

void BackgroundRunner::RunCaught(Job& job) noexcept {
    try {
        try {
            job.task(job.stop.get_token());
        } catch (const std::bad_alloc&) {
            ReportFailure("Out of memory");
        } catch (const std::exception& error) {
            ReportFailure(error.what());
        }
    } catch (...) {
        // Not even the report could be made (no memory left): the task's outcome is lost, the
        // program goes on.
    }
}

void BackgroundRunner::ReportFailure(std::string_view message) {
    QMetaObject::invokeMethod(
        &owner_,
        [owner = &owner_, failed = failed_, text = std::string(message)] {
            RunHandler(owner, [&] {
                if (failed) failed();
                throw Error(text);
            });
        },
        Qt::QueuedConnection);
}

}  // namespace quillmark::ui
