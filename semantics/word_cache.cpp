/*
 * Keeps dictionary answers between runs in one file: length-prefixed records, then an
 * open-addressing slot table. A Mapping maps the file read-only and rejects it whole unless magic,
 * format, key hash, size, table shape and checksum all match; after that, lookups only bound-check
 * offsets. New answers go into sixteen mutex-guarded shards, and Find checks the mapping first and
 * the shards second. Save, called by the destructor or SaveInstalled, merges the file now on disk,
 * the file read at opening and the shards, builds the whole table in memory, and renames a
 * per-process temporary file over the old one.
 */
#include "semantics/word_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "semantics/lemmatiser_sources.h"
#include "semantics/spelling.h"

namespace quillmark::semantics {
namespace {

// Bump when the layout or the answers change: the lemmatiser chain's rules
// (lemmatiser.cpp) or the spelling verdict's (Speller::Check).
constexpr std::uint32_t kFormat = 1;
// Valid compares these eight bytes exactly; a file that starts any other way is read as an empty
// table.
constexpr char kMagic[8] = {'Q', 'M', 'W', 'C', 'A', 'C', 'H', 'E'};

// The file: a header, the records ([u16 key length][u16 value length][key]
// [value] each), then a table of 2^k u32 slots, each a record's offset in the
// file or 0, placed by the key's hash with linear probing.
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t reserved;
    // HashBytes of the KeyOf string, so a table written for other dictionary files or another
    // format is rejected and never read.
    std::uint64_t key;
    // The whole file's length; Valid compares it with the mapped length, so a cut or extended file
    // fails.
    std::uint64_t size;
    // A power of two, at least 16 and at least twice the entry count when Save writes it.
    std::uint64_t slots;
    // File offset where the slot table starts, which is also where the records end.
    std::uint64_t slotsAt;
    std::uint64_t entries;
    std::uint64_t checksum;  // of everything after the header
};
constexpr std::size_t kHeader = sizeof(Header);
// Records start at offset 64, so no record has offset 0, and a slot holding 0 can safely mean
// empty.
static_assert(kHeader == 64);

// Xors in each byte and then multiplies, then folds the high bits down, because callers keep only
// the low bits through a mask. Both the file key and slot placement use it, so Find and Save place
// keys the same way.
std::uint64_t HashBytes(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h ^ (h >> 29);
}

// A quick checksum of a whole file, eight bytes at a step: it tells a file
// that was cut or overwritten from one we wrote.
std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ size;
    std::size_t i = 0;
    // For 70 bytes, this loop consumes 64 bytes as eight words and the tail loop the last 6.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // memcpy reads a word at any alignment, which a cast pointer would not allow.
        std::memcpy(&word, data + i, 8);
        h = (std::rotl(h, 23) ^ word) * 0xff51afd7ed558ccdULL;
    }
    for (; i < size; ++i) h = (std::rotl(h, 7) ^ data[i]) * 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 31);
}

std::uint16_t ReadU16(const unsigned char* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

}  // namespace

// A file read with mmap, checked once at opening.
struct WordCache::Mapping {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    Header header{};

