// Corrections of a misspelled word. Hunspell's own suggest() takes 30 to 200
// ms a word in the Russian dictionary, most of it in a pass over the whole
// dictionary, and ranks the likely slips of Russian writers low; here the
// candidates are made by the common slips, cheapest first, and each is put to
// the dictionary, whose quick reading turns most of them down at once.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "semantics/normaliser.h"
#include "semantics/spelling.h"
#include "semantics/spelling_words.h"

namespace quillmark::semantics {
namespace {

// Words longer than this get no suggestions: they are rarely words.
constexpr std::size_t kLongestSuggested = 40;
// Two confusable letters at once are tried in words up to this length.
constexpr std::size_t kLongestForTwoSlips = 16;

constexpr std::u16string_view kRussianLetters = u"абвгдежзийклмнопрстуфхцчшщъыьэюя";
constexpr std::u16string_view kEnglishLetters = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kRussianConsonants = u"бвгджзйклмнпрстфхцчшщ";
constexpr std::u16string_view kEnglishConsonants = u"bcdfghjklmnpqrstvwxz";

// Letters Russian writers confuse: unstressed vowels, voiced and voiceless
// consonants, the signs.
// (о and е after ж, ш, щ, ч, ц: жолтый, ещо).
constexpr std::array<std::u16string_view, 17> kRussianConfusable = {
    u"ао", u"еи", u"ея", u"ия", u"иы", u"еэ", u"ую", u"ео", u"сз",
    u"дт", u"бп", u"вф", u"гк", u"жш", u"шщ", u"ьъ", u"цс"};
// Consonants written but not heard before another (лестница, чувствовать, солнце).
constexpr std::u16string_view kSilentConsonants = u"тдвл";

// The keyboard rows, each letter under the key it shares a place with in the
// other layout.
constexpr std::array<std::u16string_view, 3> kRussianRows = {u"йцукенгшщзхъ", u"фывапролджэ",
                                                             u"ячсмитьбю"};
constexpr std::array<std::u16string_view, 3> kEnglishRows = {u"qwertyuiop[]", u"asdfghjkl;'",
                                                             u"zxcvbnm,."};

// The keys around a letter's key: beside it in its row, and the two that touch
// it in the rows above and below (the rows are staggered to the right).
std::u16string KeyNeighbours(char16_t letter, const std::array<std::u16string_view, 3>& rows) {
    std::u16string around;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t at = rows[r].find(letter);
        if (at == std::u16string_view::npos) continue;
        const auto add = [&](std::size_t row, std::ptrdiff_t column) {
            if (column < 0 || static_cast<std::size_t>(column) >= rows[row].size()) return;
            around += rows[row][static_cast<std::size_t>(column)];
        };
        const auto column = static_cast<std::ptrdiff_t>(at);
        add(r, column - 1);
        add(r, column + 1);
        if (r > 0) {
            add(r - 1, column);
            add(r - 1, column + 1);
        }
        if (r + 1 < rows.size()) {
            add(r + 1, column - 1);
            add(r + 1, column);
        }
    }
    return around;
}

// The word typed with the other keyboard layout on; empty when a key gives no letter.
std::u16string OtherLayout(std::u16string_view lower, bool fromLatin) {
    const auto& from = fromLatin ? kEnglishRows : kRussianRows;
    const auto& to = fromLatin ? kRussianRows : kEnglishRows;
    std::u16string out;
    for (const char16_t unit : lower) {
        bool found = false;
        for (std::size_t r = 0; r < from.size() && !found; ++r) {
            const std::size_t at = from[r].find(unit);
            if (at == std::u16string_view::npos || at >= to[r].size()) continue;
            const char16_t letter = to[r][at];
            if (!u_isalpha(letter)) return {};
            out += letter;
            found = true;
        }
        if (!found) return {};
    }
    return out;
}

// Gathers the accepted candidates with the cost of the slip that makes each:
// the cheapest come first, and of equal cost the one found first. A word the
// dictionary knows only with a capital (a name) costs a little more as the
// correction of a word in small letters.
class Candidates {
public:
    Candidates(const SpellingDictionary& dictionary, std::u16string_view written, std::size_t most)
        : dictionary_(dictionary),
          written_(written),
          most_(most),
          capitalised_(detail::IsCapitalised(written)) {}

