// The checks of a text as it arrives: whole lines in chunks, the chunks of a
// batch on several threads, their findings handed over in text order with the
// suggestions of misspelled words looked for in that order.
#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

#include "semantics/check_run.h"
#include "semantics/normaliser.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace {

constexpr std::array<std::string_view, kCheckCategories.size()> kCategoryNames = {
    "spelling", "mixed-alphabet", "repeat", "long-sentence", "style"};

// A chunk of a streamed text is about this size; a shorter text given whole
// is cut into smaller ones, so that its lines still spread over the threads.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
constexpr std::size_t kSmallestChunk = std::size_t{64} << 10;

std::int64_t LineBreaks(std::string_view text) {
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++breaks;
        } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
            ++breaks;
        }
    }
    return breaks;
}

}  // namespace

std::string_view CategoryName(CheckCategory category) {
    return kCategoryNames[static_cast<std::size_t>(category)];
}

std::optional<CheckCategory> CategoryNamed(std::string_view name) {
    for (const CheckCategory category : kCheckCategories)
        if (CategoryName(category) == name) return category;
    return std::nullopt;
}

Finding ToFinding(const FindingView& view) {
    Finding finding;
    finding.line = view.line;
    finding.column = view.column;
    finding.length = view.length;
    finding.offset = view.offset;
    finding.size = view.size;
    finding.category = view.category;
    finding.kind = view.kind;
    finding.fragment = view.fragment;
    finding.hint = view.hint;
    finding.suggestions.assign(view.suggestions.begin(), view.suggestions.end());
    return finding;
}

void AddFindingCounts(const FindingCounts& counts, TextMetrics& metrics) {
    metrics.spellingErrors = counts[CheckCategory::Spelling];
    metrics.styleFindings = counts[CheckCategory::Style];
    metrics.longSentences = counts[CheckCategory::LongSentence];
    metrics.repeats = counts[CheckCategory::Repeat];
}

Checker::Checker(Sources sources) : impl_(std::make_unique<Impl>()) {
    impl_->lexicon = std::move(sources.lexicon);
    impl_->speller = std::move(sources.speller);
    impl_->styles = std::move(sources.styles);
    impl_->userDictionary = std::move(sources.userDictionary);
    if (!impl_->lexicon) {
        impl_->lexicon =
            std::make_shared<Lexicon>(Lemmatiser::Identity(), std::vector<std::u16string>{});
    }
    if (!impl_->speller) impl_->speller = std::make_shared<Speller>(nullptr, nullptr);
}

Checker::~Checker() = default;

bool Checker::SpellingAvailable() const { return impl_->speller->HasRussian(); }

std::vector<std::string> Checker::Suggest(std::string_view utf8Word) const {
    std::vector<std::string> out;
    for (const std::u16string& word : impl_->speller->Suggest(FromUtf8(utf8Word)))
        out.push_back(ToUtf8(word));
    return out;
}

std::string Checker::SpellingHint(const std::vector<std::string>& suggestions) {
    std::string hint = "Нет в словаре";
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        hint += i == 0 ? ". Возможно: " : ", ";
        hint += suggestions[i];
    }
    return hint;
}

std::vector<Finding> Checker::Check(std::string_view text, const CheckOptions& options,
                                    std::stop_token stop) const {
    const TextAnalysis analysis = AnalyseText(text, *impl_->lexicon, stop);
    return Check(text, analysis, options, std::move(stop));
}

std::vector<Finding> Checker::Check(std::string_view text, const TextAnalysis& analysis,
                                    const CheckOptions& options, std::stop_token stop,
                                    std::int64_t firstLine) const {
    std::vector<Finding> all;
    TextChecker checker(
        *this, analysis, options,
        [&all, firstLine](std::span<const FindingView> findings) {
            for (const FindingView& finding : findings) {
                all.push_back(ToFinding(finding));
                all.back().line += firstLine - 1;
            }
        },
        std::move(stop));
    checker.Feed(text);
    checker.Finish();
    return all;
}

struct TextChecker::State {
    State(const Checker& c, TextAnalysis a, CheckOptions o, Take t, std::stop_token s)
        : checker(c), analysis(std::move(a)), options(o), take(std::move(t)), stop(std::move(s)) {}

    struct Chunk {
        std::string text;
        std::int64_t firstLine = 1;
        std::size_t offset = 0;
        detail::LineChecker* checker = nullptr;  // the one that checked it
        detail::LineFindings found;
    };
    struct Suggested {
        std::vector<std::string> words;
        std::string hint;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };

    // `text` is whole lines.
    void Submit(std::string_view text) {
        // The chunks and what they hold are kept from batch to batch, so that
        // their room is taken once.
        if (used == batch.size()) batch.emplace_back();
        Chunk& chunk = batch[used++];
        chunk.firstLine = nextLine;
        chunk.offset = nextOffset;
        nextLine += LineBreaks(text);
        nextOffset += text.size();
        chunk.text.assign(text);
        chunk.found.Clear();
        if (used >= 2 * threads) RunBatch();
    }