    // Any failure leaves data null, and every reader treats that as an empty table.
    Mapping(const std::filesystem::path& path, std::uint64_t key) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // A file shorter than the header cannot be valid, so it is never mapped.
        if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kHeader)) {
            void* at =
                ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) {
                data = static_cast<const unsigned char*>(at);
                size = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
        // Valid fills `header`; Unmap clears it again, so a rejected file reports zero entries.
        if (data != nullptr && !Valid(key)) Unmap();
    }
    ~Mapping() { Unmap(); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    void Unmap() {
        if (data != nullptr) ::munmap(const_cast<unsigned char*>(data), size);
        data = nullptr;
        size = 0;
        header = {};
    }

    // Example: five entries written gives 16 slots, so the file must end exactly 64 bytes after
    // slotsAt. Requiring entries below slots guarantees at least one empty slot.
    bool Valid(std::uint64_t key) {
        std::memcpy(&header, data, kHeader);
        const Header& h = header;
        if (std::memcmp(h.magic, kMagic, 8) != 0 || h.format != kFormat || h.key != key ||
            h.size != size || h.slots == 0 || !std::has_single_bit(h.slots) ||
            h.slotsAt < kHeader || h.slotsAt > size || (size - h.slotsAt) / 4 != h.slots ||
            (size - h.slotsAt) % 4 != 0 || h.entries >= h.slots)
            return false;
        return Checksum(data + kHeader, size - kHeader) == h.checksum;
    }

    // Calls use(key, value) for every record; stops at a record out of bounds.
    template <typename Use>
    void ForEach(Use&& use) const {
        std::size_t at = kHeader;
        // Records fill the space from the header to slotsAt; at + 4 checks that a record's two
        // length fields fit.
        while (data != nullptr && at + 4 <= header.slotsAt) {
            const std::size_t keyLength = ReadU16(data + at);
            const std::size_t valueLength = ReadU16(data + at + 2);
            // A record that would run into the slot table ends the walk, so use never sees a
            // partial record.
            if (at + 4 + keyLength + valueLength > header.slotsAt) return;
            const auto* chars = reinterpret_cast<const char*>(data + at + 4);
            use(std::string_view(chars, keyLength),
                std::string_view(chars + keyLength, valueLength));
            at += 4 + keyLength + valueLength;
        }
    }

    std::optional<std::string_view> Find(std::string_view key) const {
        if (data == nullptr) return std::nullopt;
        const std::uint64_t mask = header.slots - 1;
        // Same hash and mask as Save's placement. Probing moves forward and wraps: with 16 slots,
        // slot 15 is followed by slot 0.
        std::uint64_t slot = HashBytes(key) & mask;
        for (std::uint64_t probes = 0; probes < header.slots; ++probes, slot = (slot + 1) & mask) {
            std::uint32_t offset;
            std::memcpy(&offset, data + header.slotsAt + slot * 4, 4);
            // Save put each key in the first free slot from its hash, so reaching an empty slot
            // means the key is absent.
            if (offset == 0) return std::nullopt;
            // Bounds hold for every file we wrote; a file that lies is no answer.
            if (offset < kHeader || offset + 4 > header.slotsAt) return std::nullopt;
            const std::size_t keyLength = ReadU16(data + offset);
            const std::size_t valueLength = ReadU16(data + offset + 2);
            if (offset + 4 + keyLength + valueLength > header.slotsAt) return std::nullopt;
            const auto* chars = reinterpret_cast<const char*>(data + offset + 4);
            // Different keys can share a starting slot; on a mismatch the probe continues.
            if (std::string_view(chars, keyLength) == key)
                return std::string_view(chars + keyLength, valueLength);
        }
        return std::nullopt;
    }
};

WordCache::WordCache(std::filesystem::path path, std::string key)
    : path_(std::move(path)), keyHash_(HashBytes(key)) {
    mapped_ = std::make_unique<Mapping>(path_.empty() ? std::filesystem::path() : path_, keyHash_);
}

// Save catches every exception, so the destructor never throws.
WordCache::~WordCache() { Save(); }

std::size_t WordCache::StoredEntries() const {
    return static_cast<std::size_t>(mapped_->data ? mapped_->header.entries : 0);
}

WordCache::Shard& WordCache::ShardOf(std::string_view key) const {
    // The shard uses std::hash, not HashBytes; it only needs to pick the same shard for the same
    // key in Find and Add.
    return shards_[KeyHash{}(key) % kShards];
}

std::optional<std::string_view> WordCache::Find(std::string_view key) const {
    if (auto found = mapped_->Find(key)) return found;
    // Until something is added, lookups that miss the file take no lock.
    if (addedCount_.load(std::memory_order_relaxed) == 0) return std::nullopt;
    Shard& shard = ShardOf(key);
    const std::lock_guard lock(shard.guard);
    const auto it = shard.added.find(key);
    if (it == shard.added.end()) return std::nullopt;
    return std::string_view(it->second);
}

