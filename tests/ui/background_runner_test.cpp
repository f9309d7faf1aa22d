// The worker thread of the analysis page: only the newest task runs to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "ui/background_runner.h"

namespace quillmark::ui {
namespace {

using namespace std::chrono_literals;

// A task that runs until it is stopped, telling when it started and how it ended.
struct BlockingTask {
    std::promise<void> started;
    std::promise<bool> stopped;  // true: ended by its stop token

    BackgroundRunner::Task Make() {
        return [this](std::stop_token stop) {
            started.set_value();
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
            stopped.set_value(stop.stop_requested());
        };
    }
};

TEST(BackgroundRunner, ANewTaskStopsTheRunningOneAndReplacesAWaitingOne) {
    BackgroundRunner runner;
    BlockingTask first;
    runner.Run(first.Make());
    first.started.get_future().wait();

    // While the first still winds down, two more arrive: only the last of them runs.
    std::mutex mutex;
    std::vector<int> ran;
    std::promise<void> lastDone;
    runner.Run([&](std::stop_token) {
        const std::lock_guard lock(mutex);
        ran.push_back(2);
    });
    runner.Run([&](std::stop_token stop) {
        {
            const std::lock_guard lock(mutex);
            ran.push_back(stop.stop_requested() ? -3 : 3);
        }
        lastDone.set_value();
    });
    EXPECT_TRUE(first.stopped.get_future().get());
    ASSERT_EQ(lastDone.get_future().wait_for(10s), std::future_status::ready);
    const std::lock_guard lock(mutex);
    // The second may have started before the third arrived; the third always runs unstopped.
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), 3);
    EXPECT_LE(ran.size(), 2U);
}

TEST(BackgroundRunner, DestructionStopsTheRunningTaskAndWaitsForIt) {
    BlockingTask task;
    std::future<bool> stopped = task.stopped.get_future();
    {
        BackgroundRunner runner;
        runner.Run(task.Make());
        task.started.get_future().wait();
    }
    ASSERT_EQ(stopped.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

}  // namespace
}  // namespace quillmark::ui
