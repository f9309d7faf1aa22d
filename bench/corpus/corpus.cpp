/*
 * Produces repeatable windows-1251 test corpora: plain prose with wrapped lines, or HTML pages
 * with tags, tables, scripts and one long unbroken line, cut to exactly the requested byte count.
 * A seed drives two xoshiro streams. One builds a per-seed vocabulary of distinct made-up words
 * once per process. The other draws words by Zipf rank and decides punctuation, markup and
 * wrapping. Generator collects output in a buffer and hands it to the caller's sink in pieces of
 * about a mebibyte, so a corpus is held whole only when MakeCorpus gathers it, while ParseSize and
 * the kind-name functions turn command-line words into options.
 */
#include "bench/corpus/corpus.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace quillmark::bench {
namespace {

// xoshiro256** seeded through splitmix64: fast, and the same on every machine,
// unlike the standard library's distributions.
class Random {
public:
    // Each of the four state words is the splitmix64 output of the seed advanced by one more step
    // of 0x9E3779B97F4A7C15, so the whole state follows from the seed alone.
    explicit Random(std::uint64_t seed) {
        for (auto& word : state_) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        // The xoshiro256** output comes from the second state word before the state moves on; the
        // shifts, XORs and rotation after it are the generator's fixed update.
        const std::uint64_t result = Rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotate(state_[3], 45);
        return result;
    }

    // Uniform in [0, bound).
    std::uint32_t Below(std::uint32_t bound) {
        // Multiplies the top 32 bits by bound and keeps the high half, mapping [0, 2^32) onto [0,
        // bound) without division: for bound 6, a top half of 0x80000000 gives 3.
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }
    std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
        // Both ends are included: Between(3, 20) calls Below(18) and yields 3..20.
        return low + Below(high - low + 1);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Unit is below 1 by construction, so Chance(1) is always true and Chance(0) never is.
    bool Chance(double probability) { return Unit() < probability; }

private:
    static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> state_{};
};

// Lower-case Cyrillic letters in windows-1251: 0xE0 + index in а..я.
constexpr std::string_view kVowels = "\xE0\xE5\xE8\xEE\xF3\xFB\xFD\xFE\xFF";  // аеиоуыэюя
constexpr std::string_view kConsonants =
    "\xE1\xE2\xE3\xE4\xE6\xE7\xEA\xEB\xEC\xED\xEF\xF0\xF1\xF2\xF4\xF5\xF6\xF7\xF8\xF9";
constexpr std::string_view kEndings = "\xE9\xFC";  // й, ь
constexpr char kLowerYo = '\xB8';
constexpr std::string_view kLatinVowels = "aeiou";
constexpr std::string_view kLatinConsonants = "bcdfghklmnprstvz";

char Upper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Lower-case Cyrillic 0xE0..0xFF maps to 0xC0..0xDF by subtracting 0x20; ё lies outside that
    // block and is mapped on its own; any other byte is returned unchanged.
    if (byte >= 0xE0) return static_cast<char>(byte - 0x20);
    if (c == kLowerYo) return '\xA8';
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

// The count of distinct words in each vocabulary, and so the number of Zipf ranks.
constexpr std::size_t kVocabularySize = 300000;
constexpr double kZipfExponent = 1.0;

// Frequent words are short; rare ones are longer, as in natural language.
Text MakeWord(Random& random, std::size_t rank) {
    // Latin words appear only past rank 200, one time in a hundred, and never get й/ь, ё or the
    // hyphenated suffix.
    const bool latin = rank > 200 && random.Chance(0.01);
    const std::string_view vowels = latin ? kLatinVowels : kVowels;
    const std::string_view consonants = latin ? kLatinConsonants : kConsonants;
    const auto pick = [&random](std::string_view letters) {
        return letters[random.Below(static_cast<std::uint32_t>(letters.size()))];
    };
    // Syllables grow with the logarithm of the rank: rank 0 gets 1 + floor(log2(2) / 4) = 1, plus
    // 0 or 1; rank 299999 gets 1 + floor(18.19 / 4) = 5, plus 0 or 1.
    const int syllables = 1 + static_cast<int>(std::log2(static_cast<double>(rank) + 2) / 4) +
                          static_cast<int>(random.Below(2));
    Text word;
    // The eight most frequent ranks always open with a vowel; any other word does so one time in
    // ten.
    if (rank < 8 || random.Chance(0.1)) word += pick(vowels);
    for (int s = 0; s < syllables; ++s) {
        word += pick(consonants);
        word += pick(vowels);
        if (random.Chance(0.15)) word += pick(consonants);
    }
    if (!latin && random.Chance(0.08)) word += pick(kEndings);
    if (!latin && random.Chance(0.01)) {
        // Only the first е becomes ё; a word without е is left as it is.
        const std::size_t e = word.find('\xE5');
        if (e != Text::npos) word[e] = kLowerYo;
    }
    if (!latin && rank > 1000 && random.Chance(0.005)) word += "-\xF2\xEE";  // "-то"
    return word;
}

// Draws vocabulary ranks from a Zipf distribution in constant time (Vose's
// alias method).
class ZipfVocabulary {
public:
    // A rank whose word was already made is retried with fresh draws, so the vocabulary ends with
    // kVocabularySize distinct words and rank r is the r-th distinct word made.
    explicit ZipfVocabulary(Random& random) {
        std::unordered_set<Text> seen;
        words_.reserve(kVocabularySize);
        seen.reserve(kVocabularySize * 2);
        while (words_.size() < kVocabularySize) {
            Text word = MakeWord(random, words_.size());
            if (seen.insert(word).second) words_.push_back(std::move(word));
        }
        BuildAliasTable();
    }

