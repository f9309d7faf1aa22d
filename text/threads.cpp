/*
 * Starts every thread through TryStartThread, which the flag set by testing::RefuseThreadStarts
 * can make refuse as the system would. RunOnThreads starts up to threads - 1 helpers through it,
 * runs the same work on the calling thread too, and keeps the first exception under a mutex so it
 * can be rethrown after all have joined.
 */
#include "text/threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

namespace quillmark {
namespace {
std::atomic<bool> refuseStarts{false};
}

std::jthread TryStartThread(std::function<void(std::stop_token)> work) {
    // The flag guards no other data, so relaxed ordering is enough.
    if (refuseStarts.load(std::memory_order_relaxed)) return {};
    try {
        return std::jthread(std::move(work));
    } catch (const std::system_error&) {
        // EAGAIN under a process or thread limit, ENOMEM without room for a stack.
        return {};
    }
}

void RunOnThreads(unsigned threads, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::mutex failureGuard;
    const auto guarded = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard lock(failureGuard);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        std::jthread helper = TryStartThread([&guarded](std::stop_token) { guarded(); });
        // At the first refusal, no more helpers are started. The calling thread still runs the
        // work below.
        if (!helper.joinable()) break;
        helpers.push_back(std::move(helper));
    }
    guarded();
    // Each jthread requests a stop and joins when destroyed. The work here ignores the stop token,
    // so every run still finishes.
    helpers.clear();  // joins
    if (failure) std::rethrow_exception(failure);
}

unsigned UsefulThreads(unsigned most) {
    // hardware_concurrency may return 0, which the clamp raises to 1; a `most` of 0 counts as 1.
    // For example, 8 cores with most = 4 gives 4.
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(most, 1u));
}

namespace testing {
void RefuseThreadStarts(bool refuse) { refuseStarts.store(refuse); }
}  // namespace testing

}  // namespace quillmark
