// Hunspell's Russian dictionary. Hunspell takes microseconds to turn down a
// word it does not know, and texts are full of such words (names, new words,
// typing errors), and ten times longer to analyse one it knows; a quick reading
// of the dictionary's own files (hunspell_roots.h) tells which words it cannot
// know and which roots it could give, so that most words never reach Hunspell.
//
// The dictionary lists some forms as words of their own, which its analysis
// hands back as their own lemmas: plurals beside their singular (пчелы beside
// пчела) and the past of verbs whose past is irregular (ушел, ушла, мог). Such
// a root is read as the word it is a form of.
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <hunspell.hxx>

#include <algorithm>
#include <mutex>
#include <string>

#include "semantics/hunspell_instance.h"
#include "semantics/hunspell_roots.h"
#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"
#include "semantics/spelling_words.h"

namespace quillmark::semantics {
namespace {

using detail::RootFinder;

// Abbreviations the dictionary writes in capitals (ЧПУ, ГОСТ) are short.
constexpr std::size_t LongestAbbreviation = 6;

std::u16string AllCapitals(std::u16string_view word) {
    icu::UnicodeString u(false, word.data(), static_cast<int32_t>(word.size()));
    u.toUpper(icu::Locale::getRoot());
    return {reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<std::size_t>(u.length())};
}

// One line of Hunspell's analysis (" st:домыть fl:B"): the root, and the flag
// of the rule that made the form from it (0: the form is the root itself).
struct Analysis {
    std::u16string root;
    char flag = 0;
};

Analysis ParseAnalysis(std::string_view line) {
    Analysis analysis;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string_view field = line.substr(start, end - start);
        if (field.starts_with("st:")) analysis.root = FromUtf8(field.substr(3));
        if (field.starts_with("fl:") && field.size() > 3) analysis.flag = field[3];
        at = end;
    }
    NormaliseLemma(analysis.root);
    return analysis;
}

// Whether a root's flags allow no more than the forms of a past tense (flag
// L), or nothing at all: the shape of the irregular pasts the dictionary lists.
bool OnlyPastForms(std::string_view flags) {
    return std::all_of(flags.begin(), flags.end(), [](char f) { return f == 'L' || f == 'B'; });
}

// A plural noun listed as a root of its own, by its ending and its flags.
bool LooksLikeAPluralRoot(std::u16string_view root, std::string_view flags,
                          const RootFinder& roots) {
    return (root.ends_with(u"ы") || root.ends_with(u"и")) && !flags.empty() &&
           roots.ClassOf(flags.front()) == WordClass::Noun;
}

// Infinitives a past-tense form may come from, most likely first: the verbs of
// going (ушел, ушла: уйти), then by the last consonant of the masculine form
// (мог: мочь, нес: нести, умер: умереть, исчез: исчезнуть).
std::vector<std::u16string> InfinitivesOfPast(std::u16string_view past) {
    std::u16string_view reflexive;
    if (past.ends_with(u"ся") || past.ends_with(u"сь")) {
        reflexive = past.substr(past.size() - 2);
        past.remove_suffix(2);
    }
    std::vector<std::u16string> found;
    const auto add = [&](std::u16string_view stem, std::u16string_view ending) {
        std::u16string infinitive(stem);
        infinitive += ending;
        if (!reflexive.empty()) infinitive += infinitive.ends_with(u"ти") ? u"сь" : u"ся";
        found.push_back(std::move(infinitive));
    };
    for (const std::u16string_view going : {u"шел", u"шла", u"шло", u"шли"}) {
        if (past.ends_with(going) && past.size() > going.size()) {
            add(past.substr(0, past.size() - going.size()), u"йти");
            return found;
        }
    }
    // The feminine, neuter and plural add -ла, -ло, -ли to the masculine.
    std::u16string_view masculine = past;
    for (const std::u16string_view ending : {u"ла", u"ло", u"ли"}) {
        if (masculine.ends_with(ending)) {
            masculine.remove_suffix(2);
            break;
        }
    }
    if (masculine.size() < 2) return found;
    const char16_t last = masculine.back();
    const std::u16string_view before = masculine.substr(0, masculine.size() - 1);
    if (last == u'г' || last == u'к') add(before, u"чь");
    if (last == u'с' || last == u'з') {
        add(masculine, u"ти");
        add(masculine, u"ть");
    }
    if (last == u'р') add(masculine, u"еть");
    if (last == u'г' || last == u'к' || last == u'з' || last == u'б' || last == u'п' ||
        last == u'х')
        add(masculine, u"нуть");
    return found;
}

class HunspellDictionary : public LemmaSource {
public:
    HunspellDictionary(const std::filesystem::path& affixes, const std::filesystem::path& words)
        : hunspell_(affixes, words) {}
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words) {
        return roots_.Load(affixes, words) && hunspell_.get().get_dict_encoding() == "UTF-8";
    }

    std::vector<Reading> Readings(std::u16string_view word) const override;
    std::vector<std::u16string> PossibleLemmas(std::u16string_view word) const override;
    std::string_view Name() const override { return "Hunspell"; }

private:
    Reading ReadingOf(const Analysis& analysis, std::u16string_view spelling) const;
    std::optional<Reading> SingularOf(std::u16string_view plural) const;
    std::optional<Reading> VerbOfPast(std::u16string_view past) const;
    bool MayBeAFormOfAnother(std::u16string_view root) const;
    std::vector<Analysis> Analyse(std::u16string_view spelling) const;
    bool Knows(std::u16string_view spelling) const;

    RootFinder roots_;
    mutable std::mutex mutex_;  // Hunspell keeps working buffers in the object
    detail::HunspellInstance hunspell_;
};