    const Text& Draw(Random& random) const {
        const std::uint32_t column = random.Below(static_cast<std::uint32_t>(words_.size()));
        // A uniform column, then a coin weighted by that column's probability, chooses between the
        // column's own word and its alias, so a draw costs two random numbers whatever the
        // vocabulary size.
        return random.Unit() < probability_[column] ? words_[column] : words_[alias_[column]];
    }

private:
    void BuildAliasTable() {
        const std::size_t n = words_.size();
        std::vector<double> weight(n);
        double total = 0;
        for (std::size_t r = 0; r < n; ++r) {
            weight[r] = 1.0 / std::pow(static_cast<double>(r + 1), kZipfExponent);
            total += weight[r];
        }
        // Scales the weights to sum to n, so 1 is the average column height: for n = 3 the weights
        // 1, 1/2, 1/3 become about 1.636, 0.818, 0.545.
        for (double& w : weight) w = w * static_cast<double>(n) / total;
        probability_.assign(n, 1.0);
        alias_.resize(n);
        std::vector<std::uint32_t> small;
        std::vector<std::uint32_t> large;
        for (std::uint32_t r = 0; r < n; ++r) (weight[r] < 1.0 ? small : large).push_back(r);
        // Each short column is filled up from a tall one, which loses what it gave and stays at
        // the back of large until it falls below 1. In the n = 3 example, column 2 keeps 0.545
        // with alias 0, column 1 keeps 0.818 with alias 0, and column 0 is left at about 1.0, so
        // rank 0 comes out with probability (1 + 0.455 + 0.182) / 3 ≈ 0.545.
        while (!small.empty() && !large.empty()) {
            const std::uint32_t low = small.back();
            small.pop_back();
            const std::uint32_t high = large.back();
            probability_[low] = weight[low];
            alias_[low] = high;
            weight[high] -= 1.0 - weight[low];
            if (weight[high] < 1.0) {
                large.pop_back();
                small.push_back(high);
            }
        }
        // Columns left over by rounding keep probability 1 and alias themselves, so they always
        // yield their own word.
        for (const std::uint32_t r : small) alias_[r] = r;
        for (const std::uint32_t r : large) alias_[r] = r;
    }

    std::vector<Text> words_;
    std::vector<double> probability_;
    std::vector<std::uint32_t> alias_;
};

// The vocabulary of a seed, made once per process: it takes longer to make
// than a megabyte of text.
const ZipfVocabulary& VocabularyOf(std::uint64_t seed) {
    // Concurrent callers share one vocabulary per seed. The lock covers only finding or building
    // it; afterwards the vocabulary is only read, and its heap address stays fixed.
    static std::mutex guard;
    static std::map<std::uint64_t, std::unique_ptr<ZipfVocabulary>> made;
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<ZipfVocabulary>& vocabulary = made[seed];
    if (!vocabulary) {
        // XORing the seed with a fixed pattern keeps the vocabulary's stream apart from the
        // generator's own Random(options.seed).
        Random random(seed ^ 0x5EED5EED5EED5EEDULL);
        vocabulary = std::make_unique<ZipfVocabulary>(random);
    }
    return *vocabulary;
}

// The buffer goes to the sink each time it holds at least this many bytes (1 MiB).
constexpr std::size_t kPieceSize = 1 << 20;

// Writes tokens of text and markup, wraps lines, and hands out pieces of the
// requested total size.
class Generator {
public:
    // Options and sink are kept by reference, so both must outlive the Generator, as they do in
    // GenerateCorpus. For html-line each line break is written as a space, so that corpus contains
    // no line break at all.
    Generator(const CorpusOptions& options, const std::function<void(std::string_view)>& sink)
        : options_(options),
          sink_(sink),
          random_(options.seed),
          vocabulary_(VocabularyOf(options.seed)),
          lineBreak_(options.kind == CorpusKind::HtmlLine ? " " : "\r\n") {
        buffer_.reserve(kPieceSize + 4096);
    }

