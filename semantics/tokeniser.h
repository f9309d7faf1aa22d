#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics::detail {

// One word of a tokenised piece of text.
struct TokenisedWord {
    std::uint32_t offset = 0;  // in Tokens::text
    std::uint32_t length = 0;
    bool sentenceStart = false;  // a sentence break lies between it and the word before
    bool operator==(const TokenisedWord&) const = default;
};

// Where a word stands in the windows-1251 segment it was found in, in bytes: a
// character reference inside it counts with all its bytes.
struct SourceSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool operator==(const SourceSpan&) const = default;
};

// What the tokeniser found in a piece of text: its words in normalised form
// (see NormaliseWord) and its character counts.
struct Tokens {
    std::u16string text;  // the words one after another
    std::vector<TokenisedWord> words;
    // The words' places, one per word, when the tokeniser records them.
    std::vector<SourceSpan> spans;
    // The words written with ё, in order: which е of the word were ё (see
    // NormaliseWordInto).
    struct Spelling {
        std::uint32_t word;  // in `words`
        std::uint64_t yo;
        bool operator==(const Spelling&) const = default;
    };
    std::vector<Spelling> spellings;
    std::int64_t characters = 0;          // line breaks not counted
    std::int64_t nonSpaceCharacters = 0;  // neither white space nor line breaks

    std::u16string_view Word(const TokenisedWord& word) const {
        return std::u16string_view(text).substr(word.offset, word.length);
    }
    void Clear();
    bool operator==(const Tokens&) const = default;
};

// The words and sentences of a text.
//
// Words are found by ICU's word-break rules and then by these of our own: a
// word is a run of letters and digits (with the combining marks and format
// characters inside it, and apostrophes between letters); any other
// character ends it, so '.' splits initials (А.Круглов) and quotes, dashes and
// ellipses never stick to a word. A hyphen between two letters joins a
// compound (из-за, что-то, Санкт-Петербург). A run with no letter is a number,
// not a word, and a number takes a hyphenated ending with it (5-го, 1990-х).
//
// Sentences end where ICU's sentence-break rules say (after . ! ? followed by
// a capital letter, among others) and at every line break, so that a heading
// without a full stop is a sentence of its own.
//
// Text arrives in segments: lines with their line breaks, or parts of a long
// line cut by SafeCut. Plain lines (letters, digits, spaces and common
// punctuation of windows-1251) take a fast path that yields what the ICU path
// yields; the other lines, character references included, go through ICU.
class Tokeniser {
public:
    enum class Path { Auto, IcuOnly };
    explicit Tokeniser(Path path = Path::Auto);
    ~Tokeniser();
    Tokeniser(const Tokeniser&) = delete;
    Tokeniser& operator=(const Tokeniser&) = delete;

    // Appends the words of one windows-1251 segment to `out`.
    void Tokenise(std::string_view cp1251Segment, Tokens& out);
    // Appends the words of a UTF-16 text to `out` (keywords, word lists).
    void TokeniseUnicode(std::u16string_view text, Tokens& out);

    // Whether the text so far ended a sentence: true at the start of a text,
    // set for a part of a text that is tokenised apart from what precedes it.
    void SetSentenceEnded(bool ended) { sentenceEnded_ = ended; }
    // Whether Tokenise records where each word stands (Tokens::spans), offset
    // by `base` bytes (the segment's place in a longer text).
    void RecordSpans(bool record, std::uint32_t base = 0) {
        recordSpans_ = record;
        spanBase_ = base;
    }

    // Whether the segment can take the fast path.
    static bool IsPlain(std::string_view cp1251Segment);

private:
    struct Piece;
    struct Icu;
    void FastRun(std::string_view run, Tokens& out);
    void IcuRun(std::string_view run, Tokens& out);
    void FastPieces(std::string_view segment, std::int64_t& lineBreaks, std::int64_t& spaces);
    void IcuPieces(std::u16string_view text);
    template <typename Unit>
    void Emit(const Unit* text, std::size_t length, bool unicode, Tokens& out);
    SourceSpan SpanOf(const Piece& piece, bool unicode) const;

    Path path_;
    bool sentenceEnded_ = true;
    bool recordSpans_ = false;
    const char* segmentStart_ = nullptr;
    std::uint32_t spanBase_ = 0;
    // While a run is tokenised with spans recorded: its place in the text and,
    // for a decoded run, the byte each decoded unit comes from.
    std::uint32_t runBase_ = 0;
    const std::vector<std::uint32_t>* runUnitOffsets_ = nullptr;
    std::uint32_t runBytes_ = 0;
    std::vector<std::uint32_t> unitOffsets_;
    std::vector<Piece> pieces_;
    std::vector<std::uint32_t> breaks_;  // sentence breaks inside the segment
    std::u16string decoded_;
    std::u16string scratch_;
    std::unique_ptr<Icu> icu_;
};

// A place to cut a long line so that its words and sentences stay the same on
// both sides: just after a space that has a letter or digit on either side.
// Returns the first such place at or after `from`, or npos.
std::size_t SafeCut(std::string_view cp1251, std::size_t from);

// Segments of about this size: small enough to see a cancellation soon and to
// keep the decoded form of a segment that needs ICU small, large enough that
// the per-segment cost does not count.
inline constexpr std::size_t kSegmentBytes = 256 * 1024;

// Where the piece of `text` from `at` may end so that what follows can be
// tokenised apart from it: after a line break, or at a place where a long
// line can be cut (SafeCut), not before `at + least`. Returns npos when the
// text holds no such place yet; `lineBreak` tells which it found.
std::size_t FindCut(std::string_view text, std::size_t at, std::size_t least, bool& lineBreak);

}  // namespace quillmark::semantics::detail
