#include "analysis/ranking.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace quillmark {
namespace {

// Adds to every rank from a given one on, and reads the total at a rank, both
// in about the square root of the number of ranks: the ranks are grouped, a
// whole group takes one shared addition. Most entries of a text have the
// smallest counts, the last ranks, so most additions touch only a few ranks.
class RankCounter {
public:
    explicit RankCounter(std::size_t size) : values_(size, 0) {
        while ((std::size_t{1} << (2 * groupBits_)) < size) ++groupBits_;
        groups_.assign((size >> groupBits_) + 1, 0);
    }
    void AddFrom(std::size_t rank) {
        const std::size_t groupSize = std::size_t{1} << groupBits_;
        const std::size_t firstWholeGroup = (rank + groupSize - 1) >> groupBits_;
        const std::size_t partEnd = std::min(firstWholeGroup << groupBits_, values_.size());
        for (std::size_t r = rank; r < partEnd; ++r) ++values_[r];
        for (std::size_t g = firstWholeGroup; g < groups_.size(); ++g) ++groups_[g];
    }
    std::int64_t At(std::size_t rank) const { return values_[rank] + groups_[rank >> groupBits_]; }

private:
    int groupBits_ = 0;
    std::vector<std::int64_t> values_;
    std::vector<std::int64_t> groups_;
};

// The blocks of equal counts, each in its current order, as rings in one
// shared buffer: a block's ring has room for exactly the entries it will get.
// Rotations (first entry to the end) arrive in bulk from the counter and are
// applied only when the block is next touched.
class BlockRings {
public:
    BlockRings(std::span<const std::uint32_t> rankOf, std::size_t distinctCount)
        : blocks_(distinctCount), ring_(rankOf.size()) {
        for (const std::uint32_t rank : rankOf) ++blocks_[rank].capacity;
        std::size_t offset = 0;
        for (Block& block : blocks_) {
            block.offset = offset;
            offset += block.capacity;
        }
    }

    void CatchUp(std::size_t rank, std::int64_t rotations) {
        Block& block = blocks_[rank];
        const std::int64_t pending = rotations - block.appliedRotations;
        block.appliedRotations = rotations;
        if (block.size < 2 || pending == 0) return;
        const auto size = static_cast<std::int64_t>(block.size);
        const std::int64_t left = pending < size ? pending : pending % size;  // spares a division
        std::uint32_t* const ring = ring_.data() + block.offset;
        if (left <= size / 2) {
            for (std::int64_t k = 0; k < left; ++k) {
                ring[block.Wrap(block.head + block.size)] = ring[block.head];
                block.head = block.Wrap(block.head + 1);
            }
        } else {
            for (std::int64_t k = left; k < size; ++k) {
                block.head = block.head == 0 ? block.capacity - 1 : block.head - 1;
                ring[block.head] = ring[block.Wrap(block.head + block.size)];
            }
        }
    }

    void PushBack(std::size_t rank, std::uint32_t entry) {
        Block& block = blocks_[rank];
        ring_[block.offset + block.Wrap(block.head + block.size)] = entry;
        ++block.size;
    }

    void AppendTo(std::size_t rank, std::vector<std::size_t>& order) const {
        const Block& block = blocks_[rank];
        for (std::size_t k = 0; k < block.size; ++k) {
            order.push_back(ring_[block.offset + block.Wrap(block.head + k)]);
        }
    }

private:
    struct Block {
        std::size_t offset = 0;    // where its ring starts in ring_
        std::size_t capacity = 0;  // how many entries it gets in the end
        std::size_t head = 0;
        std::size_t size = 0;
        std::int64_t appliedRotations = 0;
        // A position past the ring's end, less than twice its capacity, wrapped.
        std::size_t Wrap(std::size_t at) const { return at >= capacity ? at - capacity : at; }
    };

    std::vector<Block> blocks_;
    std::vector<std::uint32_t> ring_;
};

// For each entry, the rank of its count among the distinct counts, highest
// count first; `distinctCount` receives how many distinct counts there are.
// Most counts of a text are small and close together (most words are rare):
// a table over the low range ranks them in linear time; the few counts above
// it are sorted.
std::vector<std::uint32_t> CountRanks(std::span<const std::int32_t> counts,
                                      std::size_t& distinctCount) {
    const auto [low, highest] = std::minmax_element(counts.begin(), counts.end());
    const std::int64_t lowest = *low;
    const std::size_t tableSize = static_cast<std::size_t>(std::min<std::int64_t>(
        *highest - lowest + 1, static_cast<std::int64_t>(2 * counts.size() + 1024)));
    const auto inTable = [&](std::int32_t count) {
        return static_cast<std::uint64_t>(count - lowest) < tableSize;
    };
    std::vector<std::uint32_t> table(tableSize, 0);  // rank + 1 of each value; 0: absent
    std::vector<std::int32_t> high;
    for (const std::int32_t count : counts) {
        if (inTable(count)) {
            table[static_cast<std::size_t>(count - lowest)] = 1;
        } else {
            high.push_back(count);
        }
    }
    std::sort(high.begin(), high.end(), std::greater<>());
    high.erase(std::unique(high.begin(), high.end()), high.end());
    auto next = static_cast<std::uint32_t>(high.size());
    for (std::size_t value = tableSize; value-- > 0;) {
        if (table[value] != 0) table[value] = ++next;
    }
    distinctCount = next;

    std::vector<std::uint32_t> ranks(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::int32_t count = counts[i];
        ranks[i] = inTable(count)
                       ? table[static_cast<std::size_t>(count - lowest)] - 1
                       : static_cast<std::uint32_t>(
                             std::lower_bound(high.begin(), high.end(), count, std::greater<>()) -
                             high.begin());
    }
    return ranks;
}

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
    if (n > UINT32_MAX) throw std::length_error("too many entries to rank");
    const auto report = [&progress](std::int64_t value) {
        if (progress) progress(static_cast<int>(value));
    };
    if (n == 0) {
        report(0);
        return {};
    }

    // The first outer pass, as the loop makes it.
    std::vector<std::uint32_t> position(n);  // original index of the entry at each position
    for (std::size_t i = 0; i < n; ++i) position[i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[position[0]] > counts[position[i]]) std::swap(position[0], position[i]);
    }
    report(0);

    // The rank of each entry's count among the distinct counts, highest first.
    std::size_t distinctCount = 0;
    const std::vector<std::uint32_t> rankOf = CountRanks(counts, distinctCount);

    BlockRings blocks(rankOf, distinctCount);
    RankCounter rotations(distinctCount);
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t entry = position[j];
        const std::size_t rank = rankOf[entry];
        if (j > 0 && rank + 1 < distinctCount) rotations.AddFrom(rank + 1);
        blocks.CatchUp(rank, rotations.At(rank));
        blocks.PushBack(rank, entry);
        if (j > 0) report(static_cast<std::int64_t>(j) * 100 / static_cast<std::int64_t>(n));
    }
    report(0);

    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t rank = 0; rank < distinctCount; ++rank) {
        blocks.CatchUp(rank, rotations.At(rank));
        blocks.AppendTo(rank, order);
    }
    return order;
}

}  // namespace quillmark
