/*
 * Tests ReadAhead, which takes a producer handing parts to a callback and a consumer called with
 * each part. It runs once with a second thread and once with thread starts refused. In both runs,
 * parts must arrive in the order they were made, and an exception on either side must end the call
 * with that same exception.
 */
#include "cli/read_ahead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "text/threads.h"

namespace quillmark::cli {
namespace {

using quillmark::testing::RefuseThreadStarts;

// With a second thread, and where the system refuses one.
class ReadAheadTest : public ::testing::TestWithParam<bool> {
protected:
    // With the parameter true, starting a thread fails, so ReadAhead has to work without its
    // second thread. TearDown lifts the refusal so that later tests start threads normally.
    void SetUp() override { RefuseThreadStarts(GetParam()); }
    void TearDown() override { RefuseThreadStarts(false); }
};

TEST_P(ReadAheadTest, PartsArriveInOrderAndFailuresOfEitherSideEndBoth) {
    // Builds a producer that hands over the parts "0" to "count - 1".
    const auto makeParts = [](int count) {
        return [count](const std::function<void(std::string &&)>& hand) {
            for (int i = 0; i < count; ++i) hand(std::to_string(i));
        };
    };
    std::vector<std::string> got;
    ReadAhead(makeParts(100), [&got](std::string_view part) { got.emplace_back(part); });
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], std::to_string(i));

    // The making side fails after two parts: both arrive, then its error.
    got.clear();
    EXPECT_THROW(ReadAhead(
                     [](const std::function<void(std::string &&)>& hand) {
                         hand("a");
                         hand("b");
                         throw std::runtime_error("read failed");
                     },
                     [&got](std::string_view part) { got.emplace_back(part); }),
                 std::runtime_error);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));

    // The consuming side fails: the making side stops instead of running on.
    int made = 0;
    EXPECT_THROW(ReadAhead(
                     [&made](const std::function<void(std::string &&)>& hand) {
                         // This producer never stops by itself. Only an exception out of hand ends
                         // it, so made < 10 requires the consumer's error to stop it within a few
                         // parts.
                         for (;; ++made) hand("x");
                     },
                     [](std::string_view) { throw std::logic_error("consume failed"); }),
                 std::logic_error);
    EXPECT_LT(made, 10);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReadAheadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // These names become the instances' suffixes, such as
                             // Threads/ReadAheadTest.PartsArrive...
                             return info.param ? "Refused" : "Started";
                         });

}  // namespace
}  // namespace quillmark::cli
