#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "semantics/lemmatiser.h"
#include "semantics/normaliser.h"

namespace quillmark::semantics::testing {

// A dictionary of a few forms written in UTF-8: form -> lemmas. A form it
// lacks has its first five letters as its stem, as a stemmer would.
class FakeLemmatiser : public Lemmatiser {
public:
    explicit FakeLemmatiser(const std::map<std::string, std::vector<std::string>>& forms) {
        for (const auto& [form, lemmas] : forms) {
            auto& out = forms_[FromUtf8(form)];
            for (const std::string& lemma : lemmas) out.push_back(FromUtf8(lemma));
        }
    }
    LemmaCandidates Lookup(std::u16string_view word) const override {
        ++lookups;
        const auto found = forms_.find(std::u16string(word));
        if (found != forms_.end()) return {.lemmas = found->second, .stem = {}};
        return {.lemmas = {}, .stem = std::u16string(word.substr(0, 5))};
    }
    mutable std::atomic<int> lookups{0};

private:
    std::map<std::u16string, std::vector<std::u16string>> forms_;
};

inline std::vector<std::u16string> Words(std::initializer_list<const char*> utf8) {
    std::vector<std::u16string> out;
    for (const char* word : utf8) out.push_back(FromUtf8(word));
    return out;
}

}  // namespace quillmark::semantics::testing