    // Checks the chunks submitted while the calling thread hands over the
    // findings of the batch before; those of this batch are handed over with
    // the next one, or by HandOver.
    void RunBatch() {
        if (used == 0) return;
        const std::size_t workers = std::min(threads, used);
        while (lines.size() < workers)
            lines.push_back(std::make_unique<detail::LineChecker>(checker.impl(), analysis.data(),
                                                                  cache, options));
        // Once the words to suggest for are all known, the rest only look
        // them up, which each thread does for its own chunks.
        const bool suggestionsKnown = suggestionPlaces.size() >= options.suggestedWords;
        std::atomic<std::size_t> nextChunk{0};
        std::atomic<std::size_t> nextWorker{0};
        const std::thread::id caller = std::this_thread::get_id();
        RunOnThreads(static_cast<unsigned>(workers), [&] {
            if (std::this_thread::get_id() == caller) HandOver();
            detail::LineChecker& worker = *lines[nextWorker++];
            for (std::size_t c = nextChunk++; c < used; c = nextChunk++) {
                Chunk& chunk = batch[c];
                chunk.checker = &worker;
                worker.CheckLines(chunk.text, chunk.firstLine, chunk.offset, stop, chunk.found);
                chunk.found.Finish();
                if (suggestionsKnown) AddSuggestions(chunk);
            }
        });
        for (std::size_t c = 0; c < used; ++c) {
            Chunk& chunk = batch[c];
            if (!suggestionsKnown) AddSuggestions(chunk);
            counts.Add(chunk.found.counts);
        }
        for (const auto& line : lines) line->ForgetWordsIfMany();
        std::swap(batch, checked);
        checkedUsed = used;
        used = 0;
    }

    void HandOver() {
        for (std::size_t c = 0; c < checkedUsed; ++c) {
            const Chunk& chunk = checked[c];
            if (!chunk.found.findings.empty()) take(chunk.found.findings);
        }
        checkedUsed = 0;
    }

    // In text order, so that which words get suggestions never depends on the
    // threads: the words met first get them. Once those are all known, only
    // looks them up.
    void AddSuggestions(Chunk& chunk) {
        for (const auto& [index, id] : chunk.found.misspelled) {
            std::uint32_t& place = chunk.checker->SuggestionsOf(id);
            if (place == detail::kNoSuggestions) {
                const std::u16string_view written = chunk.checker->Misspelled(id);
                const auto known = suggestionPlaces.find(written);
                if (known != suggestionPlaces.end()) {
                    place = known->second;
                } else if (suggestionPlaces.size() < options.suggestedWords) {
                    Suggested& made = suggested.emplace_back();
                    for (const std::u16string& word : checker.impl().speller->Suggest(written))
                        made.words.push_back(ToUtf8(word));
                    made.hint = Checker::SpellingHint(made.words);
                    place = static_cast<std::uint32_t>(suggested.size() - 1);
                    suggestionPlaces.emplace(std::u16string(written), place);
                } else {
                    place = kUnsuggested;
                }
            }
            FindingView& finding = chunk.found.findings[index];
            finding.suggestions = suggested[place].words;
            finding.hint = suggested[place].hint;
        }
    }

    const Checker& checker;
    TextAnalysis analysis;
    CheckOptions options;
    Take take;
    std::stop_token stop;
    std::size_t chunkBytes = kChunkBytes;
    std::size_t threads = UsefulThreads(4);
    detail::RunCache cache;
    std::vector<std::unique_ptr<detail::LineChecker>> lines;  // one a thread
    std::string pending;
    std::size_t scanned = 0;  // pending holds no line break before this
    std::int64_t nextLine = 1;
    std::size_t nextOffset = 0;
    std::deque<Chunk> batch;
    std::size_t used = 0;         // the chunks of the batch at hand
    std::deque<Chunk> checked;    // the batch checked last
    std::size_t checkedUsed = 0;  // its chunks whose findings are still to hand over
    FindingCounts counts;
    // The first options.suggestedWords distinct misspelled words met, with
    // their suggestions and hints, after the one place of every later word.
    static constexpr std::uint32_t kUnsuggested = 0;
    std::deque<Suggested> suggested{Suggested{{}, Checker::SpellingHint({})}};
    std::unordered_map<std::u16string, std::size_t, Hash, std::equal_to<>> suggestionPlaces;
};

TextChecker::TextChecker(const Checker& checker, TextAnalysis analysis, CheckOptions options,
                         Take take, std::stop_token stop)
    : state_(std::make_unique<State>(checker, std::move(analysis), options, std::move(take),
                                     std::move(stop))) {}

TextChecker::~TextChecker() = default;

void TextChecker::Feed(std::string_view part) {
    State& s = *state_;
    if (s.pending.empty() && s.nextOffset == 0 && part.size() <= 2 * s.chunkBytes) {
        // A text given whole: chunks small enough to keep every thread busy.
        s.chunkBytes = std::max(kSmallestChunk, part.size() / (2 * s.threads) + 1);
    }
    s.pending.append(part);
    // Chunks of whole lines, each ending at the first line break past the chunk size.
    std::size_t start = 0;
    while (s.pending.size() - start >= s.chunkBytes) {
        const std::size_t from = std::max(start + s.chunkBytes - 1, s.scanned);
        const std::size_t lineBreak = s.pending.find_first_of("\r\n", from);
        if (lineBreak == std::string::npos) {
            s.scanned = s.pending.size();
            break;
        }
        std::size_t end = lineBreak + 1;
        if (s.pending[lineBreak] == '\r') {
            if (end == s.pending.size()) {  // its LF may come with the next part
                s.scanned = lineBreak;
                break;
            }
            if (s.pending[end] == '\n') ++end;
        }
        s.Submit(std::string_view(s.pending).substr(start, end - start));
        start = end;
        s.scanned = start;
    }
    if (start > 0) {
        s.pending.erase(0, start);
        s.scanned -= start;
    }
}

void TextChecker::Finish() {
    State& s = *state_;
    if (!s.pending.empty()) s.Submit(s.pending);
    s.pending.clear();
    s.scanned = 0;
    s.RunBatch();
    s.HandOver();
}

const FindingCounts& TextChecker::counts() const { return state_->counts; }

}  // namespace quillmark::semantics