    void Run() {
        if (options_.kind == CorpusKind::Text) {
            while (!Full()) TextParagraph();
        } else {
            HtmlHead();
            bool longLineWritten = false;
            while (!Full()) {
                // The long line starts once a third of the requested size is written, and it is
                // written only once.
                if (!longLineWritten && Written() >= options_.size / 3) {
                    HtmlLongLine();
                    longLineWritten = true;
                } else {
                    HtmlBlock();
                }
            }
        }
        Flush();
    }

private:
    std::uint64_t Written() const { return flushed_ + buffer_.size(); }
    bool Full() const { return Written() >= options_.size; }

    void Flush() {
        // Only bytes up to options.size reach the sink and the rest of the buffer is dropped, so
        // Run's output totals exactly options.size; with size 0 the sink is never called.
        const std::uint64_t room = options_.size - flushed_;
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(room, buffer_.size()));
        if (take > 0) sink_(std::string_view(buffer_).substr(0, take));
        flushed_ += take;
        buffer_.clear();
        column_ = 0;
    }

    void Put(std::string_view bytes) {
        buffer_.append(bytes);
        column_ += bytes.size();
        if (buffer_.size() >= kPieceSize) {
            // A flush in mid-line keeps the column, so wrapping still sees the true line length.
            const std::size_t column = column_;
            Flush();
            column_ = column;
        }
    }

    void NewLine() {
        Put(lineBreak_);
        column_ = 0;
    }

    // A space between tokens, or a line break when the line is full.
    void Gap() {
        // Columns count bytes, so the line breaks at the first gap once it holds wrapWidth_ bytes
        // or more; a long token can push it past the width.
        if (wrap_ && column_ >= wrapWidth_) {
            NewLine();
        } else {
            Put(" ");
        }
    }

    Text Word(bool capital) {
        Text word = vocabulary_.Draw(random_);
        // About one word in 330 is all capitals; otherwise the first letter is raised at a
        // sentence start and for 2% of other words.
        if (random_.Chance(0.003)) {
            for (char& c : word) c = Upper(c);
        } else if (capital || random_.Chance(0.02)) {
            word[0] = Upper(word[0]);
        }
        return word;
    }

    Text Number() {
        // 40% of numbers are years 1800..2030. The rest are 1..999 with a per cent sign, the -го
        // suffix, or a decimal part 0..99 (not zero-padded), one case in six each, and bare in the
        // other half.
        if (random_.Chance(0.4)) return std::to_string(random_.Between(1800, 2030));
        Text number = std::to_string(random_.Between(1, 999));
        switch (random_.Below(6)) {
            case 0:
                return number + "%";
            case 1:
                return number + "-\xE3\xEE";  // "-го"
            case 2:
                return number + "," + std::to_string(random_.Below(100));
            default:
                return number;
        }
    }

    // One token of running text with the punctuation that may follow it.
    Text Token(bool first) {
        Text token = random_.Chance(0.03) ? Number() : Word(first);
        // Wrappers: 1.5% guillemets, 1% parentheses, 0.5% straight quotes. Trailing marks: 7%
        // comma, 1% semicolon or colon, 1% spaced em dash, which ends up a piece of its own.
        const double quote = random_.Unit();
        if (quote < 0.015) {
            token = "\xAB" + token + "\xBB";  // «...»
        } else if (quote < 0.025) {
            token = "(" + token + ")";
        } else if (quote < 0.03) {
            token = "\"" + token + "\"";
        }
        const double mark = random_.Unit();
        if (mark < 0.07) {
            token += ",";
        } else if (mark < 0.08) {
            token += random_.Chance(0.5) ? ";" : ":";
        } else if (mark < 0.09) {
            token += " \x97";  // a spaced em dash
        }
        return token;
    }

