// How well and how fast the lemmatiser joins word forms: each dictionary alone
// and the chain, on the hand-made table of word families, and the time per
// look-up on dictionary words and on the made-up words of the benchmark corpus.
//
// usage: quillmark-lemma-bench [--details] [FAMILIES_FILE]
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/corpus/corpus.h"
#include "semantics/lemmatiser_sources.h"
#include "semantics/semantic_analysis.h"
#include "text/codepage.h"

namespace qs = quillmark::semantics;

namespace {

// Wraps the UTF-16 text in a read-only ICU string over the caller's buffer, then writes its UTF-8
// form into out.
std::string Utf8(std::u16string_view text) {
    std::string out;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

// Decodes UTF-8 through ICU and copies the resulting UTF-16 buffer into a std::u16string. The
// reinterpret_cast relies on char16_t and ICU's UChar both being 16-bit units.
std::u16string Utf16(std::string_view text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return {reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<std::size_t>(u.length())};
}

// One word form from the table, with the name of the family it belongs to.
struct Form {
    std::u16string word;
    std::string family;
};

// Reads lines of the form family: form form. Empty lines, lines starting with # and lines without
// a colon are skipped. An unreadable file ends the program with exit code 2.
std::vector<Form> ReadFamilies(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(2);
    }
    std::vector<Form> forms;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Everything after the first colon is split on whitespace. Each word becomes a Form whose
        // family is the untrimmed text before the colon.
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) forms.push_back({Utf16(word), line.substr(0, colon)});
    }
    return forms;
}

// The grouping key of every form: the headword of its group when the analysis
// reads a text made of the whole table, each form once on a line of its own,
// so that the bench measures the choice the core makes.
std::vector<std::u16string> GroupKeys(const qs::Lexicon& lexicon, const std::vector<Form>& forms) {
    // The forms are joined in UTF-8 and converted to CP1251 for AnalyseText. HeadwordOf takes and
    // returns UTF-8, so each key goes back to UTF-16 for comparison.
    std::string text;
    for (const auto& form : forms) text += Utf8(form.word) + "\n";
    const qs::TextAnalysis analysis = qs::AnalyseText(quillmark::Utf8ToCp1251(text), lexicon);
    std::vector<std::u16string> keys;
    for (const auto& form : forms) keys.push_back(Utf16(analysis.HeadwordOf(Utf8(form.word))));
    return keys;
}

// Counts over every unordered pair of forms: together when both share a family, joined when both
// share a key, plus the two overlaps that main turns into shares.
struct Quality {
    long together = 0, joinedTogether = 0, joined = 0, joinedWrong = 0;
};

// Visits n * (n - 1) / 2 pairs. Example: forms x and y of family A and z of family B, all keyed k,
// give together = 1, joined = 3, joinedTogether = 1 and joinedWrong = 2.
Quality Measure(const std::vector<Form>& forms, const std::vector<std::u16string>& keys) {
    Quality q;
    for (std::size_t i = 0; i < forms.size(); ++i)
        for (std::size_t j = i + 1; j < forms.size(); ++j) {
            const bool together = forms[i].family == forms[j].family;
            const bool joined = keys[i] == keys[j];
            q.together += together;
            q.joined += joined;
            q.joinedTogether += together && joined;
            q.joinedWrong += joined && !together;
        }
    return q;
}

void ShowDetails(const std::vector<Form>& forms, const std::vector<std::u16string>& keys) {
    std::map<std::string, std::vector<std::size_t>> byFamily;
    // Family names in sorted order, each with the indices of its forms.
    for (std::size_t i = 0; i < forms.size(); ++i) byFamily[forms[i].family].push_back(i);
    for (const auto& [family, members] : byFamily) {
        std::set<std::u16string> distinct;
        for (const std::size_t i : members) distinct.insert(keys[i]);
        // A family whose forms all got one key is not printed. The others are listed as split,
        // with each form's key.
        if (distinct.size() == 1) continue;
        std::cout << "    split " << family << ":";
        for (const std::size_t i : members)
            std::cout << " " << Utf8(forms[i].word) << "=" << Utf8(keys[i]);
        std::cout << "\n";
    }
    std::map<std::u16string, std::set<std::string>> byKey;
    // The reverse view: keys that collect forms of two or more families are printed as mixed.
    for (std::size_t i = 0; i < forms.size(); ++i) byKey[keys[i]].insert(forms[i].family);
    for (const auto& [key, families] : byKey) {
        if (families.size() < 2) continue;
        std::cout << "    mixed " << Utf8(key) << ":";
        for (const auto& family : families) std::cout << " " << family;
        std::cout << "\n";
    }
}

