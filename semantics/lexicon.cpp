#include "semantics/lexicon.h"

#include <algorithm>

#include "semantics/function_words.h"
#include "semantics/normaliser.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark::semantics {
namespace {

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        if (i + extra >= bytes.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// A word list file as text: UTF-8 (with or without its byte order mark) when
// it is valid UTF-8, else windows-1251, the engine's own code page.
std::u16string DecodeWordList(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    if (IsValidUtf8(bytes)) return FromUtf8(bytes);
    return Cp1251ToUtf16(bytes);
}

}  // namespace

Lexicon::Lexicon(std::unique_ptr<Lemmatizer> lemmatizer, std::vector<std::u16string> functionWords)
    : lemmatizer_(std::move(lemmatizer)) {
    AddFunctionWords(functionWords);
}

std::shared_ptr<Lexicon> Lexicon::LoadInstalled() {
    return std::make_shared<Lexicon>(Lemmatizer::OpenInstalled(), detail::BuiltInFunctionWords());
}

void Lexicon::AddFunctionWords(std::span<const std::u16string> words) {
    for (const std::u16string& word : words) functionWords_.push_back(NormaliseWord(word));
    std::sort(functionWords_.begin(), functionWords_.end());
    functionWords_.erase(std::unique(functionWords_.begin(), functionWords_.end()),
                         functionWords_.end());
}

void Lexicon::AddFunctionWordsFromFile(const std::string& fileName) {
    // Read as every other file is, so that a failure names its reason.
    const std::vector<std::u16string> words =
        detail::ParseWordList(DecodeWordList(ReadFileBytes(fileName)));
    AddFunctionWords(words);
}

bool Lexicon::IsFunctionWord(std::u16string_view word) const {
    return std::binary_search(functionWords_.begin(), functionWords_.end(), word);
}

}  // namespace quillmark::semantics
