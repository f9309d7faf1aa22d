// The pass over the text: segments to the tokeniser, words to ids. A long
// text is cut into chunks at line breaks, and the chunks go in turn to two
// lanes that run on their own threads, each with a vocabulary of its own.
// The vocabularies are joined at the end; the chunks' word ids stay as the
// lanes wrote them and are mapped to the joined vocabulary as they are read.

#include <malloc.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "semantics/analysis_data.h"
#include "semantics/tokeniser.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace detail {
namespace {

// Lanes of the pass: more would add little, as joining the vocabularies and
// mapping the ids cost more with each.
constexpr unsigned kLanes = 2;

// A whole text is cut into at least this many chunks, so that its progress
// moves often, but none smaller than kLeastChunkBytes.
constexpr std::size_t kProgressChunks = 16;
constexpr std::size_t kLeastChunkBytes = std::size_t{64} << 10;

// The pass over the text takes most of the time: it reports progress up to
// this per cent, the grouping the rest.
constexpr int kPassProgress = 80;

std::atomic<std::size_t> chunkSize{kChunkBytes};

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

const char* FindLastLineBreak(const char* first, const char* last) {
    for (const char* p = last; p > first; --p) {
        if (IsLineBreak(p[-1])) return p - 1;
    }
    return nullptr;
}

// How a chunk's words begin: whether it has any, and whether its first starts a
// sentence. The text's sentences are its words that start one, and one more
// when its very first word does not (a first chunk without words, then a cut
// inside a long line).
struct ChunkStart {
    bool hasWords = false;
    bool sentenceStart = false;
};

// One lane of the pass: a tokeniser and a vocabulary of its own.
struct Lane {
    Tokeniser tokeniser;
    Tokens tokens;
    WordTable words;
    SpellingCounts spellings;
    std::vector<std::uint64_t> hashes;
    std::int64_t characters = 0;
    std::int64_t nonSpaceCharacters = 0;
    std::int64_t sentenceStarts = 0;