// The best of a few rounds: the machine may be busy with other work.
double MicrosecondsPerLookup(const qs::Lemmatiser& lemmatiser,
                             const std::vector<std::u16string>& words) {
    double best = 0;
    // Three timed rounds; the smallest time per word is kept.
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        for (const auto& word : words) found += lemmatiser.Lookup(word).lemmas.size();
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        // Divides by at least 1, so an empty word list gives 0 rather than a division by zero.
        const double each =
            spent.count() / static_cast<double>(std::max<std::size_t>(words.size(), 1));
        if (round == 0 || each < best) best = each;
        // The test reads the number of lemmas found, so the look-ups have a result the program
        // uses.
        if (found == static_cast<std::size_t>(-1)) std::cout << "";
    }
    return best;
}

// Collects up to limit distinct lowercased letter runs from the text, in order of first
// appearance.
std::vector<std::u16string> DistinctWords(std::u16string_view text, std::size_t limit) {
    std::vector<std::u16string> words;
    std::unordered_set<std::u16string> seen;
    std::u16string word;
    // The loop runs one past the end and reads a space there, so a word at the very end of the
    // text is still flushed.
    for (std::size_t i = 0; i <= text.size() && words.size() < limit; ++i) {
        const char16_t c = i < text.size() ? text[i] : u' ';
        if (u_isalpha(c)) {
            word.push_back(static_cast<char16_t>(u_tolower(c)));
            continue;
        }
        // seen holds the lowered form before NormaliseLemma. Uniqueness is judged on that form,
        // and the normalised word is what goes into the list.
        if (!word.empty() && seen.insert(word).second) {
            qs::NormaliseLemma(word);
            words.push_back(word);
        }
        word.clear();
    }
    return words;
}

// Dictionary words, every one of some thousand in the Hunspell word list.
std::vector<std::u16string> DictionaryWords(std::size_t count) {
    std::ifstream file(qs::HunspellRussianWords);
    std::vector<std::u16string> all;
    std::string line;
    // The first line of a Hunspell word list holds the entry count, so it is read and dropped.
    std::getline(file, line);
    while (std::getline(file, line)) {
        // Each entry is cut at the first slash, tab or space, which drops its affix flags. Only
        // words starting with a lowercase letter are kept.
        std::u16string word = Utf16(line.substr(0, line.find_first_of("/\t ")));
        if (!word.empty() && u_islower(word[0])) {
            qs::NormaliseLemma(word);
            all.push_back(std::move(word));
        }
    }
    std::vector<std::u16string> sample;
    // Takes every step-th word. For example, 150,000 words and a count of 5,000 give a step of 30
    // and 5,000 samples. Fewer words than count give a step of 1 and all the words; an unreadable
    // file gives none.
    const std::size_t step = std::max<std::size_t>(all.size() / count, 1);
    for (std::size_t i = 0; i < all.size(); i += step) sample.push_back(all[i]);
    return sample;
}

// A named lexicon to compare. lexicon is null when a dictionary this configuration needs could not
// be opened.
struct Config {
    std::string name;
    std::unique_ptr<qs::Lexicon> lexicon;  // the lemmatiser alone, no function words
};

std::unique_ptr<qs::Lexicon> LexiconOf(std::unique_ptr<qs::Lemmatiser> lemmatiser) {
    // A missing lemmatiser gives a null lexicon, which main reports as a missing dictionary.
    if (!lemmatiser) return nullptr;
    return std::make_unique<qs::Lexicon>(std::move(lemmatiser), std::vector<std::u16string>{});
}