void WordCache::Add(std::string_view key, std::string_view value) {
    // Both lengths must fit a record's u16 fields, so 65535 bytes is the largest.
    if (key.size() > kMostBytes || value.size() > kMostBytes) return;
    const std::size_t added = addedCount_.load(std::memory_order_relaxed);
    // A full table is not written again for answers it would not take.
    if (added >= kMostAddedPerRun || StoredEntries() + added >= kMostEntries) return;
    Shard& shard = ShardOf(key);
    const std::lock_guard lock(shard.guard);
    // try_emplace keeps the first answer for a key; a repeated key neither replaces it nor counts
    // again.
    if (shard.added.try_emplace(std::string(key), value).second)
        addedCount_.fetch_add(1, std::memory_order_relaxed);
}

void WordCache::Save() noexcept {
    try {
        // saving_ lets only one Save run at a time. Holding every shard lock stops Add and Find on
        // added answers until the save ends.
        const std::lock_guard lock(saving_);
        std::array<std::unique_lock<std::mutex>, kShards> locks;
        for (std::size_t i = 0; i < kShards; ++i) locks[i] = std::unique_lock(shards_[i].guard);
        // Nothing added, or no cache folder: the file is left as it is.
        if (addedCount_.load() == 0 || path_.empty()) return;
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        // What is on disk now: ours, or another process's written since we opened.
        const Mapping current(path_, keyHash_);
        std::unordered_map<std::string_view, std::string_view> merged;
        const auto take = [&merged](std::string_view k, std::string_view v) {
            // The first source to offer a key wins: the file on disk now, then the file read at
            // opening, then this run's answers. The views point into `current`, mapped_ and the
            // shards, all of which outlive `merged`.
            if (merged.size() < kMostEntries) merged.try_emplace(k, v);
        };
        current.ForEach(take);
        mapped_->ForEach(take);
        for (const Shard& shard : shards_)
            for (const auto& [k, v] : shard.added) take(k, v);

        std::vector<unsigned char> bytes(kHeader);
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint64_t> hashes;
        offsets.reserve(merged.size());
        hashes.reserve(merged.size());
        for (const auto& [k, v] : merged) {
            // Offsets are u32; the first record that would pass that limit stops the copying, and
            // the remaining merged entries are not written.
            if (bytes.size() + 4 + k.size() + v.size() > 0xFFFF'FFFFULL - 8) break;
            offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
            hashes.push_back(HashBytes(k));
            const auto keyLength = static_cast<std::uint16_t>(k.size());
            const auto valueLength = static_cast<std::uint16_t>(v.size());
            const std::size_t at = bytes.size();
            bytes.resize(at + 4 + k.size() + v.size());
            std::memcpy(bytes.data() + at, &keyLength, 2);
            std::memcpy(bytes.data() + at + 2, &valueLength, 2);
            std::memcpy(bytes.data() + at + 4, k.data(), k.size());
            std::memcpy(bytes.data() + at + 4 + k.size(), v.data(), v.size());
        }
        Header header{};
        std::memcpy(header.magic, kMagic, 8);
        header.format = kFormat;
        header.key = keyHash_;
        // Counts only the records actually written, not everything in `merged`.
        header.entries = offsets.size();
        // Example: 5 records give max(16, 10) = 16 slots; 300 records give 600, rounded up to
        // 1024. Keeping at least half the slots empty keeps probe runs short and satisfies Valid's
        // entries-below-slots check.
        header.slots = std::bit_ceil(std::max<std::uint64_t>(16, offsets.size() * 2));
        header.slotsAt = bytes.size();
        std::vector<std::uint32_t> slots(header.slots, 0);
        const std::uint64_t mask = header.slots - 1;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::uint64_t slot = hashes[i] & mask;
            while (slots[slot] != 0) slot = (slot + 1) & mask;
            slots[slot] = offsets[i];
        }
        const std::size_t slotBytes = slots.size() * 4;
        bytes.resize(header.slotsAt + slotBytes);
        std::memcpy(bytes.data() + header.slotsAt, slots.data(), slotBytes);
        header.size = bytes.size();
        // Computed over the bytes after the header before the header is copied in, matching what
        // Valid checks.
        header.checksum = Checksum(bytes.data() + kHeader, bytes.size() - kHeader);
        std::memcpy(bytes.data(), &header, kHeader);

        // A name of this process's own, so that two writers never share a file.
        static std::atomic<unsigned> serial{0};
        std::filesystem::path temporary = path_;
        // The process id plus a per-process counter keep temporaries distinct across processes and
        // across saves within one process.
        temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            out.close();
            // close flushes, so this check also covers write errors. The partial file is removed,
            // and added answers stay for a later Save.
            if (!out) {
                std::filesystem::remove(temporary, error);
                return;
            }
        }
        // On POSIX, rename replaces the target in one step, so a reader maps either the old file
        // or the new one.
        std::filesystem::rename(temporary, path_, error);
        if (error) std::filesystem::remove(temporary, error);
        // Cleared even when the rename failed. mapped_ still holds the file read at opening, so
        // Find on this object no longer returns these answers.
        for (Shard& shard : shards_) shard.added.clear();
        addedCount_ = 0;
    } catch (...) {
        // No cache is no fault: the next run asks the dictionaries again.
    }
}

