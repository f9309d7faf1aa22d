// The competitors' joint table and the rows it gives (CompetitorPages in
// compare.h). A thousand pages hold millions of lemma uses, so the table is
// compact: keys and names in blocks of characters, one flat record a lemma,
// and each page's rates in one array a shard, grouped by lemma only when the
// rows are made, and only for the lemmas that may be listed.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "semantics/compare.h"
#include "text/codepage.h"
#include "text/collation.h"
#include "text/error.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace {

// A power of two, enough that two threads adding pages seldom want the same one.
constexpr std::size_t kShardBits = 6;
constexpr std::size_t kShards = std::size_t{1} << kShardBits;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

std::uint64_t KeyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }
std::size_t ShardOf(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> (64 - kShardBits));
}

double Rate(std::int64_t count, double words) {
    return words <= 0 ? 0.0 : 1000.0 * static_cast<double>(count) / words;
}

// The quantile q of `size` sorted values, value(i) the i-th (see Quantile).
template <typename Value>
double QuantileOf(std::size_t size, double q, const Value& value) {
    if (size == 0) return 0;
    const double position = static_cast<double>(size - 1) * q;
    const auto below = static_cast<std::size_t>(std::floor(position));
    if (below + 1 >= size) return value(size - 1);
    const double fraction = position - static_cast<double>(below);
    return value(below) + (value(below + 1) - value(below)) * fraction;
}

// A row: all N rates are the pages' `rates` (sorted) after zeros for the
// pages without the lemma.
CompareRow MakeRow(std::string_view shown, std::span<const double> rates, std::int64_t myCount,
                   std::size_t n, double myWords) {
    const std::size_t zeros = n - rates.size();
    const auto rate = [&](std::size_t i) { return i < zeros ? 0.0 : rates[i - zeros]; };
    CompareRow row;
    row.lemma = std::string(shown);
    row.pages = static_cast<std::int64_t>(rates.size());
    row.df = static_cast<double>(row.pages) * 100.0 / static_cast<double>(n);
    row.median = QuantileOf(n, 0.5, rate);
    row.q1 = QuantileOf(n, 0.25, rate);
    row.q3 = QuantileOf(n, 0.75, rate);
    row.mine = myCount;
    row.minePer1000 = Rate(myCount, myWords);
    row.targetMin = std::llround(row.q1 * myWords / 1000.0);
    row.targetMax = std::llround(row.q3 * myWords / 1000.0);
    if (row.df >= 50 && myCount == 0)
        row.status = CompareStatus::Missing;
    else if (row.minePer1000 < row.q1)
        row.status = CompareStatus::Under;
    else if (row.minePer1000 > row.q3)
        row.status = CompareStatus::Over;
    else
        row.status = CompareStatus::Ok;
    return row;
}

// A listed row with what orders it.
struct Listed {
    CompareRow row;
    std::string sortKey;  // the lemma's in the locale's collation
    std::string_view key;
};

}  // namespace

double Quantile(std::span<const double> sorted, double q) {
    return QuantileOf(sorted.size(), q, [&](std::size_t i) { return sorted[i]; });
}

struct CompetitorPages::Shard {
    struct Lemma {
        std::uint64_t hash = 0;
        const char* key = nullptr;
        const char* shown = nullptr;
        std::uint32_t keyLength = 0;
        std::uint32_t shownLength = 0;
        std::int64_t shownCount = 0;  // the count of the page `shown` comes from
        std::uint32_t pages = 0;
        std::string_view Key() const { return {key, keyLength}; }
        std::string_view Shown() const { return {shown, shownLength}; }
    };

    std::mutex lock;
    std::vector<std::uint64_t> slots;  // open addressing: SlotOf a lemma, or kEmpty
    std::vector<Lemma> lemmas;
    // One a page's use of a lemma: which lemma, and its rate on that page.
    std::vector<std::uint32_t> useLemma;
    std::vector<double> useRate;

    // Characters in blocks that never move, so that a lemma's views stay put.
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t blockLeft = 0;
    char* blockAt = nullptr;

    const char* Keep(std::string_view text) {
        constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
        if (text.size() > blockLeft) {
            const std::size_t size = std::max(kBlockBytes, text.size());
            blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            blockAt = blocks.back().get();
            blockLeft = size;
        }
        char* kept = blockAt;
        std::copy(text.begin(), text.end(), kept);
        blockAt += text.size();
        blockLeft -= text.size();
        return kept;
    }

    // A slot's lemma and the high half of its hash, so that probing past
    // other lemmas seldom reads their records.
    static std::uint64_t SlotOf(std::uint32_t id, std::uint64_t hash) {
        return (hash & 0xFFFFFFFF00000000) | id;
    }
    static constexpr std::uint64_t kEmpty = kNone;
    static bool Same(std::uint64_t slot, std::uint64_t hash) { return (slot ^ hash) >> 32 == 0; }

