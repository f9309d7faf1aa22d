#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// What the dictionaries answered for words, kept between runs: a compact
// table in the user's cache folder, read with mmap and looked up in one
// probe, so that a run asks the dictionaries only about words no run has seen
// (and need not open them at all when it has seen every word). The table is
// keyed by the dictionaries' files and our own rules: when either changes, it
// starts again empty. Deleting it is always safe.
namespace quillmark::semantics {

class WordCache {
public:
    // Answers longer than this are never kept (a word of thousands of letters).
    static constexpr std::size_t kMostBytes = 0xFFFF;
    // The table never grows past this many words; later ones are asked afresh.
    static constexpr std::size_t kMostEntries = 1'000'000;
    // A run keeps at most this many new answers: a text's own vocabulary fits
    // many times over, while a run over millions of distinct words (a folder of
    // pages of made-up words) is not slowed nor its memory doubled by keeping
    // them all.
    static constexpr std::size_t kMostAddedPerRun = 100'000;

    // The table at `path`, valid for the dictionaries named by `key`. A
    // missing, truncated, corrupt or foreign file is an empty table; an empty
    // path is a table that never saves (no cache folder).
    WordCache(std::filesystem::path path, std::string key);
    // Saves what was added.
    ~WordCache();
    WordCache(const WordCache&) = delete;
    WordCache& operator=(const WordCache&) = delete;

    // The answer kept for `key`, or nothing. Safe from several threads. The
    // view lives as long as the cache.
    std::optional<std::string_view> Find(std::string_view key) const;
    // Keeps an answer until Save(). Safe from several threads.
    void Add(std::string_view key, std::string_view value);

    // Writes the table with what was added, merged with what another process
    // wrote meanwhile: to a temporary file first, renamed over the old one, so
    // that a reader sees either. A failure to write leaves things as they were.
    void Save() noexcept;

    // How many answers the file read at opening held (tests).
    std::size_t StoredEntries() const;

    // The key of a word's answer of one kind (a letter: L the lemmas, S the
    // spelling verdict): the letter, then the word's UTF-16 units.
    static std::string WordKey(char kind, std::u16string_view word);

    // The process-wide cache of the installed dictionaries, in DefaultPath().
    static std::shared_ptr<WordCache> Installed();
    // Saves the process-wide cache if the run made it; for a process that ends
    // without running its static destructors.
    static void SaveInstalled() noexcept;
    // $XDG_CACHE_HOME/quillmark/words.cache, else ~/.cache/quillmark/words.cache;
    // empty when neither is known.
    static std::filesystem::path DefaultPath();
    // The key of the given dictionary files: our format and rules version and
    // each file's path, size and modification time.
    static std::string KeyOf(std::span<const std::filesystem::path> files);

private:
    struct Mapping;
    std::filesystem::path path_;
    std::uint64_t keyHash_;
    std::unique_ptr<Mapping> mapped_;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    // The answers added this run, in shards of their own lock each, so that
    // the reading threads seldom wait for one another.
    struct Shard {
        std::mutex guard;
        std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> added;
    };
    static constexpr std::size_t kShards = 16;
    Shard& ShardOf(std::string_view key) const;

    mutable std::mutex saving_;
    mutable std::array<Shard, kShards> shards_;
    std::atomic<std::size_t> addedCount_{0};
};

}  // namespace quillmark::semantics