std::vector<Analysis> HunspellDictionary::Analyse(std::u16string_view spelling) const {
    const std::string utf8 = ToUtf8(spelling);
    std::vector<std::string> lines;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lines = hunspell_.get().analyze(utf8);
    }
    std::vector<Analysis> analyses;
    for (const std::string& line : lines) {
        Analysis analysis = ParseAnalysis(line);
        if (!analysis.root.empty()) analyses.push_back(std::move(analysis));
    }
    return analyses;
}

bool HunspellDictionary::Knows(std::u16string_view spelling) const {
    const std::string utf8 = ToUtf8(spelling);
    const std::lock_guard<std::mutex> lock(mutex_);
    return hunspell_.get().spell(utf8);
}

// A root that ends as a plural does and that the dictionary also makes, with
// the same stem, from a noun of its own: that noun (пчелы: пчела). A root of
// another stem is another word (стекло, стечь) and stays.
std::optional<Reading> HunspellDictionary::SingularOf(std::u16string_view plural) const {
    for (const Analysis& analysis : Analyse(plural)) {
        if (analysis.flag == 0 || analysis.root == plural) continue;
        if (roots_.ClassOf(analysis.flag) != WordClass::Noun) continue;
        if (SnowballStem(analysis.root) != SnowballStem(plural)) continue;
        return Reading{.lemma = analysis.root, .wordClass = WordClass::Noun};
    }
    return std::nullopt;
}

std::optional<Reading> HunspellDictionary::VerbOfPast(std::u16string_view past) const {
    for (std::u16string& infinitive : InfinitivesOfPast(past))
        if (Knows(infinitive))
            return Reading{.lemma = std::move(infinitive), .wordClass = WordClass::Verb};
    return std::nullopt;
}

bool HunspellDictionary::MayBeAFormOfAnother(std::u16string_view root) const {
    const auto flags = roots_.FlagsOf(root);
    if (!flags) return false;
    return LooksLikeAPluralRoot(root, *flags, roots_) ||
           (OnlyPastForms(*flags) && !InfinitivesOfPast(root).empty());
}

Reading HunspellDictionary::ReadingOf(const Analysis& analysis,
                                      std::u16string_view spelling) const {
    const std::u16string_view root = analysis.root;
    const auto flags = roots_.FlagsOf(root);
    Reading reading{.lemma = analysis.root,
                    .wordClass = analysis.flag != 0 ? roots_.ClassOf(analysis.flag)
                                                    : roots_.RootClass(root, flags.value_or("")),
                    .imperative = analysis.flag != 0 && roots_.IsImperative(analysis.flag)};
    if (!flags || !MayBeAFormOfAnother(root)) return reading;
    // Names and abbreviations are asked as the dictionary writes them.
    const bool capital = !spelling.empty() && u_isupper(spelling.front());
    const std::u16string asWritten = capital ? detail::Capitalised(root) : std::u16string(root);
    if (LooksLikeAPluralRoot(root, *flags, roots_)) {
        if (auto singular = SingularOf(asWritten)) {
            NormaliseLemma(singular->lemma);
            return *std::move(singular);
        }
    }
    if (OnlyPastForms(*flags)) {
        if (auto verb = VerbOfPast(root)) return *std::move(verb);
    }
    return reading;
}

std::vector<Reading> HunspellDictionary::Readings(std::u16string_view word) const {
    std::vector<Reading> readings;
    if (word.empty()) return readings;
    const auto roots = roots_.PossibleRoots(word);
    if (roots && roots->empty()) return readings;
    // Proper names and abbreviations are written with capitals in the dictionary.
    // Spelling is checked first: it takes a tenth of the time of analyze(). A
    // word the dictionary accepts with only one possible root, reached in only
    // one way, has that one analysis, and needs no analyze() at all.
    std::vector<std::u16string> spellings = {std::u16string(word), detail::Capitalised(word)};
    if (word.size() <= LongestAbbreviation) spellings.push_back(AllCapitals(word));
    std::vector<Analysis> analyses;
    std::u16string_view spelling;
    for (const std::u16string& candidate : spellings) {
        if (!Knows(candidate)) continue;
        spelling = candidate;
        if (roots && roots->size() == 1) {
            analyses.push_back({roots->front().root, roots->front().flag});
            break;
        }
        analyses = Analyse(candidate);
        if (!analyses.empty()) break;
    }
    for (const Analysis& analysis : analyses) {
        Reading reading = ReadingOf(analysis, spelling);
        const auto same = std::find_if(readings.begin(), readings.end(),
                                       [&](const Reading& r) { return r.lemma == reading.lemma; });
        if (same == readings.end())
            readings.push_back(std::move(reading));
        else if (same->imperative && !reading.imperative)
            *same = std::move(reading);
    }
    return readings;
}

std::vector<std::u16string> HunspellDictionary::PossibleLemmas(std::u16string_view word) const {
    const auto roots = roots_.PossibleRoots(word);
    if (!roots) return Lemmas(word);
    std::vector<std::u16string> lemmas;
    for (const RootFinder::PossibleRoot& possible : *roots) {
        // A root read as another word's form gives that word, which only the
        // full look-up finds.
        if (MayBeAFormOfAnother(possible.root)) return Lemmas(word);
        if (std::find(lemmas.begin(), lemmas.end(), possible.root) == lemmas.end())
            lemmas.push_back(possible.root);
    }
    return lemmas;
}

}  // namespace

std::unique_ptr<LemmaSource> OpenHunspell(const std::filesystem::path& affixes,
                                          const std::filesystem::path& words) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(affixes, error) ||
        !std::filesystem::is_regular_file(words, error))
        return nullptr;
    auto source = std::make_unique<HunspellDictionary>(affixes, words);
    if (!source->Load(affixes, words)) return nullptr;
    return source;
}

}  // namespace quillmark::semantics