    std::uint32_t Locate(std::string_view key, std::uint64_t hash, std::size_t& at) const {
        const std::size_t mask = slots.size() - 1;
        for (at = hash & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots[at];
            if (slot == kEmpty) return kNone;
            const auto id = static_cast<std::uint32_t>(slot);
            if (Same(slot, hash) && lemmas[id].Key() == key) return id;
        }
    }

    std::uint32_t Find(std::string_view key, std::uint64_t hash) const {
        std::size_t at = 0;
        return slots.empty() ? kNone : Locate(key, hash, at);
    }

    void Grow() {
        std::vector<std::uint64_t> grown(std::max<std::size_t>(1024, slots.size() * 2), kEmpty);
        const std::size_t mask = grown.size() - 1;
        for (std::uint32_t id = 0; id < lemmas.size(); ++id) {
            std::size_t i = lemmas[id].hash & mask;
            while (grown[i] != kEmpty) i = (i + 1) & mask;
            grown[i] = SlotOf(id, lemmas[id].hash);
        }
        slots = std::move(grown);
    }

    void Add(const Vocabulary::Entry& e, std::uint64_t hash, double words) {
        if ((lemmas.size() + 1) * 2 > slots.size()) Grow();
        std::size_t at = 0;
        std::uint32_t id = Locate(e.key, hash, at);
        if (id == kNone) {
            if (lemmas.size() >= kNone) throw std::bad_alloc();
            id = static_cast<std::uint32_t>(lemmas.size());
            slots[at] = SlotOf(id, hash);
            Lemma& added = lemmas.emplace_back();
            added.hash = hash;
            added.key = Keep(e.key);
            added.keyLength = static_cast<std::uint32_t>(e.key.size());
        }
        Lemma& lemma = lemmas[id];
        // The name of the page that uses it most, so that the order pages
        // arrive in does not matter.
        if (e.count > lemma.shownCount ||
            (e.count == lemma.shownCount && std::string_view(e.shown) < lemma.Shown())) {
            lemma.shown = e.shown == e.key ? lemma.key : Keep(e.shown);
            lemma.shownLength = static_cast<std::uint32_t>(e.shown.size());
            lemma.shownCount = e.count;
        }
        ++lemma.pages;
        useLemma.push_back(id);
        useRate.push_back(Rate(e.count, words));
    }
};

CompetitorPages::CompetitorPages(CompareOptions options) : options_(options) {
    shards_.reserve(kShards);
    for (std::size_t s = 0; s < kShards; ++s) shards_.push_back(std::make_unique<Shard>());
}

CompetitorPages::~CompetitorPages() = default;

void CompetitorPages::Add(const Vocabulary& page) {
    for (const Vocabulary::Entry& e : page.entries) {
        if (e.key.size() >= kNone || e.shown.size() >= kNone) throw std::bad_alloc();
    }
    const double words = static_cast<double>(page.words);
    // The entries by shard, hashed on the caller's thread before any lock.
    std::vector<std::uint64_t> hashes(page.entries.size());
    std::array<std::uint32_t, kShards + 1> start{};
    for (std::size_t i = 0; i < page.entries.size(); ++i) {
        if (page.entries[i].count <= 0) continue;
        hashes[i] = KeyHash(page.entries[i].key);
        ++start[ShardOf(hashes[i]) + 1];
    }
    for (std::size_t s = 0; s < kShards; ++s) start[s + 1] += start[s];
    std::vector<std::uint32_t> order(start[kShards]);
    std::array<std::uint32_t, kShards> fill{};
    for (std::size_t i = 0; i < page.entries.size(); ++i) {
        if (page.entries[i].count <= 0) continue;
        const std::size_t s = ShardOf(hashes[i]);
        order[start[s] + fill[s]++] = static_cast<std::uint32_t>(i);
    }
    const auto addTo = [&](std::size_t s) {
        Shard& shard = *shards_[s];
        for (std::uint32_t k = start[s]; k < start[s + 1]; ++k)
            shard.Add(page.entries[order[k]], hashes[order[k]], words);
    };
    // A shard another thread holds waits until the others are done.
    std::vector<std::size_t> waiting;
    for (std::size_t s = 0; s < kShards; ++s) {
        if (start[s] == start[s + 1]) continue;
        std::unique_lock lock(shards_[s]->lock, std::try_to_lock);
        if (lock.owns_lock())
            addTo(s);
        else
            waiting.push_back(s);
    }
    for (const std::size_t s : waiting) {
        const std::lock_guard lock(shards_[s]->lock);
        addTo(s);
    }
    const std::lock_guard lock(pagesLock_);
    pageWords_.push_back(words);
}