// Builds a chain from Apertium, then Hunspell, as requested. If any requested source fails to
// open, the whole chain is null rather than a shorter chain. With both flags false, an empty list
// of sources goes to MakeLemmatiserChain.
std::unique_ptr<qs::Lemmatiser> Chain(bool apertium, bool hunspell) {
    std::vector<std::unique_ptr<qs::LemmaSource>> sources;
    if (apertium) {
        auto source = qs::OpenApertium(qs::ApertiumRussianAnalyser);
        if (!source) return nullptr;
        sources.push_back(std::move(source));
    }
    if (hunspell) {
        auto source = qs::OpenHunspell(qs::HunspellRussianAffixes, qs::HunspellRussianWords);
        if (!source) return nullptr;
        sources.push_back(std::move(source));
    }
    return qs::MakeLemmatiserChain(std::move(sources));
}

}  // namespace

int main(int argc, char** argv) {
    bool details = false;
    std::string path = QUILLMARK_WORD_FAMILIES;
    // Any argument other than --details is taken as the families file. When several are given, the
    // last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--details")
            details = true;
        else
            path = argument;
    }
    const std::vector<Form> forms = ReadFamilies(path);
    std::set<std::string> families;
    for (const auto& form : forms) families.insert(form.family);
    std::cout << "word families: " << families.size() << ", forms: " << forms.size() << "\n\n";

    std::vector<Config> configs;
    configs.push_back({"Snowball stem", LexiconOf(Chain(false, false))});
    configs.push_back({"Hunspell, else stem", LexiconOf(Chain(false, true))});
    configs.push_back({"Apertium, else stem", LexiconOf(Chain(true, false))});
    // Only opening the installed chain is timed. The three configurations above are loaded before
    // the clock starts.
    const auto loadStart = std::chrono::steady_clock::now();
    configs.push_back({"chain (installed)", LexiconOf(qs::Lemmatiser::OpenInstalled())});
    const std::chrono::duration<double, std::milli> loadTime =
        std::chrono::steady_clock::now() - loadStart;

    const auto dictionaryWords = DictionaryWords(5000);
    // An 8 MiB generated corpus, with seed 1 and a value-initialised kind, supplies the made-up
    // words.
    const auto corpus = quillmark::bench::MakeCorpus({.size = 8 << 20, .seed = 1, .kind = {}});
    const auto madeUpWords = DistinctWords(quillmark::Cp1251ToUtf16(corpus), 50000);
    std::vector<std::u16string> tableWords;
    for (const auto& form : forms) tableWords.push_back(form.word);

    std::printf("%-22s %8s %8s   %10s %10s %10s\n", "source", "joined", "wrong", "us/table",
                "us/dict", "us/made-up");
    for (const auto& config : configs) {
        if (!config.lexicon) {
            std::printf("%-22s (dictionary missing)\n", config.name.c_str());
            continue;
        }
        const qs::Lemmatiser& lemmatiser = config.lexicon->lemmatiser();
        // Group keys come from a full analysis of the table text. The timings below call Lookup
        // directly on the lemmatiser.
        const auto keys = GroupKeys(*config.lexicon, forms);
        const Quality q = Measure(forms, keys);
        const double joinedShare =
            100.0 * static_cast<double>(q.joinedTogether) / static_cast<double>(q.together);
        // With no joined pairs at all, the wrong share is reported as 0.
        const double wrongShare = q.joined == 0 ? 0
                                                : 100.0 * static_cast<double>(q.joinedWrong) /
                                                      static_cast<double>(q.joined);
        std::printf("%-22s %7.1f%% %7.1f%%   %10.2f %10.2f %10.2f\n", config.name.c_str(),
                    joinedShare, wrongShare, MicrosecondsPerLookup(lemmatiser, tableWords),
                    MicrosecondsPerLookup(lemmatiser, dictionaryWords),
                    MicrosecondsPerLookup(lemmatiser, madeUpWords));
        // Details follow the configuration's row, so each split or mixed list sits under the
        // source that produced it.
        if (details) ShowDetails(forms, keys);
    }
    std::printf(
        "\njoined: pairs of forms of one family that get one group key (target >= 97%%)\n"
        "wrong: pairs with one group key that belong to different families (target <= 1%%)\n"
        "look-ups: %zu table forms, %zu dictionary words, %zu made-up corpus words;"
        " loading the chain: %.0f ms\n",
        tableWords.size(), dictionaryWords.size(), madeUpWords.size(), loadTime.count());
}
