// Adjectives that have become nouns, which neither dictionary lists as nouns.
#include <algorithm>
#include <array>

#include "semantics/lemmatiser_sources.h"

namespace quillmark::semantics {
namespace {

// Nouns the dictionaries know only as forms of an adjective (гостиной:
// гостиный), for the noun is what a text means by them. Words whose adjective
// is as common as the noun (детская, передняя, жаркое) are left out. Sorted.
constexpr std::array<std::u16string_view, 16> Nouns = {
    u"булочная", u"ванная",    u"горничная",   u"гостиная",  u"душевая",      u"запятая",
    u"кладовая", u"мороженое", u"набережная",  u"насекомое", u"операционная", u"пирожное",
    u"прихожая", u"слагаемое", u"учительская", u"шампанское"};
static_assert(std::is_sorted(Nouns.begin(), Nouns.end()));

struct Gender {
    std::array<std::u16string_view, 2> nouns;   // the noun's own endings, hard and soft
    std::array<std::u16string_view, 16> forms;  // its forms' endings, the plural's too
};

// After ж, ш, ч and щ a hard adjective takes some soft endings (прихожей), so
// each form's ending is tried with both of the noun's.
constexpr std::array<Gender, 2> Genders = {{
    {{u"ая", u"яя"},
     {u"ая", u"яя", u"ой", u"ей", u"ую", u"юю", u"ою", u"ею", u"ые", u"ие", u"ых", u"их", u"ым",
      u"им", u"ыми", u"ими"}},
    {{u"ое", u"ее"},
     {u"ое", u"ее", u"ого", u"его", u"ому", u"ему", u"ом", u"ем", u"ые", u"ие", u"ых", u"их", u"ым",
      u"им", u"ыми", u"ими"}},
}};

}  // namespace

std::optional<std::u16string> SubstantivisedNoun(std::u16string_view word) {
    std::u16string noun;
    for (const Gender& gender : Genders) {
        for (const std::u16string_view ending : gender.forms) {
            if (!word.ends_with(ending)) continue;
            for (const std::u16string_view own : gender.nouns) {
                noun.assign(word.substr(0, word.size() - ending.size()));
                noun += own;
                if (std::binary_search(Nouns.begin(), Nouns.end(), std::u16string_view(noun)))
                    return noun;
            }
        }
    }
    return std::nullopt;
}

}  // namespace quillmark::semantics