    void Sentence() {
        const std::uint32_t length = random_.Between(3, 20);
        for (std::uint32_t i = 0; i < length; ++i) {
            if (i > 0) Gap();
            Put(Token(i == 0));
        }
        static constexpr std::array<std::string_view, 4> kEnds = {".", "!", "?", "\x85"};
        const double end = random_.Unit();
        // Sentence ends: 85% full stop, 7% exclamation mark, 5% question mark, 3% the last entry.
        Put(kEnds[end < 0.85 ? 0 : end < 0.92 ? 1 : end < 0.97 ? 2 : 3]);
    }

    void TextParagraph() {
        wrap_ = true;
        // Prose lines wrap at 64..75 bytes, chosen per paragraph.
        wrapWidth_ = 64 + random_.Below(12);
        const double opening = random_.Unit();
        if (opening < 0.2) {
            Put("   ");  // an indent: leading spaces make empty words
        } else if (opening < 0.27) {
            Put("\x97 ");  // a line of dialogue
        }
        const std::uint32_t sentences = random_.Between(1, 8);
        for (std::uint32_t s = 0; s < sentences; ++s) {
            if (s > 0) Gap();
            Sentence();
        }
        NewLine();
        // Half the paragraphs are followed by a blank line.
        if (random_.Chance(0.5)) NewLine();
    }

    void HtmlHead() {
        for (std::string_view line :
             {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "<html>",
              "<head>",
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
              "<style type=\"text/css\">", "  p.text { margin: 0 0 1em 0; }",
              "  a:hover { color: red; }", "</style>", "</head>",
              "<body bgcolor=\"#FFFFFF\" text=\"#000000\">"}) {
            Put(line);
            NewLine();
        }
    }

    // A link, with its opening tag over two lines now and then.
    void Link() {
        Put("<a");
        // A break inside the tag happens only while wrapping is on, so links on the long line stay
        // on it.
        if (wrap_ && random_.Chance(0.2)) {
            NewLine();
            Put("   ");
        } else {
            Put(" ");
        }
        Put("href=\"page" + std::to_string(random_.Below(1000)) + ".htm\">");
        Put(Word(false));
        Put("</a>");
    }

    void InlineToken(bool first) {
        // Inline tokens: 3% link, 3% bold, 2% italic, 1% &nbsp;, 0.5% <br>, the remaining 90.5% a
        // plain token.
        const double kind = random_.Unit();
        if (kind < 0.03) {
            Link();
        } else if (kind < 0.06) {
            Put("<b>" + Token(first) + "</b>");
        } else if (kind < 0.08) {
            Put("<i>" + Token(first) + "</i>");
        } else if (kind < 0.09) {
            Put("&nbsp;");
        } else if (kind < 0.095) {
            Put("<br>");
        } else {
            Put(Token(first));
        }
    }

    void HtmlParagraph() {
        wrap_ = true;
        wrapWidth_ = 70 + random_.Below(30);
        Put(random_.Chance(0.5) ? "<p class=\"text\">" : "<p>");
        const std::uint32_t words = random_.Between(10, 80);
        for (std::uint32_t i = 0; i < words; ++i) {
            if (i > 0) Gap();
            InlineToken(i == 0);
        }
        Put(".</p>");
        NewLine();
    }

    void HtmlImage() {
        // The image's attributes go on a second, indented line, so a tag spans two lines.
        Put("<img src=\"images/" + std::to_string(random_.Below(500)) + ".jpg\"");
        NewLine();
        Put("     alt=\"" + Word(true) + " " + Word(false) + "\" width=\"" +
            std::to_string(random_.Between(50, 800)) + "\" height=\"" +
            std::to_string(random_.Between(50, 600)) + "\">");
        NewLine();
    }

    void HtmlTable() {
        Put("<table border=\"0\" cellpadding=\"2\">");
        NewLine();
        const std::uint32_t rows = random_.Between(2, 12);
        for (std::uint32_t r = 0; r < rows; ++r) {
            Put("<tr><td>" + Word(true) + "</td><td align=\"right\">" +
                std::to_string(random_.Below(100000)) + "</td><td>" + Word(false) + " " +
                Word(false) + "</td></tr>");
            NewLine();
        }
        Put("</table>");
        NewLine();
    }

