#include "semantics/lexicon.h"

#include <algorithm>

#include "semantics/function_words.h"
#include "semantics/normaliser.h"

namespace quillmark::semantics {

Lexicon::Lexicon(std::unique_ptr<Lemmatiser> lemmatiser, std::vector<std::u16string> functionWords)
    : given_(std::move(lemmatiser)), lemmatiser_(given_.get()) {
    AddFunctionWords(functionWords);
}

Lexicon::Lexicon(LemmatiserOpener open, std::vector<std::u16string> functionWords)
    : opening_(std::move(open)) {
    AddFunctionWords(functionWords);
}

std::shared_ptr<Lexicon> Lexicon::LoadInstalled() {
    // The caller reads and splits its text while the dictionaries open.
    return std::make_shared<Lexicon>(&Lemmatiser::OpenInstalled, detail::BuiltInFunctionWords());
}

bool Lexicon::Ready() const { return given_ != nullptr || opening_.Ready(); }

void Lexicon::WaitUntilReady() const {
    if (given_ != nullptr) return;
    // Once: the job hands out its result to one thread at a time. A failure leaves the flag
    // unset, so every later wait throws it again.
    std::call_once(opened_, [this] { lemmatiser_ = opening_.Get().get(); });
}

const Lemmatiser& Lexicon::lemmatiser() const {
    WaitUntilReady();
    return *lemmatiser_;
}

void Lexicon::AddFunctionWords(std::span<const std::u16string> words) {
    for (const std::u16string& word : words) functionWords_.push_back(NormaliseWord(word));
    std::sort(functionWords_.begin(), functionWords_.end());
    functionWords_.erase(std::unique(functionWords_.begin(), functionWords_.end()),
                         functionWords_.end());
}

void Lexicon::AddFunctionWordsFromFile(const std::string& fileName) {
    // Read and decoded as every other file is, so that a failure names its
    // reason and any encoding the import knows is understood.
    const std::vector<std::u16string> words = detail::ParseWordList(detail::ReadListFile(fileName));
    AddFunctionWords(words);
}

bool Lexicon::IsFunctionWord(std::u16string_view word) const {
    return std::binary_search(functionWords_.begin(), functionWords_.end(), word);
}

}  // namespace quillmark::semantics
