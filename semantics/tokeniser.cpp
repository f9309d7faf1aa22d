/*
 * Splits windows-1251 segments into normalised words with sentence-start flags, character counts,
 * ё spellings and, when asked, byte spans. Tokenise sends runs of wholly plain lines to FastRun,
 * which finds pieces and sentence breaks from the byte table. Any line holding another byte goes
 * to IcuRun, which decodes it, character references included, and uses ICU break iterators. Both
 * paths fill the shared pieces_ and breaks_ and then call Emit, which joins hyphenated pieces,
 * drops numbers, appends the words and passes sentenceEnded_ on to the next run or segment.
 * FindCut and SafeCut choose where a long text may be split into segments that are tokenised one
 * after another.
 */
#include "semantics/tokeniser.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <stdexcept>

#include "semantics/byte_classes.h"
#include "semantics/normaliser.h"
#include "semantics/references.h"

namespace quillmark::semantics::detail {

// Clearing rather than reassigning keeps the string's and vectors' capacity for the next text.
void Tokens::Clear() {
    text.clear();
    words.clear();
    spans.clear();
    spellings.clear();
    characters = 0;
    nonSpaceCharacters = 0;
}

// A run of word characters inside a segment: a word, or a number when it has no letter.
struct Tokeniser::Piece {
    // Offsets in the run being tokenised, end exclusive: bytes on the fast path, UTF-16 units on
    // the ICU path.
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // hasLetter tells a word from a number; firstIsLetter and lastIsLetter decide in Emit whether
    // a hyphen joins two pieces.
    bool hasLetter = false;
    bool firstIsLetter = false;
    bool lastIsLetter = false;
};

// Built only when a run first needs ICU, so text that stays on the fast path never creates the
// iterators. Both use Russian rules and share one status, so a failure in either throws.
struct Tokeniser::Icu {
    std::unique_ptr<icu::BreakIterator> words;
    std::unique_ptr<icu::BreakIterator> sentences;
    Icu() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale russian("ru");
        words.reset(icu::BreakIterator::createWordInstance(russian, status));
        sentences.reset(icu::BreakIterator::createSentenceInstance(russian, status));
        if (U_FAILURE(status) || !words || !sentences) {
            throw std::runtime_error("ICU has no word or sentence break rules");
        }
    }
};

Tokeniser::Tokeniser(Path path) : path_(path) {}
Tokeniser::~Tokeniser() = default;

// True when every byte is plain or a line break; an empty segment is plain.
bool Tokeniser::IsPlain(std::string_view segment) {
    const ByteTable& table = Bytes();
    for (const char c : segment) {
        if ((table.kind[static_cast<unsigned char>(c)] & (kPlain | kLineBreak)) == 0) return false;
    }
    return true;
}