std::filesystem::path WordCache::DefaultPath() {
    std::filesystem::path cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored and the HOME fallback is used instead.
    if (cacheHome != nullptr && std::filesystem::path(cacheHome).is_absolute()) {
        cache = cacheHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        cache = std::filesystem::path(home) / ".cache";
    } else {
        return {};
    }
    return cache / "quillmark" / "words.cache";
}

std::string WordCache::KeyOf(std::span<const std::filesystem::path> files) {
    // Including kFormat means bumping it makes old tables invalid even when the dictionary files
    // are unchanged.
    std::string key = "format " + std::to_string(kFormat);
    for (const std::filesystem::path& file : files) {
        key += '\n';
        key += file.string();
        struct stat st {};
        // A missing file gets a marker, so the key changes when the file later appears.
        if (::stat(file.c_str(), &st) != 0) {
            key += " missing";
            continue;
        }
        // Size and nanosecond modification time: replacing a dictionary file changes the key, and
        // the old table is then discarded.
        key += ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
               std::to_string(st.st_mtim.tv_nsec);
    }
    return key;
}

std::string WordCache::WordKey(char kind, std::u16string_view word) {
    // Example: kind 'L' and a word of 3 units give 7 bytes: 'L', then the 6 bytes of the units in
    // the machine's byte order. The fill with `kind` is overwritten everywhere except the first
    // byte.
    std::string key(1 + word.size() * 2, kind);
    std::memcpy(key.data() + 1, word.data(), word.size() * 2);
    return key;
}

namespace {
// Set when Installed first builds the cache, so SaveInstalled can tell whether one exists without
// creating it.
std::atomic<bool> installedMade{false};
}  // namespace

std::shared_ptr<WordCache> WordCache::Installed() {
    // A function-local static is initialised only once, even when several threads call this at
    // once.
    static const std::shared_ptr<WordCache> installed = [] {
        installedMade = true;
        const std::filesystem::path files[] = {ApertiumRussianAnalyser, HunspellRussianAffixes,
                                               HunspellRussianWords, HunspellEnglishAffixes,
                                               HunspellEnglishWords};
        return std::make_shared<WordCache>(DefaultPath(), KeyOf(files));
    }();
    return installed;
}

void WordCache::SaveInstalled() noexcept {
    // Without this check, calling Installed would build a cache, and stat every dictionary file,
    // only to save nothing.
    if (installedMade) Installed()->Save();
}

}  // namespace quillmark::semantics
