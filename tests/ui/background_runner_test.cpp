// The worker thread of the analysis page: only the newest task runs to its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "form_fixture.h"
#include "text/error.h"
#include "text/threads.h"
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
    QWidget owner;
    BackgroundRunner runner(owner);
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
        QWidget owner;
        BackgroundRunner runner(owner);
        runner.Run(task.Make());
        task.started.get_future().wait();
    }
    ASSERT_EQ(stopped.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

struct RefusedStarts {
    explicit RefusedStarts(bool refuse) { quillmark::testing::RefuseThreadStarts(refuse); }
    ~RefusedStarts() { quillmark::testing::RefuseThreadStarts(false); }
};

// What a task throws ends that task only, on the worker or (no thread to be had) on the
// window's thread: the owner hears of it first, then the error display shows it.
TEST(BackgroundRunner, WhatATaskThrowsIsShownAndTheNextTaskRuns) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "threads refused" : "threads given");
        const RefusedStarts starts(refused);
        QWidget owner;
        int failures = 0;
        bool boxShownBeforeOwnerHeard = false;
        BackgroundRunner runner(owner, [&] {
            ++failures;
            boxShownBeforeOwnerHeard = QApplication::activeModalWidget() != nullptr;
        });
        const struct {
            std::function<void()> fail;
            const char* shown;
        } cases[] = {
            {[] { throw Error("Cannot open file /x/y.txt"); }, "Cannot open file /x/y.txt."},
            {[] { throw std::bad_alloc(); }, "Out of memory."},
            {[] { throw std::length_error("vector::_M_default_append"); },
             "vector::_M_default_append."},
        };
        for (const auto& c : cases) {
            const testing::ShownMessage message = testing::AnswerMessageShownLater(
                [&] { runner.Run([&c](std::stop_token) { c.fail(); }); });
            EXPECT_EQ(message.text.toStdString(), c.shown);
            EXPECT_EQ(message.icon, QMessageBox::Critical);
        }
        EXPECT_EQ(failures, 3);
        EXPECT_FALSE(boxShownBeforeOwnerHeard);

        std::promise<void> ran;
        runner.Run([&ran](std::stop_token) { ran.set_value(); });
        EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
    }
}

}  // namespace
}  // namespace quillmark::ui
