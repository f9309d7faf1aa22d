#include "analysis/ranking.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace quillmark {
namespace {

// Adds to every rank from a given one on, and reads the total at a rank.
class RankCounter {
public:
    explicit RankCounter(std::size_t size) : tree_(size + 1, 0) {}
    void AddFrom(std::size_t rank) {
        for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }
    std::int64_t At(std::size_t rank) const {
        std::int64_t total = 0;
        for (std::size_t i = rank + 1; i > 0; i -= i & (~i + 1)) total += tree_[i];
        return total;
    }

private:
    std::vector<std::int64_t> tree_;
};

// Entries of one count, in their current order. Rotations (first entry to the
// end) arrive in bulk from the counter and are applied only when the block is
// next touched.
struct Block {
    std::deque<std::size_t> entries;
    std::int64_t appliedRotations = 0;

    void CatchUp(std::int64_t rotations) {
        const std::int64_t pending = rotations - appliedRotations;
        appliedRotations = rotations;
        if (entries.size() < 2 || pending == 0) return;
        const auto size = static_cast<std::int64_t>(entries.size());
        const std::int64_t left = pending % size;
        if (left <= size / 2) {
            for (std::int64_t k = 0; k < left; ++k) {
                entries.push_back(entries.front());
                entries.pop_front();
            }
        } else {
            for (std::int64_t k = left; k < size; ++k) {
                entries.push_front(entries.back());
                entries.pop_back();
            }
        }
    }
};

}  // namespace

// Why this gives the loop's order: the first outer pass walks position 0
// through a chain of exchanges that leaves a smallest count there. From then
// on the prefix 0..j-1 is in descending order and holds a smallest count, so
// pass j never exchanges beyond position j. Within the prefix, the entry at j
// lands on the first position whose count is smaller than its own (behind the
// entries of equal count); the entry it displaces passes over its equals and
// lands on the first position of the next smaller count, and so on: every
// block of equal counts smaller than the new entry moves its first entry to
// its own end.
std::vector<std::size_t> ExchangeRankOrder(std::span<const std::int32_t> counts,
                                           const ProgressCallback& progress) {
    const std::size_t n = counts.size();
    const auto report = [&progress](std::int64_t value) {
        if (progress) progress(static_cast<int>(value));
    };
    std::vector<std::size_t> position(n);  // original index of the entry at each position
    for (std::size_t i = 0; i < n; ++i) position[i] = i;
    if (n == 0) {
        report(0);
        return position;
    }

    // The first outer pass, as the loop makes it.
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[position[0]] > counts[position[i]]) std::swap(position[0], position[i]);
    }
    report(0);

    // Ranks of the distinct counts, highest count first.
    std::vector<std::int32_t> distinct(counts.begin(), counts.end());
    std::sort(distinct.begin(), distinct.end(), std::greater<>());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const auto rankOf = [&distinct](std::int32_t count) {
        return static_cast<std::size_t>(
            std::lower_bound(distinct.begin(), distinct.end(), count, std::greater<>()) -
            distinct.begin());
    };

    std::vector<Block> blocks(distinct.size());
    RankCounter rotations(distinct.size());
    const auto append = [&](std::size_t entry) {
        const std::size_t rank = rankOf(counts[entry]);
        Block& block = blocks[rank];
        block.CatchUp(rotations.At(rank));
        block.entries.push_back(entry);
    };

    append(position[0]);
    for (std::size_t j = 1; j < n; ++j) {
        const std::size_t entry = position[j];
        const std::size_t rank = rankOf(counts[entry]);
        if (rank + 1 < distinct.size()) rotations.AddFrom(rank + 1);
        append(entry);
        report(static_cast<std::int64_t>(j) * 100 / static_cast<std::int64_t>(n));
    }
    report(0);

    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t rank = 0; rank < blocks.size(); ++rank) {
        blocks[rank].CatchUp(rotations.At(rank));
        order.insert(order.end(), blocks[rank].entries.begin(), blocks[rank].entries.end());
    }
    return order;
}

}  // namespace quillmark