    // A lane works on its own thread, one chunk at a time, so that its
    // allocations stay in one of the allocator's arenas. Where the system
    // refuses the thread, the caller runs the chunk itself.
    ~Lane() {
        {
            const std::lock_guard lock(guard_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the chunk before and hands this one over.
    void Post(std::function<void()> task) {
        Wait();
        if (!thread_.joinable()) {
            thread_ = TryStartThread([this](std::stop_token) { Loop(); });
            if (!thread_.joinable()) {
                task();
                return;
            }
        }
        {
            const std::lock_guard lock(guard_);
            task_ = std::move(task);
        }
        changed_.notify_all();
    }
    // Waits until the lane is idle; rethrows what its last chunk threw.
    void Wait() {
        std::unique_lock lock(guard_);
        changed_.wait(lock, [this] { return !task_; });
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void Loop() {
        std::unique_lock lock(guard_);
        for (;;) {
            changed_.wait(lock, [this] { return task_ || stopping_; });
            if (!task_) return;
            lock.unlock();
            std::exception_ptr failure;
            try {
                task_();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            task_ = nullptr;
            failure_ = failure;
            changed_.notify_all();
        }
    }

    std::mutex guard_;
    std::condition_variable changed_;
    std::function<void()> task_;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::jthread thread_;

public:
    void Tokenise(std::string_view segment, IdStream* out, ChunkStart& start) {
        tokens.Clear();
        tokeniser.Tokenise(segment, tokens);
        if (!start.hasWords && !tokens.words.empty()) {
            start.hasWords = true;
            start.sentenceStart = tokens.words.front().sentenceStart;
        }
        characters += tokens.characters;
        nonSpaceCharacters += tokens.nonSpaceCharacters;
        // Most look-ups of rare words miss the cache: ask for the slots of
        // the words a little ahead while looking up this one.
        constexpr std::size_t kAhead = 12;
        const std::size_t n = tokens.words.size();
        hashes.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            hashes[i] = WordTable::Hash(tokens.Word(tokens.words[i]));
        for (std::size_t i = 0; i < std::min(n, kAhead); ++i) words.Prefetch(hashes[i]);
        auto spelling = tokens.spellings.begin();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) words.Prefetch(hashes[i + kAhead]);
            const TokenisedWord& word = tokens.words[i];
            const std::uint32_t id = words.Add(tokens.Word(word), hashes[i]);
            sentenceStarts += word.sentenceStart ? 1 : 0;
            if (out != nullptr) {
                if (word.sentenceStart) out->Push(IdStream::SentenceMark);
                out->Push(id);
            }
            if (spelling != tokens.spellings.end() && spelling->word == i) {
                spellings.Add(id, spelling->yo);
                ++spelling;
            }
        }
    }

    // A chunk of whole segments, in segments of about kSegmentBytes.
    void Run(std::string_view chunk, bool afterLineBreak, IdStream* out, ChunkStart& start,
             std::stop_token stop) {
        tokeniser.SetSentenceEnded(afterLineBreak);
        std::size_t at = 0;
        while (at < chunk.size()) {
            if (stop.stop_requested()) throw AnalysisCancelled{};
            bool lineBreak = false;
            std::size_t cut = chunk.size() - at > 2 * kSegmentBytes
                                  ? FindCut(chunk, at, kSegmentBytes, lineBreak)
                                  : std::string_view::npos;
            if (cut == std::string_view::npos) cut = chunk.size();
            Tokenise(chunk.substr(at, cut - at), out, start);
            at = cut;
        }
        if (out != nullptr) out->Shrink();
    }
};

}  // namespace

void SetChunkSize(std::size_t bytes) { chunkSize = bytes; }

void ReturnFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The pass over a text that arrives in chunks of whole segments.
class ParallelPass {
public:
    ParallelPass(const Lexicon& lexicon, std::stop_token stop,
                 WordOrder wordOrder = WordOrder::Kept)
        : lexicon_(lexicon),
          stop_(std::move(stop)),
          wordOrder_(wordOrder),
          lanes_(UsefulThreads(kLanes)) {}

    // `owner` keeps the chunk's bytes alive until a lane has read them.
    void Submit(std::string_view chunk, bool afterLineBreak,
                std::shared_ptr<const std::string> owner = {}) {
        Lane& lane = lanes_[chunks_.size() % lanes_.size()];
        auto& ids = chunks_.emplace_back(
            wordOrder_ == WordOrder::Kept ? std::make_unique<IdStream>() : nullptr);
        IdStream* out = ids.get();
        ChunkStart& start = starts_.emplace_back();
        if (lanes_.size() == 1) {
            lane.Run(chunk, afterLineBreak, out, start, stop_);
            return;
        }
        lane.Post([&lane, chunk, afterLineBreak, out, &start, owner, this] {
            lane.Run(chunk, afterLineBreak, out, start, stop_);
        });
    }

    std::shared_ptr<const TextAnalysis::Data> Finish(const std::function<void(int)>& progress) {
        for (Lane& lane : lanes_) lane.Wait();
        Lane& first = lanes_.front();
        std::vector<TokenStream::IdMap> maps(lanes_.size());
        for (std::size_t l = 1; l < lanes_.size(); ++l) {
            Lane& other = lanes_[l];
            auto map = std::make_shared<std::vector<std::uint32_t>>(other.words.size());
            for (std::uint32_t id = 0; id < other.words.size(); ++id) {
                (*map)[id] = first.words.Intern(other.words.Word(id));
                first.words.AddCount((*map)[id], other.words.Count(id));
            }
            other.spellings.ForEach([&](std::uint32_t id, std::uint64_t yo, std::int64_t count) {
                first.spellings.Add((*map)[id], yo, count);
            });
            other.spellings = SpellingCounts();
            maps[l] = std::move(map);
            first.characters += other.characters;
            first.nonSpaceCharacters += other.nonSpaceCharacters;
            first.sentenceStarts += other.sentenceStarts;
            other.words = WordTable();
        }
        // Before the grouping and the rows take room of their own.
        if (lanes_.size() > 1 && first.words.size() > kFewWordsToTrim) ReturnFreePages();
        const auto firstChunk = std::find_if(starts_.begin(), starts_.end(),
                                             [](const ChunkStart& c) { return c.hasWords; });
        if (firstChunk != starts_.end() && !firstChunk->sentenceStart) ++first.sentenceStarts;
        starts_.clear();
        TokenStream ids;
        for (std::size_t c = 0; c < chunks_.size() && wordOrder_ == WordOrder::Kept; ++c)
            ids.Append(std::move(chunks_[c]), maps[c % lanes_.size()]);
        chunks_.clear();
        return BuildAnalysis(lexicon_, std::move(first.words), first.spellings, std::move(ids),
                             first.characters, first.nonSpaceCharacters, first.sentenceStarts,
                             stop_, progress);
    }

private:
    const Lexicon& lexicon_;
    std::stop_token stop_;
    WordOrder wordOrder_;
    std::vector<std::unique_ptr<IdStream>> chunks_;
    std::deque<ChunkStart> starts_;  // by chunk; a lane writes its chunk's while it runs
    // Last, so that the lanes finish their chunks (on a cancellation, say)
    // before the chunks' ids go.
    std::vector<Lane> lanes_;
};

}  // namespace detail

namespace {

// The buffers of the chunks that the lanes have read, kept for the chunks
// after them: a fresh buffer is faulted in page by page as it is filled, half
// of the page faults of the pass.
class ChunkBuffers {
public:
    std::string Take() {
        const std::lock_guard lock(guard_);
        if (spare_.empty()) return {};
        std::string buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }
    void Give(std::string&& buffer) {
        buffer.clear();
        const std::lock_guard lock(guard_);
        spare_.push_back(std::move(buffer));
    }

private:
    std::mutex guard_;
    std::vector<std::string> spare_;
};

}  // namespace

struct TextAnalyser::State {
    State(const Lexicon& lexicon, WordOrder wordOrder) : pass(lexicon, {}, wordOrder) {}
    // The chunk's bytes, to be handed back to `buffers` once the lane has read them.
    std::shared_ptr<const std::string> Own(std::string&& chunk) {
        return std::shared_ptr<const std::string>(
            new std::string(std::move(chunk)), [buffers = buffers](const std::string* done) {
                buffers->Give(std::move(*const_cast<std::string*>(done)));
                delete done;
            });
    }
    std::shared_ptr<ChunkBuffers> buffers = std::make_shared<ChunkBuffers>();
    detail::ParallelPass pass;
    std::string pending;  // what came since the last chunk
    bool afterLineBreak = true;
};

TextAnalyser::TextAnalyser(const Lexicon& lexicon, WordOrder wordOrder)
    : state_(std::make_unique<State>(lexicon, wordOrder)) {}
TextAnalyser::~TextAnalyser() = default;

void TextAnalyser::Feed(std::string_view part) {
    State& s = *state_;
    s.pending.append(part);
    const std::size_t size = detail::chunkSize;
    while (s.pending.size() >= size) {
        bool lineBreak = false;
        const char* data = s.pending.data();
        const char* last = detail::FindLastLineBreak(data, data + s.pending.size());
        std::size_t cut = std::string_view::npos;
        if (last != nullptr && static_cast<std::size_t>(last - data) >= size / 2) {
            cut = static_cast<std::size_t>(last + 1 - data);
            lineBreak = true;
        } else {
            cut = detail::FindCut(s.pending, 0, size, lineBreak);
        }
        if (cut == std::string_view::npos) break;
        auto owner = s.Own(std::move(s.pending));
        // Room for the next chunk at once: grown part by part, it was copied
        // over and over (a tenth of the analysis's time).
        s.pending = s.buffers->Take();
        s.pending.reserve(size + size / 2);
        s.pending.assign(std::string_view(*owner).substr(cut));
        s.pass.Submit(std::string_view(*owner).substr(0, cut), s.afterLineBreak, owner);
        s.afterLineBreak = lineBreak;
    }
}

TextAnalysis TextAnalyser::Finish() {
    State& s = *state_;
    if (!s.pending.empty()) {
        auto owner = std::make_shared<const std::string>(std::move(s.pending));
        s.pending.clear();
        s.pass.Submit(*owner, s.afterLineBreak, owner);
    }
    return TextAnalysis(s.pass.Finish({}));
}

TextAnalysis AnalyseText(std::string_view text, const Lexicon& lexicon, std::stop_token stop,
                         const AnalysisProgress& progress) {
    int reported = -1;
    const auto report = [&](int value) {
        if (progress && value != reported) {
            reported = value;
            progress(value);
        }
    };
    report(0);
    detail::ParallelPass pass(lexicon, stop);
    const std::size_t size = std::clamp<std::size_t>(text.size() / detail::kProgressChunks,
                                                     detail::kLeastChunkBytes, detail::chunkSize);
    std::size_t at = 0;
    bool afterLineBreak = true;
    while (at < text.size()) {
        if (stop.stop_requested()) throw AnalysisCancelled{};
        bool lineBreak = false;
        std::size_t cut = detail::FindCut(text, at, size, lineBreak);
        if (cut == std::string_view::npos) cut = text.size();
        pass.Submit(text.substr(at, cut - at), afterLineBreak);
        afterLineBreak = lineBreak;
        at = cut;
        report(static_cast<int>(detail::kPassProgress * static_cast<double>(at) /
                                static_cast<double>(text.size())));
    }
    if (stop.stop_requested()) throw AnalysisCancelled{};
    auto data = pass.Finish([&](int value) {
        report(detail::kPassProgress + value * (100 - detail::kPassProgress) / 100);
    });
    report(100);
    return TextAnalysis(std::move(data));
}

}  // namespace quillmark::semantics
