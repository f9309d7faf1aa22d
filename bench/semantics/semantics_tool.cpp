// Times the semantic analysis of one text step by step and prints its peak
// memory: quillmark-semantics-bench [--identity] [--feed] FILE
// (--identity: no dictionaries, every word its own group; --feed: the file
// read in parts of a megabyte and fed to a TextAnalyser, as the command line
// tool does, instead of read whole and analysed at once). A text to try:
// quillmark-corpus --size 100M --seed 1 --kind text > corpus.txt

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/common/step_timer.h"
#include "semantics/semantic_analysis.h"

using quillmark::bench::PeakKilobytes;
using quillmark::bench::Step;

int main(int argc, char** argv) {
    using namespace quillmark::semantics;
    bool identity = false;
    bool feed = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--identity") == 0) {
            identity = true;
        } else if (std::strcmp(argv[i], "--feed") == 0) {
            feed = true;
        } else {
            file = argv[i];
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: quillmark-semantics-bench [--identity] [--feed] FILE\n");
        return 2;
    }
    Step step;
    const std::shared_ptr<Lexicon> lexicon =
        identity ? std::make_shared<Lexicon>(Lemmatiser::Identity(), std::vector<std::u16string>{})
                 : Lexicon::LoadInstalled();
    // The dictionaries open in the background; one look-up waits for them, so
    // that this step shows their loading time.
    lexicon->lemmatiser().Lookup(u"слово");
    step.Print("lexicon");

    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    TextAnalysis analysis;
    if (feed) {
        TextAnalyser analyser(*lexicon);
        std::string part(std::size_t{1} << 20, '\0');
        while (in.read(part.data(), static_cast<std::streamsize>(part.size())) || in.gcount() > 0) {
            analyser.Feed(std::string_view(part).substr(0, static_cast<std::size_t>(in.gcount())));
        }
        analysis = analyser.Finish();
    } else {
        std::string text(size, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        step.Print("read", std::to_string(text.size()) + " bytes");
        analysis = AnalyseText(text, *lexicon);
    }
    const TextMetrics m = analysis.Metrics();
    step.Print(feed ? "feed" : "analyse", std::to_string(m.words) + " words, " +
                                              std::to_string(m.distinctWords) + " distinct, " +
                                              std::to_string(m.distinctLemmas) + " lemmas");

    const std::vector<CoreRow> core = analysis.Core({});
    step.Print("core", std::to_string(core.size()) + " rows");
    const std::vector<CoreRow> forms = analysis.Core({.groupForms = false});
    step.Print("core forms", std::to_string(forms.size()) + " rows");
    const std::vector<PhraseRow> phrases = analysis.Phrases(2, {});
    step.Print("phrases 2", std::to_string(phrases.size()) + " rows");
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < core.size() && i < 10; ++i) keywords.push_back(core[i].headword);
    if (!phrases.empty()) keywords.push_back(phrases.front().phrase);
    const std::vector<DensityRow> density = analysis.Density(keywords);
    step.Print("density", std::to_string(density.size()) + " keywords");
    std::printf("peak memory  %8.1f MB (file %.1f MB)\n",
                static_cast<double>(PeakKilobytes()) / 1024, static_cast<double>(size) / 1048576);
    return 0;
}
