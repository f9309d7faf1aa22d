#include "text/cyrillic_guess.h"

#include <array>
#include <cmath>
#include <utility>

#include "text/single_byte.h"

namespace quillmark {
namespace {

#include "text/letter_pairs/letter_pairs.inc"

// Symbols as text/letter_pairs/derive counts them, and one more for anything
// else: a character of no Russian text (box drawing, other alphabets' letters).
constexpr int kSpace = 32;
constexpr int kLatin = 33;
constexpr int kOpeningQuote = 34;
constexpr int kClosingQuote = 35;
constexpr int kDash = 36;
constexpr int kEllipsis = 37;
constexpr int kOtherMark = 38;
constexpr int kJunk = 39;
constexpr int kSymbols = 40;
static_assert(kPairSymbols == kJunk);

// Tuned on the accuracy bench: the junk probability makes one stray symbol
// outweigh a few unlikely letter pairs; the margin keeps windows-1251 texts
// (where x-mac-cyrillic reads all small letters alike) as they are.
constexpr double kUnseenLogProbability = -9.0;
constexpr double kJunkLogProbability = -9.0;
constexpr double kCaseJumpPenalty = 12.0;
constexpr double kWindows1251Margin = 6.0;
// A few letters say little: "ООО" reads as well as "ннн" in KOI8-R. Below this
// many non-ASCII bytes the margin grows, up to kShortTextMargin for one byte,
// so that a short keyword file stays windows-1251 unless another encoding
// reads far better (tuned on bench/encoding/short_windows1251.txt and the
// accuracy bench, whose windows of 60 characters hold 40 such bytes and more).
constexpr double kShortTextMargin = 40.0;
constexpr std::size_t kShortTextBytes = 24;

double Windows1251Margin(std::string_view bytes) {
    std::size_t high = 0;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 && ++high >= kShortTextBytes) {
            return kWindows1251Margin;
        }
    }
    const double missing = static_cast<double>(kShortTextBytes - high) / kShortTextBytes;
    return kWindows1251Margin + (kShortTextMargin - kWindows1251Margin) * missing;
}

constexpr std::pair<char16_t, int> kMarks[] = {
    {u'\u00a0', kSpace},        {u'\u00ab', kOpeningQuote}, {u'\u201e', kOpeningQuote},
    {u'\u00bb', kClosingQuote}, {u'\u201c', kClosingQuote}, {u'\u201d', kClosingQuote},
    {u'\u2018', kClosingQuote}, {u'\u2019', kClosingQuote}, {u'\u2013', kDash},
    {u'\u2014', kDash},         {u'\u2026', kEllipsis},     {u'\u2116', kOtherMark},
    {u'\u00b0', kOtherMark},    {u'\u00a7', kOtherMark},    {u'\u00b7', kOtherMark},
    {u'\u2022', kOtherMark},
};

struct Symbol {
    unsigned char symbol = kJunk;
    bool upper = false;
};

Symbol SymbolOf(char16_t unit) {
    if (unit < 0x80) {
        const bool letter = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
        return {static_cast<unsigned char>(letter ? kLatin : kSpace), false};
    }
    if (unit >= 0x0410 && unit <= 0x042F) return {static_cast<unsigned char>(unit - 0x0410), true};
    if (unit >= 0x0430 && unit <= 0x044F) return {static_cast<unsigned char>(unit - 0x0430), false};
    if (unit == 0x0401) return {5, true};   // Ё
    if (unit == 0x0451) return {5, false};  // ё
    for (const auto& [mark, symbol] : kMarks) {
        if (unit == mark) return {static_cast<unsigned char>(symbol), false};
    }
    return {kJunk, false};
}

struct Model {
    std::array<std::array<float, kSymbols>, kSymbols> logProbability{};
    std::array<std::array<Symbol, 256>, 5> symbols{};
};

Model BuildModel() {
    Model model;
    for (int from = 0; from < kSymbols; ++from) {
        // Junk is followed by what follows a blank.
        const int row = from == kJunk ? kSpace : from;
        double total = 0;
        for (int to = 0; to < kPairSymbols; ++to) total += kPairCounts[row][to];
        for (int to = 0; to < kPairSymbols; ++to) {
            // A pair the prose never shows is taken as rare whatever its row: rows
            // of rare marks hold too few pairs to spread a share over the rest.
            const unsigned count = kPairCounts[row][to];
            model.logProbability[from][to] =
                static_cast<float>(count == 0 ? kUnseenLogProbability : std::log(count / total));
        }
        model.logProbability[from][kJunk] = static_cast<float>(kJunkLogProbability);
    }
    for (const Encoding encoding : SupportedEncodings()) {
        if (!IsSingleByte(encoding)) continue;
        const std::array<char16_t, 256>& table = SingleByteTable(encoding);
        auto& symbols = model.symbols[static_cast<std::size_t>(encoding)];
        for (int byte = 0; byte < 256; ++byte) symbols[byte] = SymbolOf(table[byte]);
    }
    return model;
}

const Model& GetModel() {
    static const Model model = BuildModel();
    return model;
}

}  // namespace

double RussianScore(std::string_view bytes, Encoding encoding) {
    const Model& model = GetModel();
    const auto& symbols = model.symbols[static_cast<std::size_t>(encoding)];
    double score = 0;
    Symbol previous{kSpace, false};
    bool capitalised = false;  // the word began with a capital letter
    for (const char c : bytes) {
        const Symbol current = symbols[static_cast<unsigned char>(c)];
        score += model.logProbability[previous.symbol][current.symbol];
        const bool inWord = previous.symbol < kSpace;
        if (!inWord) capitalised = current.upper;
        if (current.upper && inWord && !previous.upper && !capitalised) {
            score -= kCaseJumpPenalty;
        }
        previous = current;
    }
    return score;
}

Encoding GuessSingleByte(std::string_view bytes) {
    Encoding best = Encoding::Windows1251;
    const double windows1251 = RussianScore(bytes, Encoding::Windows1251);
    double bestScore = windows1251 + Windows1251Margin(bytes);
    for (const Encoding encoding :
         {Encoding::Koi8R, Encoding::Ibm866, Encoding::Iso88595, Encoding::MacCyrillic}) {
        const double score = RussianScore(bytes, encoding);
        if (score > bestScore) {
            best = encoding;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace quillmark
