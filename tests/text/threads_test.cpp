/*
 * Runs the threading helpers with thread starts both allowed and refused through
 * testing::RefuseThreadStarts, expecting the same outcome either way. RunOnThreads must complete
 * every share of the work and rethrow a share's exception. BackgroundJob must give its result or
 * its failure on every Get. TryStartThread, when refused, must hand back an unjoinable thread and
 * leave its function unrun.
 */
#include "text/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace quillmark {
namespace {

struct RefusedStarts {
    // Refusal is switched off again on destruction. A test that fails midway therefore still
    // leaves thread starts allowed for the tests after it.
    explicit RefusedStarts(bool refuse) { testing::RefuseThreadStarts(refuse); }
    ~RefusedStarts() { testing::RefuseThreadStarts(false); }
};

class Threads : public ::testing::TestWithParam<bool> {};

// The same work gets done whether the system gives threads or refuses them.
TEST_P(Threads, RunOnThreadsDoesEveryShareAndRethrows) {
    const RefusedStarts refused(GetParam());
    std::atomic<int> next{0};
    std::atomic<long> sum{0};
    RunOnThreads(4, [&] {
        // The shared atomic counter hands each of 0 to 999 to exactly one fetch, whichever thread
        // makes it. So the sum is 499500 only if every value was added.
        for (int i = next++; i < 1000; i = next++) sum += i;
    });
    EXPECT_EQ(sum, 999 * 1000 / 2);

    std::atomic<int> runs{0};
    // With starts refused the work runs on the caller. The test expects just the first run, whose
    // throw ends the call.
    EXPECT_THROW(RunOnThreads(3,
                              [&] {
                                  ++runs;
                                  throw std::runtime_error("share failed");
                              }),
                 std::runtime_error);
    EXPECT_EQ(runs, GetParam() ? 1 : 3);  // every started thread finished before the throw
}

TEST_P(Threads, BackgroundJobGivesItsResultOrItsFailure) {
    const RefusedStarts refused(GetParam());
    BackgroundJob<std::string> job([] { return std::string("готово"); });
    EXPECT_EQ(job.Get(), "готово");
    EXPECT_TRUE(job.Ready());
    EXPECT_EQ(job.Get(), "готово");

    BackgroundJob<int> failing([]() -> int { throw std::runtime_error("no dictionary"); });
    EXPECT_THROW(failing.Get(), std::runtime_error);
    EXPECT_THROW(failing.Get(), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutThreads, Threads, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Refused" : "Given"; });

TEST(Threads, RefusedStartLeavesTheWorkToTheCaller) {
    const RefusedStarts refused(true);
    bool ran = false;
    std::jthread thread = TryStartThread([&](std::stop_token) { ran = true; });
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(ran);
}

TEST(Threads, ABackgroundJobNeverAskedForStillEnds) {
    std::atomic<bool> ran{false};
    {
        BackgroundJob<int> job([&] {
            ran = true;
            return 1;
        });
    }
    EXPECT_TRUE(ran);  // the destructor joined the thread that ran it
}

}  // namespace
}  // namespace quillmark