namespace {

using detail::SentenceClass;

bool IsUpperOrLower(SentenceClass cls) {
    return cls == SentenceClass::Upper || cls == SentenceClass::Lower;
}

// ICU's sentence rules after the terminator at `at`, over plain bytes: returns
// where the sentence breaks, or npos when it goes on.
std::size_t BreakAfterTerminator(std::string_view s, std::size_t at) {
    const ByteTable& table = Bytes();
    const auto cls = [&](std::size_t i) {
        return table.sentence[static_cast<unsigned char>(s[i])];
    };
    const auto lineBreak = [&](std::size_t i) {
        return (table.kind[static_cast<unsigned char>(s[i])] & kLineBreak) != 0;
    };
    const std::size_t n = s.size();
    // The two exceptions apply only to a full-stop-like terminator with another byte on the same
    // line after it.
    const bool aTerm = cls(at) == SentenceClass::ATerm;
    const std::size_t next = at + 1;
    if (aTerm && next < n && !lineBreak(next)) {
        if (cls(next) == SentenceClass::Numeric) return std::string_view::npos;  // 3.14
        // No space around the dot, a letter before it and a capital after it: initials, not a
        // sentence end.
        if (at > 0 && !lineBreak(at - 1) && IsUpperOrLower(cls(at - 1)) &&
            cls(next) == SentenceClass::Upper) {
            return std::string_view::npos;  // А.Круглов
        }
    }
    // Closing punctuation and then spaces stay with the sentence that ends; k is where the next
    // one begins.
    std::size_t k = next;
    while (k < n && !lineBreak(k) && cls(k) == SentenceClass::Close) ++k;
    while (k < n && !lineBreak(k) && cls(k) == SentenceClass::Sp) ++k;
    if (aTerm) {  // a lower-case letter after anything but letters and terminators
        // Example: in "см. рис." the first dot is followed by a space and then a lower-case
        // letter, so no break is made there.
        std::size_t m = next;
        while (m < n && !lineBreak(m)) {
            const SentenceClass c = cls(m);
            if (IsUpperOrLower(c) || c == SentenceClass::ATerm || c == SentenceClass::STerm) break;
            ++m;
        }
        if (m < n && !lineBreak(m) && cls(m) == SentenceClass::Lower) return std::string_view::npos;
    }
    // A comma-like character or another terminator after the closers and spaces means no break
    // yet; in "?!" only the last mark can break.
    if (k < n && !lineBreak(k)) {
        const SentenceClass c = cls(k);
        if (c == SentenceClass::SContinue || c == SentenceClass::ATerm ||
            c == SentenceClass::STerm) {
            return std::string_view::npos;
        }
    }
    // k may equal n or stand at a line break; Emit ignores a break at the very end of a run.
    return k;
}

// ASCII apostrophe, right single quotation mark and modifier letter apostrophe.
bool IsApostrophe(UChar32 cp) { return cp == 0x27 || cp == 0x2019 || cp == 0x02BC; }
bool IsWordStart(UChar32 cp) { return u_isUAlphabetic(cp) || u_isdigit(cp); }
// Combining marks and format characters such as the soft hyphen stay inside a word without ending
// it.
bool IsInsideMark(UChar32 cp) {
    const auto type = static_cast<UCharCategory>(u_charType(cp));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK ||
           type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR;
}

// Fast-path pieces are single bytes, so only '-' joins there; decoded text also accepts the
// Unicode hyphen and non-breaking hyphen.
bool IsHyphen(char c) { return c == '-'; }
bool IsHyphen(char16_t c) { return c == u'-' || c == u'\u2010' || c == u'\u2011'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

void Tokeniser::Tokenise(std::string_view segment, Tokens& out) {
    // FastRun and IcuRun measure each run's place in the segment from this pointer to compute
    // spans.
    segmentStart_ = segment.data();
    if (path_ == Path::IcuOnly) {
        IcuRun(segment, out);
        return;
    }
    // Runs of plain lines take the fast path; a line with anything else goes
    // through ICU alone. A line break ends words and sentences on either
    // path, so the lines can be taken apart.
    const ByteTable& table = Bytes();
    const auto kindAt = [&](std::size_t i) {
        return table.kind[static_cast<unsigned char>(segment[i])];
    };
    const std::size_t n = segment.size();
    std::size_t runStart = 0;
    std::size_t i = 0;
    for (;;) {
        // Most bytes are plain: look for the next one that is not, and only
        // then for the line around it.
        while (i < n && (kindAt(i) & (kPlain | kLineBreak)) != 0) ++i;
        if (i == n) break;
        // Step back to the start of the line holding the non-plain byte, but never before
        // runStart, which was already handled. Example: with X a non-plain byte, "ab\ncXd\nef"
        // gives the fast run "ab\n", the ICU line "cXd\n" and, after the loop, the fast run "ef".
        std::size_t lineStart = i;
        while (lineStart > runStart && (kindAt(lineStart - 1) & kLineBreak) == 0) --lineStart;
        std::size_t lineEnd = i + 1;
        while (lineEnd < n && (kindAt(lineEnd) & kLineBreak) == 0) ++lineEnd;
        if (lineEnd < n) ++lineEnd;  // with its line break
        FastRun(segment.substr(runStart, lineStart - runStart), out);
        IcuRun(segment.substr(lineStart, lineEnd - lineStart), out);
        // When the next line is also non-plain, the fast run before it is empty and FastRun
        // returns at once.
        runStart = i = lineEnd;
    }
    FastRun(segment.substr(runStart), out);
}

void Tokeniser::FastRun(std::string_view run, Tokens& out) {
    if (run.empty()) return;
    // Spans on the fast path are byte offsets in the run plus this base.
    runBase_ = spanBase_ + static_cast<std::uint32_t>(run.data() - segmentStart_);
    pieces_.clear();
    breaks_.clear();
    std::int64_t lineBreaks = 0;
    std::int64_t spaces = 0;  // line breaks included
    FastPieces(run, lineBreaks, spaces);
    out.text.reserve(out.text.size() + run.size());  // at most a unit a byte
    // Every byte but a line break is one character; spaces, which include line breaks, are
    // subtracted for the non-space count.
    out.characters += static_cast<std::int64_t>(run.size()) - lineBreaks;
    out.nonSpaceCharacters += static_cast<std::int64_t>(run.size()) - spaces;
    Emit(run.data(), run.size(), false, out);
}

void Tokeniser::IcuRun(std::string_view run, Tokens& out) {
    if (run.empty()) return;
    decoded_.clear();
    // unitOffsets_ maps each decoded unit to the byte it came from, so a span covers all bytes of
    // a character reference.
    if (recordSpans_) {
        unitOffsets_.clear();
        DecodeWithReferences(run, decoded_, &unitOffsets_);
        runBase_ = spanBase_ + static_cast<std::uint32_t>(run.data() - segmentStart_);
        runUnitOffsets_ = &unitOffsets_;
        runBytes_ = static_cast<std::uint32_t>(run.size());
    } else {
        DecodeWithReferences(run, decoded_);
    }
    TokeniseUnicode(decoded_, out);
    // Reset so that a later direct TokeniseUnicode call reports spans in UTF-16 units.
    runUnitOffsets_ = nullptr;
}

// Counts code points, so a surrogate pair is one character; CR and LF count as neither characters
// nor non-space.
void Tokeniser::TokeniseUnicode(std::u16string_view text, Tokens& out) {
    pieces_.clear();
    breaks_.clear();
    for (std::size_t i = 0; i < text.size();) {
        UChar32 cp = 0;
        U16_NEXT(text.data(), i, text.size(), cp);
        if (cp == u'\r' || cp == u'\n') continue;
        ++out.characters;
        if (!u_isUWhiteSpace(cp)) ++out.nonSpaceCharacters;
    }
    IcuPieces(text);
    Emit(text.data(), text.size(), true, out);
}

void Tokeniser::FastPieces(std::string_view s, std::int64_t& lineBreaks, std::int64_t& spaces) {
    const ByteTable& table = Bytes();
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const auto byte = static_cast<unsigned char>(s[i]);
        const std::uint8_t kind = table.kind[byte];
        if ((kind & (kLetter | kDigit)) != 0) {
            Piece piece;
            piece.start = static_cast<std::uint32_t>(i);
            piece.firstIsLetter = (kind & kLetter) != 0;
            // seen collects the kinds of all bytes in the piece, to learn whether any was a
            // letter.
            std::uint8_t seen = 0;
            std::uint8_t last = kind;
            while (i < n) {
                last = table.kind[static_cast<unsigned char>(s[i])];
                if ((last & (kLetter | kDigit)) == 0) break;
                seen |= last;
                ++i;
            }
            // Re-read the piece's last byte, since last now holds the byte that ended the piece,
            // or is stale at the run's end.
            last = table.kind[static_cast<unsigned char>(s[i - 1])];
            piece.end = static_cast<std::uint32_t>(i);
            piece.hasLetter = (seen & kLetter) != 0;
            piece.lastIsLetter = (last & kLetter) != 0;
            pieces_.push_back(piece);
            continue;
        }
        spaces += (kind & kSpace) != 0;
        if ((kind & kLineBreak) != 0) {
            ++lineBreaks;
            // The break lies just after the line break, so the next word starts a sentence.
            breaks_.push_back(static_cast<std::uint32_t>(i + 1));
        } else {
            const SentenceClass cls = table.sentence[byte];
            if (cls == SentenceClass::ATerm || cls == SentenceClass::STerm) {
                // Only terminators consult the sentence rules; other punctuation never breaks.
                const std::size_t at = BreakAfterTerminator(s, i);
                if (at != std::string_view::npos) breaks_.push_back(static_cast<std::uint32_t>(at));
            }
        }
        ++i;
    }
}

void Tokeniser::IcuPieces(std::u16string_view text) {
    if (!icu_) icu_ = std::make_unique<Icu>();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.data()),
                                    static_cast<int64_t>(text.size()), &status);
    icu_->sentences->setText(utext, status);
    icu_->words->setText(utext, status);
    utext_close(utext);  // the iterators keep their own shallow clones
    // status passes through both setText calls, so one check covers both.
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot break a text");

    const auto n = static_cast<int32_t>(text.size());
    for (int32_t at = icu_->sentences->first(); at != icu::BreakIterator::DONE;
         at = icu_->sentences->next()) {
        // Breaks at 0 and at the text's end are the text's own edges; the end of a run is carried
        // through sentenceEnded_ instead.
        if (at > 0 && at < n) breaks_.push_back(static_cast<std::uint32_t>(at));
    }

    // Each ICU word segment is scanned by the rules below, so it may give several pieces or none,
    // such as for spaces or punctuation.
    int32_t start = icu_->words->first();
    for (int32_t end = icu_->words->next(); end != icu::BreakIterator::DONE;
         start = end, end = icu_->words->next()) {
        int32_t i = start;
        while (i < end) {
            UChar32 cp = 0;
            int32_t next = i;
            // Reading stops at end, so no piece crosses an ICU word boundary.
            U16_NEXT(text.data(), next, end, cp);
            if (!IsWordStart(cp)) {
                i = next;
                continue;
            }
            Piece piece;
            piece.start = static_cast<std::uint32_t>(i);
            piece.firstIsLetter = u_isUAlphabetic(cp);
            piece.hasLetter = piece.firstIsLetter;
            piece.lastIsLetter = piece.firstIsLetter;
            i = next;
            while (i < end) {
                UChar32 c = 0;
                next = i;
                U16_NEXT(text.data(), next, end, c);
                if (IsWordStart(c)) {
                    const bool letter = u_isUAlphabetic(c);
                    piece.hasLetter |= letter;
                    piece.lastIsLetter = letter;
                } else if (IsInsideMark(c)) {
                    // a mark belongs to the character before it
                } else if (IsApostrophe(c) && piece.lastIsLetter && next < end) {
                    // An apostrophe stays only between letters inside the segment: "д'Артаньян" is
                    // one piece, while a trailing apostrophe ends the piece before it.
                    UChar32 after = 0;
                    int32_t afterEnd = next;
                    U16_NEXT(text.data(), afterEnd, end, after);
                    if (!u_isUAlphabetic(after)) break;
                } else {
                    break;
                }
                i = next;
            }
            piece.end = static_cast<std::uint32_t>(i);
            pieces_.push_back(piece);
        }
    }
}

