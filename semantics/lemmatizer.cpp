// Placeholder chain: every word is its own group until the dictionaries are wired in.
#include "semantics/lemmatizer.h"

namespace quillmark::semantics {
namespace {
class IdentityLemmatizer : public Lemmatizer {
public:
    LemmaCandidates Lookup(std::u16string_view word) const override {
        return {.lemmas = {}, .stem = std::u16string(word)};
    }
};
}  // namespace

std::unique_ptr<Lemmatizer> Lemmatizer::Identity() { return std::make_unique<IdentityLemmatizer>(); }
std::unique_ptr<Lemmatizer> Lemmatizer::OpenInstalled() { return Identity(); }

}  // namespace quillmark::semantics
