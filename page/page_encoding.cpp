#include "page/page_encoding.h"

#include <array>

#include "text/codepage.h"

namespace quillmark {
namespace {

constexpr std::array<std::string_view, 2> kDeclarations = {"charset=windows-1251", "charset=utf-8"};

std::string_view DeclarationOf(PageEncoding encoding) {
    return kDeclarations[encoding == PageEncoding::Utf8 ? 1 : 0];
}

}  // namespace

Text DeclarePageCharset(std::string_view pageText, PageEncoding encoding) {
    Text text(pageText);
    std::size_t first = Text::npos;
    std::string_view found;
    for (const std::string_view declaration : kDeclarations) {
        const std::size_t at = text.find(declaration);
        if (at < first) {
            first = at;
            found = declaration;
        }
    }
    if (first != Text::npos) text.replace(first, found.size(), DeclarationOf(encoding));
    return text;
}

std::string PageBytes(std::string_view pageText, PageEncoding encoding) {
    if (encoding == PageEncoding::Windows1251) return std::string(pageText);
    return Cp1251ToUtf8(DeclarePageCharset(pageText, PageEncoding::Utf8));
}

}  // namespace quillmark