SourceSpan Tokeniser::SpanOf(const Piece& piece, bool unicode) const {
    if (!unicode) return {runBase_ + piece.start, runBase_ + piece.end};
    if (runUnitOffsets_ == nullptr) return {piece.start, piece.end};  // a UTF-16 text: its units
    const std::vector<std::uint32_t>& offsets = *runUnitOffsets_;
    // The end maps through the first unit after the piece, or the run's byte length when the piece
    // reaches the end. Example: units [2,5) with offsets[5] = 12 give bytes [runBase_ +
    // offsets[2], runBase_ + 12).
    const std::uint32_t end = piece.end < offsets.size() ? offsets[piece.end] : runBytes_;
    return {runBase_ + offsets[piece.start], runBase_ + end};
}

template <typename Unit>
void Tokeniser::Emit(const Unit* text, std::size_t length, bool unicode, Tokens& out) {
    const ByteTable& table = Bytes();
    // Starting from sentenceEnded_ marks the first word of a run that follows a line break or a
    // sentence end.
    bool pending = sentenceEnded_;
    std::uint32_t previousEnd = 0;
    std::size_t nextBreak = 0;
    const auto emit = [&](const Piece& piece) {
        if (!piece.hasLetter) return;  // a number
        while (nextBreak < breaks_.size() && breaks_[nextBreak] <= piece.start) {
            // Breaks are consumed in order up to the word's start; only one after the previous
            // word's end sets pending.
            if (breaks_[nextBreak] > previousEnd) pending = true;
            ++nextBreak;
        }
        TokenisedWord word;
        word.offset = static_cast<std::uint32_t>(out.text.size());
        word.sentenceStart = pending;
        // Bit i set means unit i of the word was ё or Ё before normalisation.
        std::uint64_t yo = 0;
        if (unicode) {
            NormaliseWordInto(
                std::u16string_view(reinterpret_cast<const char16_t*>(text) + piece.start,
                                    piece.end - piece.start),
                scratch_, yo);
            out.text += scratch_;
        } else {
            // One byte is one unit: the word's room at once, then unit by unit.
            const std::uint32_t length = piece.end - piece.start;
            out.text.resize(word.offset + length);
            char16_t* to = out.text.data() + word.offset;
            const auto* from = reinterpret_cast<const unsigned char*>(text) + piece.start;
            // Only the first 64 units fit the mask. (byte | 0x10) == 0xB8 holds for both 0xB8 and
            // 0xA8.
            for (std::uint32_t i = 0; i < length; ++i) {
                const unsigned char byte = from[i];
                to[i] = table.normalised[byte];
                // ё and Ё in windows-1251 (0xB8, 0xA8)
                if ((byte | 0x10) == 0xB8 && i < 64) yo |= std::uint64_t{1} << i;
            }
        }
        // Recorded under the word's index before the word itself is pushed.
        if (yo != 0) out.spellings.push_back({static_cast<std::uint32_t>(out.words.size()), yo});
        // Measured after appending, since normalisation may change the word's length.
        word.length = static_cast<std::uint32_t>(out.text.size() - word.offset);
        out.words.push_back(word);
        if (recordSpans_) out.spans.push_back(SpanOf(piece, unicode));
        pending = false;
        previousEnd = piece.end;
    };

    bool have = false;
    Piece current;
    for (const Piece& piece : pieces_) {
        // A join needs exactly one hyphen unit between the pieces.
        if (have && piece.start == current.end + 1 && IsHyphen(text[current.end])) {
            // A merged number keeps hasLetter false, so "5-го" is dropped as a number in emit.
            if (!current.hasLetter) {  // a number takes its ending: 5-го
                current.end = piece.end;
                current.lastIsLetter = piece.lastIsLetter;
                continue;
            }
            // Only letter-hyphen-letter joins words; "А-5" stays two pieces.
            if (current.lastIsLetter && piece.firstIsLetter) {  // a compound: из-за
                current.end = piece.end;
                current.lastIsLetter = piece.lastIsLetter;
                continue;
            }
        }
        if (have) emit(current);
        current = piece;
        have = true;
    }
    if (have) emit(current);
    // Breaks after the last word set pending for the next run; a break exactly at the run's end is
    // left to the line-break test below.
    for (; nextBreak < breaks_.size(); ++nextBreak) {
        if (breaks_[nextBreak] > previousEnd && breaks_[nextBreak] < length) pending = true;
    }
    // A run ending in a line break always ends a sentence, for the next run or segment.
    sentenceEnded_ = pending || (length > 0 && IsLineBreak(text[length - 1]));
}