Comparison CompetitorPages::Compare(const Vocabulary& mine) const {
    if (pageWords_.empty()) throw Error("No competitor pages to compare with");
    const std::size_t n = pageWords_.size();
    const double myWords = static_cast<double>(mine.words);

    Comparison result;
    result.pages = static_cast<std::int64_t>(n);
    std::vector<double> sorted = pageWords_;
    std::sort(sorted.begin(), sorted.end());
    result.length = {Quantile(sorted, 0.5), Quantile(sorted, 0.25), Quantile(sorted, 0.75),
                     mine.words};

    // The text's lemmas by the shard and lemma of the pages' table; the first
    // entry of a key counts.
    std::unordered_map<std::string_view, const Vocabulary::Entry*> myEntries;
    for (const Vocabulary::Entry& e : mine.entries) {
        if (e.count > 0) myEntries.emplace(e.key, &e);
    }
    std::vector<std::vector<std::pair<std::uint32_t, std::int64_t>>> myByShard(kShards);
    for (const auto& [key, entry] : myEntries) {
        const std::uint64_t hash = KeyHash(key);
        const std::size_t s = ShardOf(hash);
        const std::uint32_t id = shards_[s]->Find(key, hash);
        if (id != kNone) myByShard[s].emplace_back(id, entry->count);
    }

    const Collator& collator = CaseSensitiveCollator();
    const auto list = [&](std::vector<Listed>& listed, CompareRow&& row, std::string_view key) {
        if (row.df < options_.minDf && row.status != CompareStatus::Over) return;
        std::string sortKey = collator.SortKey(Utf8ToCp1251(row.lemma));
        listed.push_back({std::move(row), std::move(sortKey), key});
    };

    // A lemma the text lacks is listed by its df alone (the text cannot use
    // it too often), so only those of df >= minDf and the text's own have
    // their rates gathered and sorted.
    std::vector<std::vector<Listed>> listedByShard(kShards);
    const auto rowsOf = [&](std::size_t s) {
        const Shard& shard = *shards_[s];
        std::vector<std::uint32_t> chosenOf(shard.lemmas.size(), kNone);
        std::vector<std::uint32_t> chosen;
        std::vector<std::int64_t> myCount;
        const auto choose = [&](std::uint32_t id) {
            chosenOf[id] = static_cast<std::uint32_t>(chosen.size());
            chosen.push_back(id);
            myCount.push_back(0);
        };
        for (std::uint32_t id = 0; id < shard.lemmas.size(); ++id) {
            const double df =
                static_cast<double>(shard.lemmas[id].pages) * 100.0 / static_cast<double>(n);
            if (df >= options_.minDf) choose(id);
        }
        for (const auto& [id, count] : myByShard[s]) {
            if (chosenOf[id] == kNone) choose(id);
            myCount[chosenOf[id]] = count;
        }
        std::vector<std::size_t> begin(chosen.size() + 1, 0);
        for (std::size_t c = 0; c < chosen.size(); ++c)
            begin[c + 1] = begin[c] + shard.lemmas[chosen[c]].pages;
        std::vector<double> rates(begin.back());
        std::vector<std::size_t> at(begin.begin(), begin.end() - 1);
        for (std::size_t u = 0; u < shard.useLemma.size(); ++u) {
            const std::uint32_t c = chosenOf[shard.useLemma[u]];
            if (c != kNone) rates[at[c]++] = shard.useRate[u];
        }
        std::vector<Listed>& listed = listedByShard[s];
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const std::span<double> own(rates.data() + begin[c], begin[c + 1] - begin[c]);
            std::sort(own.begin(), own.end());
            const Shard::Lemma& lemma = shard.lemmas[chosen[c]];
            list(listed, MakeRow(lemma.Shown(), own, myCount[c], n, myWords), lemma.Key());
        }
    };
    std::atomic<std::size_t> next = 0;
    RunOnThreads(UsefulThreads(2), [&] {
        for (std::size_t s = next++; s < kShards; s = next++) rowsOf(s);
    });

    std::vector<Listed> listed;
    for (std::vector<Listed>& rows : listedByShard) {
        std::move(rows.begin(), rows.end(), std::back_inserter(listed));
        rows = {};
    }
    // The text's own lemmas that no page uses: over whenever the text has them.
    for (const Vocabulary::Entry& e : mine.entries) {
        if (e.count <= 0) continue;
        const std::uint64_t hash = KeyHash(e.key);
        if (shards_[ShardOf(hash)]->Find(e.key, hash) != kNone) continue;
        list(listed, MakeRow(e.shown, {}, e.count, n, myWords), e.key);
    }

    // By df, then median, then the lemma in the locale's collation (and by its
    // bytes, then its key, where those are equal, so the order never varies).
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        if (a.row.df != b.row.df) return a.row.df > b.row.df;
        if (a.row.median != b.row.median) return a.row.median > b.row.median;
        if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
        if (a.row.lemma != b.row.lemma) return a.row.lemma < b.row.lemma;
        return a.key < b.key;
    });
    result.rows.reserve(listed.size());
    for (Listed& l : listed) result.rows.push_back(std::move(l.row));
    return result;
}

}  // namespace quillmark::semantics
