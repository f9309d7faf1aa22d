#include "semantics/lexicon.h"

#include <algorithm>
#include <future>
#include <mutex>

#include "semantics/function_words.h"
#include "semantics/normaliser.h"
#include "text/codepage.h"
#include "text/encoding.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark::semantics {
namespace {

// Opens the dictionaries on a thread of its own, so that a caller reads and
// splits its text meanwhile; the first look-up waits for them.
class LemmatiserLoadedInBackground : public Lemmatiser {
public:
    LemmatiserLoadedInBackground()
        : loading_(std::async(std::launch::async, &Lemmatiser::OpenInstalled)) {}

    LemmaCandidates Lookup(std::u16string_view word) const override {
        std::call_once(loaded_, [this] { lemmatiser_ = loading_.get(); });
        return lemmatiser_->Lookup(word);
    }

private:
    mutable std::future<std::unique_ptr<Lemmatiser>> loading_;
    mutable std::once_flag loaded_;
    mutable std::unique_ptr<Lemmatiser> lemmatiser_;
};

}  // namespace

Lexicon::Lexicon(std::unique_ptr<Lemmatiser> lemmatiser, std::vector<std::u16string> functionWords)
    : lemmatiser_(std::move(lemmatiser)) {
    AddFunctionWords(functionWords);
}

std::shared_ptr<Lexicon> Lexicon::LoadInstalled() {
    return std::make_shared<Lexicon>(std::make_unique<LemmatiserLoadedInBackground>(),
                                     detail::BuiltInFunctionWords());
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
    const std::vector<std::u16string> words =
        detail::ParseWordList(Cp1251ToUtf16(DecodeText(ReadFileBytes(fileName), false).text));
    AddFunctionWords(words);
}

bool Lexicon::IsFunctionWord(std::u16string_view word) const {
    return std::binary_search(functionWords_.begin(), functionWords_.end(), word);
}

}  // namespace quillmark::semantics
