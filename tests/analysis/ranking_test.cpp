/*
 * Checks ExchangeRankOrder against the literal double loop: a fixed case of ties, empty input,
 * many small random inputs with their progress reports, and large skewed ones.
 */
#include "analysis/ranking.h"

#include <gtest/gtest.h>

#include <random>

#include "literal_model.h"

namespace quillmark {
namespace {

TEST(ExchangeRankOrder, GivesTheDoubleLoopsOrderOfTies) {
    // 1|alpha, 2|bravo, 1|charlie, 2|delta -> bravo, delta, charlie, alpha
    const std::vector<std::int32_t> counts = {1, 2, 1, 2};
    // The twos come first, in index order 1 then 3; the ones follow reversed, 2 then 0.
    EXPECT_EQ(ExchangeRankOrder(counts), (std::vector<std::size_t>{1, 3, 2, 0}));
    EXPECT_TRUE(ExchangeRankOrder(std::vector<std::int32_t>{}).empty());
}

TEST(ExchangeRankOrder, MatchesTheDoubleLoopOnRandomCountsWithManyTies) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> size(0, 120);
    for (int round = 0; round < 3000; ++round) {
        // Counts range over 1 to 1 + round % 9, so every ninth round is all ones and ties are
        // dense.
        std::uniform_int_distribution<std::int32_t> count(1, 1 + round % 9);
        std::vector<std::int32_t> counts(static_cast<std::size_t>(size(random)));
        for (auto& c : counts) c = count(random);
        std::vector<int> expectedProgress;
        std::vector<int> progress;
        const auto expected = literal::RankOrder(counts, &expectedProgress);
        // The callback must get the same values in the same order as the loop pushes them, the
        // trailing 0 included.
        ASSERT_EQ(ExchangeRankOrder(counts, [&](int p) { progress.push_back(p); }), expected)
            << "round " << round;
        ASSERT_EQ(progress, expectedProgress);
    }
}

TEST(ExchangeRankOrder, MatchesTheDoubleLoopOnLargeSkewedInputs) {
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        // Word frequencies in a text: many ones, fewer of each larger count.
        std::vector<std::int32_t> counts(3000);
        std::geometric_distribution<std::int32_t> skew(0.35);
        // Each count is 1 with probability 0.35, and each larger count is rarer.
        for (auto& c : counts) c = 1 + skew(random);
        ASSERT_EQ(ExchangeRankOrder(counts), literal::RankOrder(counts)) << "round " << round;
    }
}

}  // namespace
}  // namespace quillmark
