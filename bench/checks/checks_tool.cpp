// Times the text checks of one file step by step: the dictionaries' loading,
// then each category alone and all together, with the findings' counts and
// the peak memory: quillmark-checks-bench [--no-suggestions] FILE
// (FILE is windows-1251, as quillmark-corpus writes it).

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/common/step_timer.h"
#include "semantics/checks.h"

using quillmark::bench::Step;

int main(int argc, char** argv) {
    using namespace quillmark::semantics;
    bool suggestions = true;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-suggestions") == 0) {
            suggestions = false;
        } else {
            file = argv[i];
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: quillmark-checks-bench [--no-suggestions] FILE\n");
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});

    Step step;
    const auto lexicon = Lexicon::LoadInstalled();
    const auto speller = Speller::LoadInstalled();
    // Both open in the background; a question to each waits for them.
    lexicon->lemmatiser().Lookup(u"слово");
    const bool spelling = speller->HasRussian();
    step.Print("dictionaries", spelling ? "" : "(no Russian dictionary)", 16);
    const Checker checker({.lexicon = lexicon,
                           .speller = speller,
                           .styles = StyleList::BuiltIn(),
                           .userDictionary = {}});
    checker.Check("слово", {});
    step.Print("style lists", {}, 16);

    const TextAnalysis analysis = AnalyseText(text, *lexicon);
    step.Print("analysis", {}, 16);
    CheckOptions options;
    if (!suggestions) options.suggestedWords = 0;
    for (const CheckCategory category : kCheckCategories) {
        CheckOptions one = options;
        one.categories = CategorySet::None().Add(category);
        const std::size_t found = checker.Check(text, analysis, one).size();
        step.Print(std::string(CategoryName(category)), std::to_string(found) + " findings", 16);
    }
    const std::size_t found = checker.Check(text, analysis, options).size();
    step.Print("all", std::to_string(found) + " findings", 16);
    return 0;
}
