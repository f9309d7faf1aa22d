/*
 * Builds one shared Lexicon for fuzzing from a rule-based lemmatiser and the built-in function
 * words.
 */
#include "fuzz_lexicon.h"

#include <memory>

#include "semantics/function_words.h"

namespace quillmark::fuzz {
namespace {

class RuleLemmatiser : public semantics::Lemmatiser {
public:
    semantics::LemmaCandidates Lookup(std::u16string_view word) const override {
        semantics::LemmaCandidates out;
        if (word.size() >= 4) {
            out.lemmas.emplace_back(word.substr(0, word.size() - 1));
            if (word.back() == u'и')
                out.lemmas.push_back(std::u16string(word.substr(0, word.size() - 1)) + u'ь');
        }
        // Every word gets its first two UTF-16 units as its stem. A shorter word is its own stem.
        out.stem = word.substr(0, 2);
        return out;
    }
};

}  // namespace

const semantics::Lexicon& FuzzLexicon() {
    // The static is built on the first call, and every later call returns that same instance.
    static const semantics::Lexicon lexicon(std::make_unique<RuleLemmatiser>(),
                                            semantics::detail::BuiltInFunctionWords());
    return lexicon;
}

}  // namespace quillmark::fuzz
