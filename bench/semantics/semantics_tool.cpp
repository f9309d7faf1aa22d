// Times the semantic analysis of one text step by step and prints its peak
// memory: quillmark-semantics-bench [--identity] FILE
// (--identity: no dictionaries, every word its own group). A text to try:
// quillmark-corpus --size 100M --seed 1 --kind text > corpus.txt

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "semantics/semantic_analysis.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::semantics;
    bool identity = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--identity") == 0) {
            identity = true;
        } else {
            file = argv[i];
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: quillmark-semantics-bench [--identity] FILE\n");
        return 2;
    }
    auto start = Clock::now();
    const std::shared_ptr<Lexicon> lexicon =
        identity ? std::make_shared<Lexicon>(Lemmatizer::Identity(), std::vector<std::u16string>{})
                 : Lexicon::LoadInstalled();
    std::printf("lexicon      %8.3f s\n", Seconds(start));

    start = Clock::now();
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("read         %8.3f s  %zu bytes\n", Seconds(start), text.size());

    start = Clock::now();
    const TextAnalysis analysis = AnalyseText(text, *lexicon);
    std::printf("analyse      %8.3f s  %.1f MB/s\n", Seconds(start),
                static_cast<double>(text.size()) / 1e6 / Seconds(start));
    const TextMetrics m = analysis.Metrics();
    std::printf("  words %lld, distinct %lld, lemmas %lld, function %lld\n",
                static_cast<long long>(m.words), static_cast<long long>(m.distinctWords),
                static_cast<long long>(m.distinctLemmas), static_cast<long long>(m.functionWords));

    start = Clock::now();
    const std::vector<CoreRow> core = analysis.Core({});
    std::printf("core         %8.3f s  %zu rows\n", Seconds(start), core.size());
    start = Clock::now();
    const std::vector<CoreRow> forms = analysis.Core({.groupForms = false});
    std::printf("core forms   %8.3f s  %zu rows\n", Seconds(start), forms.size());
    start = Clock::now();
    const std::vector<PhraseRow> phrases = analysis.Phrases(2, {});
    std::printf("phrases 2    %8.3f s  %zu rows\n", Seconds(start), phrases.size());
    start = Clock::now();
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < core.size() && i < 10; ++i) keywords.push_back(core[i].headword);
    if (!phrases.empty()) keywords.push_back(phrases.front().phrase);
    const std::vector<DensityRow> density = analysis.Density(keywords);
    std::printf("density      %8.3f s  %zu keywords\n", Seconds(start), density.size());
    std::printf("peak memory  %8.1f MB (file %.1f MB)\n",
                static_cast<double>(PeakKilobytes()) / 1024,
                static_cast<double>(text.size()) / 1048576);
    return 0;
}
