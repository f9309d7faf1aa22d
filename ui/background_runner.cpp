#include "ui/background_runner.h"

namespace quillmark::ui {

BackgroundRunner::BackgroundRunner()
    : running_(std::nostopstate), thread_([this](std::stop_token stop) { Work(stop); }) {}

BackgroundRunner::~BackgroundRunner() {
    Cancel();
    thread_.request_stop();
    thread_.join();
}

void BackgroundRunner::Cancel() {
    const std::lock_guard lock(mutex_);
    waiting_.reset();
    running_.request_stop();
}

void BackgroundRunner::Run(Task task) {
    {
        const std::lock_guard lock(mutex_);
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
            if (!wake_.wait(lock, threadStop, [this] { return waiting_.has_value(); })) return;
            job = std::move(*waiting_);
            waiting_.reset();
            running_ = job.stop;
        }
        job.task(job.stop.get_token());
    }
}

}  // namespace quillmark::ui