    // Whether every candidate of this cost or more comes too late to be shown.
    bool Settled(double cost) const {
        std::size_t cheaper = 0;
        for (const Found& found : found_) cheaper += found.cost < cost;
        return cheaper >= most_;
    }

    // Puts a lower-case candidate to the dictionary.
    void Try(const std::u16string& lower, double cost) {
        if (lower.empty() || !tried_.insert(lower).second) return;
        std::u16string accepted = dictionary_.AcceptedSpelling(lower);
        if (accepted.empty()) return;
        if (accepted != lower && !capitalised_) cost += kNamePenalty;
        Add(std::move(accepted), cost);
    }
    // A candidate already known to be a word.
    void Add(std::u16string word, double cost) {
        if (capitalised_) word = detail::Capitalised(word);
        if (word == written_) return;
        for (const Found& have : found_)
            if (have.word == word) return;
        found_.push_back({std::move(word), cost});
    }

    std::vector<std::u16string> Best() {
        std::stable_sort(found_.begin(), found_.end(),
                         [](const Found& a, const Found& b) { return a.cost < b.cost; });
        std::vector<std::u16string> best;
        for (std::size_t i = 0; i < found_.size() && i < most_; ++i)
            best.push_back(std::move(found_[i].word));
        return best;
    }

private:
    static constexpr double kNamePenalty = 0.5;
    struct Found {
        std::u16string word;
        double cost;
    };
    const SpellingDictionary& dictionary_;
    std::u16string_view written_;
    std::size_t most_;
    bool capitalised_;
    std::unordered_set<std::u16string> tried_;
    std::vector<Found> found_;
};

// The costs of the slips.
constexpr double kSameWord = 0;    // another case, ё, the other keyboard layout
constexpr double kCommonSlip = 1;  // see TryCommonSlips
constexpr double kKeySlip = 1.5;   // a key next to the right one
constexpr double kOneEdit = 2;     // any one letter dropped, changed or added
constexpr double kTwoSlips = 2;    // two confusable letters
constexpr double kSplit = 2.5;     // the word split in two

struct Alphabet {
    std::u16string_view letters;
    std::u16string_view consonants;
    const std::array<std::u16string_view, 3>* rows;
    bool russian;
};

// The letters a letter is confused with.
std::u16string ConfusableWith(char16_t letter, bool russian) {
    std::u16string others;
    if (!russian) return others;
    for (const std::u16string_view pair : kRussianConfusable) {
        if (pair[0] == letter) others += pair[1];
        if (pair[1] == letter) others += pair[0];
    }
    return others;
}

bool IsConsonant(const Alphabet& alphabet, char16_t letter) {
    return alphabet.consonants.find(letter) != std::u16string_view::npos;
}

// The common slips of one letter: two letters swapped, a letter doubled or a
// double one single, a confusable letter, ь and ъ dropped or added, a silent
// consonant left out; then a key next to the right one.
void TryCommonSlips(const std::u16string& w, const Alphabet& alphabet, Candidates& out) {
    if (out.Settled(kCommonSlip)) return;
    std::u16string c;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == w[i + 1]) {
            c = w;
            c.erase(i, 1);  // a letter doubled by mistake
        } else {
            c = w;
            std::swap(c[i], c[i + 1]);  // two letters swapped
        }
        out.Try(c, kCommonSlip);
    }
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (alphabet.consonants.find(w[i]) != std::u16string_view::npos &&
            (i + 1 >= w.size() || w[i + 1] != w[i])) {
            c = w;
            c.insert(i, 1, w[i]);  // a double consonant written single
            out.Try(c, kCommonSlip);
        }
        for (const char16_t other : ConfusableWith(w[i], alphabet.russian)) {
            c = w;
            c[i] = other;
            out.Try(c, kCommonSlip);
        }
        if (alphabet.russian && (w[i] == u'ь' || w[i] == u'ъ')) {
            c = w;
            c.erase(i, 1);
            out.Try(c, kCommonSlip);
        }
        if (alphabet.russian && alphabet.consonants.find(w[i]) != std::u16string_view::npos) {
            for (const char16_t sign : {u'ь', u'ъ'}) {
                c = w;
                c.insert(i + 1, 1, sign);
                out.Try(c, kCommonSlip);
            }
        }
        if (alphabet.russian && i > 0 && IsConsonant(alphabet, w[i])) {
            for (const char16_t silent : kSilentConsonants) {
                c = w;
                c.insert(i, 1, silent);
                out.Try(c, kCommonSlip);
            }
        }
    }
    for (std::size_t i = 0; i < w.size(); ++i) {
        for (const char16_t key : KeyNeighbours(w[i], *alphabet.rows)) {
            if (alphabet.letters.find(key) == std::u16string_view::npos) continue;
            c = w;
            c[i] = key;
            out.Try(c, kKeySlip);
        }
    }
}

