// The pass over the text: segments to the tokeniser, words to ids.

#include <algorithm>
#include <cstring>

#include "semantics/analysis_data.h"
#include "semantics/tokenizer.h"

namespace quillmark::semantics {
namespace {

// Segments of about this size: small enough to see a cancellation soon and to
// keep the decoded form of a segment that needs ICU small, large enough that
// the per-segment cost does not count.
constexpr std::size_t kSegment = 256 * 1024;

const char* FindLineBreak(const char* first, const char* last) {
    for (const char* p = first; p < last; ++p) {
        if (*p == '\n' || *p == '\r') return p;
    }
    return nullptr;
}

const char* FindLastLineBreak(const char* first, const char* last) {
    for (const char* p = last; p > first; --p) {
        if (p[-1] == '\n' || p[-1] == '\r') return p - 1;
    }
    return nullptr;
}

}  // namespace

namespace detail {

// The words of a text as they arrive, before the grouping.
struct TextPass {
    explicit TextPass(const Lexicon& lexicon) : lexicon(lexicon) {}

    const Lexicon& lexicon;
    detail::Tokenizer tokenizer;
    detail::Tokens tokens;
    detail::WordTable words;
    detail::IdStream stream;
    std::string pending;  // the unfinished end of what came so far
    std::int64_t characters = 0;
    std::int64_t nonSpaceCharacters = 0;

    void Tokenise(std::string_view segment) {
        tokens.Clear();
        tokenizer.Tokenise(segment, tokens);
        characters += tokens.characters;
        nonSpaceCharacters += tokens.nonSpaceCharacters;
        for (const detail::TokenisedWord& word : tokens.words) {
            if (word.sentenceStart && stream.size() > 0)
                stream.Push(detail::IdStream::SentenceMark);
            stream.Push(words.Add(tokens.Word(word)));
        }
    }

    // Tokenises whole segments of `text`: up to a line break, or to a place
    // where a long line can be cut, or everything when `final`. Returns how
    // much was taken. `onSegment` runs after each segment.
    template <typename OnSegment>
    std::size_t Take(std::string_view text, bool final, OnSegment&& onSegment) {
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* at = begin;
        while (at < end) {
            const char* cut = nullptr;
            if (static_cast<std::size_t>(end - at) > kSegment) {
                const char* limit = std::min(end, at + 2 * kSegment);
                const char* lineBreak = FindLineBreak(at + kSegment, limit);
                if (lineBreak != nullptr) {
                    cut = lineBreak + 1;
                } else {
                    const std::string_view window(at, static_cast<std::size_t>(limit - at));
                    const std::size_t safe = detail::SafeCut(window, kSegment);
                    // A line of two segments without a space between words: cut
                    // anyway rather than hold it all.
                    cut = safe != std::string_view::npos ? at + safe
                                                         : (limit < end ? limit : nullptr);
                }
            } else if (final) {
                cut = end;
            } else {
                const char* lineBreak = FindLastLineBreak(at, end);
                cut = lineBreak != nullptr ? lineBreak + 1 : nullptr;
            }
            if (cut == nullptr) {
                if (!final) break;
                cut = end;
            }
            Tokenise(std::string_view(at, static_cast<std::size_t>(cut - at)));
            at = cut;
            onSegment(static_cast<std::size_t>(at - begin));
        }
        return static_cast<std::size_t>(at - begin);
    }

    std::shared_ptr<const TextAnalysis::Data> Build(std::stop_token stop,
                                                    const std::function<void(int)>& progress) {
        return detail::BuildAnalysis(lexicon, std::move(words), std::move(stream), characters,
                                     nonSpaceCharacters, std::move(stop), progress);
    }
};

}  // namespace detail

struct TextAnalyser::State : detail::TextPass {
    using TextPass::TextPass;
};

TextAnalyser::TextAnalyser(const Lexicon& lexicon) : state_(std::make_unique<State>(lexicon)) {}
TextAnalyser::~TextAnalyser() = default;

void TextAnalyser::Feed(std::string_view part) {
    const auto ignore = [](std::size_t) {};
    if (state_->pending.empty()) {
        const std::size_t taken = state_->Take(part, false, ignore);
        state_->pending.assign(part.substr(taken));
        return;
    }
    state_->pending.append(part);
    const std::size_t taken = state_->Take(state_->pending, false, ignore);
    state_->pending.erase(0, taken);
}

TextAnalysis TextAnalyser::Finish() {
    state_->Take(state_->pending, true, [](std::size_t) {});
    state_->pending.clear();
    return TextAnalysis(state_->Build({}, {}));
}

TextAnalysis AnalyseText(std::string_view text, const Lexicon& lexicon, std::stop_token stop,
                         const AnalysisProgress& progress) {
    // The pass over the text takes most of the time: 0..80; grouping 80..100.
    detail::TextPass state(lexicon);
    int reported = -1;
    const auto report = [&](int value) {
        if (progress && value != reported) {
            reported = value;
            progress(value);
        }
    };
    report(0);
    state.Take(text, true, [&](std::size_t done) {
        if (stop.stop_requested()) throw AnalysisCancelled{};
        report(
            static_cast<int>(80.0 * static_cast<double>(done) / static_cast<double>(text.size())));
    });
    if (stop.stop_requested()) throw AnalysisCancelled{};
    auto data = state.Build(stop, [&](int value) { report(80 + value / 5); });
    report(100);
    return TextAnalysis(std::move(data));
}

}  // namespace quillmark::semantics