std::size_t SafeCut(std::string_view s, std::size_t from) {
    const ByteTable& table = Bytes();
    // Starting at 2 keeps s[i - 2] in range. Example: "ab cd" from 0 gives 3, the first byte of
    // "cd"; two spaces in a row never match.
    for (std::size_t i = std::max<std::size_t>(from, 2); i < s.size(); ++i) {
        if (s[i - 1] == ' ' && IsAlnum(table, static_cast<unsigned char>(s[i])) &&
            IsAlnum(table, static_cast<unsigned char>(s[i - 2]))) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::size_t FindCut(std::string_view text, std::size_t at, std::size_t least, bool& lineBreak) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* from = begin + std::min(text.size(), at + least);
    // The search window starts at at + least and spans max(least, kSegmentBytes) bytes, clamped to
    // the text's end.
    const char* limit = std::min(end, from + std::max<std::size_t>(least, kSegmentBytes));
    const char* found = std::find_if(from, limit, [](char c) { return IsLineBreak(c); });
    if (found != limit) {
        lineBreak = true;
        // The cut falls just after the line break, so the next piece starts on a new line.
        return static_cast<std::size_t>(found + 1 - begin);
    }
    // With no line break, SafeCut looks inside the window only. When it finds nothing and the
    // window stops before the text's end, the cut falls at limit, even inside a word; when the
    // window reaches the end, npos asks for more text.
    const std::size_t safe = SafeCut(text.substr(0, static_cast<std::size_t>(limit - begin)),
                                     static_cast<std::size_t>(from - begin));
    lineBreak = false;
    if (safe != std::string_view::npos) return safe;
    // A line of that length without a space between words: cut anyway rather
    // than hold it all.
    return limit < end ? static_cast<std::size_t>(limit - begin) : std::string_view::npos;
}

}  // namespace quillmark::semantics::detail