    void HtmlScript() {
        for (std::string_view line :
             {"<script type=\"text/javascript\">", "<!--",
              "for (var i = 0; i < 10; i++) { if (a > b) x(i); }", "// -->", "</script>"}) {
            Put(line);
            NewLine();
        }
    }

    void HtmlBlock() {
        // Block shares: 75% paragraph, 8% image, 7% table, 5% comment, 2% script (only for html;
        // in html-line that turn writes nothing), 3% heading.
        const double kind = random_.Unit();
        if (kind < 0.75) {
            HtmlParagraph();
        } else if (kind < 0.83) {
            HtmlImage();
        } else if (kind < 0.9) {
            HtmlTable();
        } else if (kind < 0.95) {
            Put("<!-- " + Word(false) + " " + Word(false) + " -->");
            NewLine();
        } else if (kind < 0.97) {
            // A script's comparisons are stray '<' and '>'. On one single line
            // the first stray '>' would end all stripping, leaving little to measure.
            if (options_.kind == CorpusKind::Html) HtmlScript();
        } else {
            Put("<h2 align=\"center\">" + Word(true) + " " + Word(false) + "</h2>");
            NewLine();
        }
    }

    // A block of markup with no line break, as minifiers and editors leave it.
    void HtmlLongLine() {
        wrap_ = false;
        // For a 12 MiB corpus the long line starts after 4 MiB and runs 3 MiB; it is at least 1024
        // bytes unless the corpus fills first.
        const std::uint64_t target = Written() + std::max<std::uint64_t>(options_.size / 4, 1024);
        while (Written() < target && !Full()) {
            Put("<div class=\"c" + std::to_string(random_.Below(20)) + "\"><span>");
            const std::uint32_t words = random_.Between(3, 30);
            for (std::uint32_t i = 0; i < words; ++i) {
                // A plain space, not Gap, so no line break appears within the block.
                if (i > 0) Put(" ");
                InlineToken(i == 0);
            }
            Put("</span></div>");
        }
        NewLine();
    }

    const CorpusOptions& options_;
    const std::function<void(std::string_view)>& sink_;
    Random random_;
    const ZipfVocabulary& vocabulary_;
    const std::string_view lineBreak_;
    Text buffer_;
    std::uint64_t flushed_ = 0;
    std::size_t column_ = 0;
    bool wrap_ = true;
    std::size_t wrapWidth_ = 72;
};

}  // namespace

std::optional<CorpusKind> ParseCorpusKind(std::string_view name) {
    if (name == "text") return CorpusKind::Text;
    if (name == "html") return CorpusKind::Html;
    if (name == "html-line") return CorpusKind::HtmlLine;
    return std::nullopt;
}

std::string_view CorpusKindName(CorpusKind kind) {
    switch (kind) {
        case CorpusKind::Text:
            return "text";
        case CorpusKind::Html:
            return "html";
        case CorpusKind::HtmlLine:
            return "html-line";
    }
    // Reached only for a value that is none of the enumerators.
    return "text";
}

void GenerateCorpus(const CorpusOptions& options,
                    const std::function<void(std::string_view)>& sink) {
    Generator(options, sink).Run();
}

Text MakeCorpus(const CorpusOptions& options) {
    Text corpus;
    corpus.reserve(static_cast<std::size_t>(options.size));
    // Reserving the full size lets the appended pieces, which total exactly options.size, fit
    // without reallocation.
    GenerateCorpus(options, [&corpus](std::string_view piece) { corpus.append(piece); });
    return corpus;
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // No digits, a leading sign, or a number too large for 64 bits gives nullopt.
    if (error != std::errc() || rest == text.data()) return std::nullopt;
    const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
    int shift = 0;
    // Units are binary and take no 'B': "3M" is 3 × 2^20 = 3145728, while "3MB" or "1.5M" leave an
    // unknown unit and are rejected.
    if (unit == "K" || unit == "k") {
        shift = 10;
    } else if (unit == "M" || unit == "m") {
        shift = 20;
    } else if (unit == "G" || unit == "g") {
        shift = 30;
    } else if (!unit.empty()) {
        return std::nullopt;
    }
    // The value may be at most 2^(63 − shift), so the result stays at or below 2^63: "8589934592G"
    // (2^33) gives 2^63, and one more is rejected.
    if (shift > 0 && value > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
    return value << shift;
}

}  // namespace quillmark::bench