// Any one letter dropped, changed or added.
void TryOneEdit(const std::u16string& w, const Alphabet& alphabet, Candidates& out) {
    if (out.Settled(kOneEdit)) return;
    std::u16string c;
    for (std::size_t i = 0; i < w.size(); ++i) {
        c = w;
        c.erase(i, 1);
        out.Try(c, kOneEdit);
    }
    for (std::size_t i = 0; i < w.size(); ++i) {
        for (const char16_t letter : alphabet.letters) {
            if (letter == w[i]) continue;
            c = w;
            c[i] = letter;
            out.Try(c, kOneEdit);
        }
    }
    for (std::size_t i = 0; i <= w.size(); ++i) {
        for (const char16_t letter : alphabet.letters) {
            c = w;
            c.insert(i, 1, letter);
            out.Try(c, kOneEdit);
        }
    }
}

// Two confusable letters at once (малако: молоко).
void TryTwoSlips(const std::u16string& w, const Alphabet& alphabet, Candidates& out) {
    if (w.size() > kLongestForTwoSlips || out.Settled(kTwoSlips)) return;
    std::u16string c;
    for (std::size_t i = 0; i < w.size(); ++i) {
        for (const char16_t first : ConfusableWith(w[i], alphabet.russian)) {
            for (std::size_t j = i + 1; j < w.size(); ++j) {
                for (const char16_t second : ConfusableWith(w[j], alphabet.russian)) {
                    c = w;
                    c[i] = first;
                    c[j] = second;
                    out.Try(c, kTwoSlips);
                }
            }
        }
    }
}

// Two words written as one (незнаю: не знаю).
void TrySplits(const std::u16string& w, const SpellingDictionary& dictionary, Candidates& out) {
    if (out.Settled(kSplit)) return;
    for (std::size_t cut = 1; cut < w.size(); ++cut) {
        const std::u16string left = dictionary.AcceptedSpelling(w.substr(0, cut));
        if (left.empty()) continue;
        const std::u16string right = dictionary.AcceptedSpelling(w.substr(cut));
        if (!right.empty()) out.Add(left + u' ' + right, kSplit);
    }
}

}  // namespace

std::vector<std::u16string> Speller::Suggest(std::u16string_view written, std::size_t most) const {
    const detail::WrittenWord word = detail::ReadWrittenWord(written);
    if (most == 0 || word.letters == 0 || word.hasDigit || word.otherScript || word.mixed ||
        word.clean.size() > kLongestSuggested)
        return {};
    const bool latin = word.latin > 0;
    const SpellingDictionary* own = latin ? english() : russian();
    const SpellingDictionary* other = latin ? russian() : english();
    const std::u16string lower = NormaliseWord(word.clean);

    std::vector<std::u16string> found;
    // Typed with the wrong layout on: the likeliest by far when it is a word.
    if (other != nullptr) {
        const std::u16string switched = OtherLayout(lower, latin);
        if (!switched.empty()) {
            std::u16string accepted = other->AcceptedSpelling(switched);
            if (!accepted.empty()) {
                if (detail::IsCapitalised(written)) accepted = detail::Capitalised(accepted);
                found.push_back(std::move(accepted));
            }
        }
    }
    if (own == nullptr) return found;
    Candidates out(*own, written, most);
    for (std::u16string& word : found) out.Add(std::move(word), kSameWord);

    // The word itself in another case or with ё.
    out.Try(lower, kSameWord);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower[i] != u'е') continue;
        std::u16string yo = lower;
        yo[i] = u'ё';
        out.Try(yo, kSameWord);
    }
    const Alphabet alphabet =
        latin ? Alphabet{kEnglishLetters, kEnglishConsonants, &kEnglishRows, false}
              : Alphabet{kRussianLetters, kRussianConsonants, &kRussianRows, true};
    TryCommonSlips(lower, alphabet, out);
    TryTwoSlips(lower, alphabet, out);
    TryOneEdit(lower, alphabet, out);
    TrySplits(lower, *own, out);
    return out.Best();
}

}  // namespace quillmark::semantics
