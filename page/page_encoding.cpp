/*
 * Names the two charset declarations and rewrites the first one found in a page.
 */
#include "page/page_encoding.h"

#include <array>

namespace quillmark {
namespace {

constexpr std::array<std::string_view, 2> kDeclarations = {"charset=windows-1251", "charset=utf-8"};

}  // namespace

std::string_view CharsetDeclaration(PageEncoding encoding) {
    return kDeclarations[encoding == PageEncoding::Utf8 ? 1 : 0];
}

Text DeclarePageCharset(std::string_view pageText, PageEncoding encoding) {
    Text text(pageText);
    std::size_t first = Text::npos;
    std::string_view found;
    for (const std::string_view declaration : kDeclarations) {
        const std::size_t at = text.find(declaration);
        // The earliest declaration of either kind wins. With "charset=utf-8" at 50 and
        // "charset=windows-1251" at 200, only the one at 50 is replaced. An absent one gives npos
        // and is never earlier.
        if (at < first) {
            first = at;
            found = declaration;
        }
    }
    if (first != Text::npos) text.replace(first, found.size(), CharsetDeclaration(encoding));
    return text;
}

}  // namespace quillmark
