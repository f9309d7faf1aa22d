// Placeholders that keep the library linkable while the real parts are written.
#include <algorithm>

#include "semantics/semantic_analysis.h"

namespace quillmark::semantics {
// Function words are kept sorted so that IsFunctionWord can use a binary search.
Lexicon::Lexicon(std::unique_ptr<Lemmatizer> lemmatizer, std::vector<std::u16string> functionWords)
    : lemmatizer_(std::move(lemmatizer)), functionWords_(std::move(functionWords)) {
    std::sort(functionWords_.begin(), functionWords_.end());
}
std::shared_ptr<Lexicon> Lexicon::LoadInstalled() {
    // The installed lemmatiser comes with an empty list of function words; AddFunctionWords fills
    // it later.
    return std::make_shared<Lexicon>(Lemmatizer::OpenInstalled(), std::vector<std::u16string>{});
}
void Lexicon::AddFunctionWords(std::span<const std::u16string> words) {
    // Appending and then sorting the whole list again keeps the order IsFunctionWord relies on.
    // Duplicates stay in the list but do no harm to the search.
    functionWords_.insert(functionWords_.end(), words.begin(), words.end());
    std::sort(functionWords_.begin(), functionWords_.end());
}
void Lexicon::AddFunctionWordsFromFile(const std::string&) {}
bool Lexicon::IsFunctionWord(std::u16string_view word) const {
    // The comparison is exact, so the caller must pass the word in the same form as the stored
    // list.
    return std::binary_search(functionWords_.begin(), functionWords_.end(), word);
}

struct TextAnalysis::Data {};
TextAnalysis::TextAnalysis() : data_(std::make_shared<Data>()) {}
TextAnalysis::TextAnalysis(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
TextMetrics TextAnalysis::Metrics() const { return {}; }
std::vector<CoreRow> TextAnalysis::Core(const CoreOptions&) const { return {}; }
std::vector<PhraseRow> TextAnalysis::Phrases(int, const CoreOptions&) const { return {}; }
std::vector<DensityRow> TextAnalysis::Density(std::span<const std::string>) const { return {}; }
std::vector<std::string> SplitKeywords(std::string_view) { return {}; }

TextAnalysis AnalyseText(std::string_view, const Lexicon&, std::stop_token, const AnalysisProgress&) {
    return {};
}
struct TextAnalyser::State {};
TextAnalyser::TextAnalyser(const Lexicon&) : state_(std::make_unique<State>()) {}
TextAnalyser::~TextAnalyser() = default;
void TextAnalyser::Feed(std::string_view) {}
TextAnalysis TextAnalyser::Finish() { return {}; }

}  // namespace quillmark::semantics
