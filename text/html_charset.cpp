/*
 * Finds the encoding an HTML head declares by walking its bytes once. DeclaredCharset skips
 * comments, markup declarations and other tags with their attributes, and hands each <meta ...>
 * tag to MetaDeclaration. MetaDeclaration gathers the first charset, http-equiv and content
 * attributes through NextAttribute; CharsetFromContent pulls the label out of a content value, and
 * FromLabel turns any label into an Encoding. Attribute names and values are lower-cased as they
 * are read, so later comparisons against "charset" or "content-type" can be exact. Every helper
 * advances one shared position passed by reference.
 */
#include "text/html_charset.h"

#include <string>

namespace quillmark {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    if (text.size() - pos < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text side is lowered, so `prefix` must be given in lower case, as "<meta" is.
        if (Lower(text[pos + i]) != prefix[i]) return false;
    }
    return true;
}

struct Attribute {
    std::string name;
    std::string value;
};

// Reads the attribute at `pos`, as the pre-scan's "get an attribute" step does;
// nullopt at the end of the tag or of the bytes.
std::optional<Attribute> NextAttribute(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == '/')) ++pos;
    if (pos >= text.size() || text[pos] == '>') return std::nullopt;
    Attribute attribute;
    // The name runs to '=' (not as its first character), a blank, '/' or '>'.
    while (pos < text.size()) {
        const char c = text[pos];
        // An '=' at the very start belongs to the name: "=x=1" yields the name "=x" and the value
        // "1".
        if ((c == '=' && !attribute.name.empty()) || IsSpace(c) || c == '/' || c == '>') break;
        attribute.name += Lower(c);
        ++pos;
    }
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    // An attribute with no '=' has an empty value.
    if (pos >= text.size() || text[pos] != '=') return attribute;
    ++pos;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (pos >= text.size()) return attribute;
    // A quoted value runs to the matching quote. With no closing quote, the value takes the rest
    // of the bytes.
    if (text[pos] == '"' || text[pos] == '\'') {
        const char quote = text[pos++];
        while (pos < text.size() && text[pos] != quote) attribute.value += Lower(text[pos++]);
        if (pos < text.size()) ++pos;
        return attribute;
    }
    // An unquoted value ends at a blank or '>'. A '/' stays part of the value.
    while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '>') {
        attribute.value += Lower(text[pos++]);
    }
    return attribute;
}

// The label after "charset" in a content attribute ("text/html; charset=utf-8").
std::string CharsetFromContent(std::string_view content) {
    std::size_t pos = 0;
    // The search only looks for lower case, which is enough because content values were lowered by
    // NextAttribute.
    while ((pos = content.find("charset", pos)) != std::string_view::npos) {
        pos += 7;
        while (pos < content.size() && IsSpace(content[pos])) ++pos;
        // A "charset" with no '=' after it is passed over and the search goes on: "charset;
        // charset=koi8-r" yields "koi8-r".
        if (pos >= content.size() || content[pos] != '=') continue;
        ++pos;
        while (pos < content.size() && IsSpace(content[pos])) ++pos;
        if (pos >= content.size()) return {};
        if (content[pos] == '"' || content[pos] == '\'') {
            const char quote = content[pos];
            const std::size_t end = content.find(quote, pos + 1);
            // An unmatched quote yields no label at all.
            if (end == std::string_view::npos) return {};
            return std::string(content.substr(pos + 1, end - pos - 1));
        }
        std::size_t end = pos;
        while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
        return std::string(content.substr(pos, end - pos));
    }
    return {};
}

std::optional<Encoding> FromLabel(const std::string& label) {
    std::optional<Encoding> encoding = EncodingNamed(label);
    // The enum lists the four 16- and 32-bit encodings after Utf8, so this single comparison folds
    // all of them into UTF-8.
    if (encoding && *encoding > Encoding::Utf8) encoding = Encoding::Utf8;
    return encoding;
}

// A <meta> tag whose attributes start at `pos`: the encoding it declares, if any.
std::optional<Encoding> MetaDeclaration(std::string_view text, std::size_t& pos) {
    std::optional<std::string> charset;
    std::optional<std::string> httpEquiv;
    std::optional<std::string> content;
    // The loop stops when NextAttribute returns nullopt, which leaves `pos` at the tag's '>' or at
    // the end of the bytes. For each name, only the first occurrence counts.
    while (const std::optional<Attribute> attribute = NextAttribute(text, pos)) {
        if (attribute->name == "charset" && !charset) charset = attribute->value;
        if (attribute->name == "http-equiv" && !httpEquiv) httpEquiv = attribute->value;
        if (attribute->name == "content" && !content) content = attribute->value;
    }
    // A charset attribute decides the tag on its own. If its label is unknown, the tag declares
    // nothing, even when it also has a content attribute.
    if (charset) return FromLabel(*charset);
    if (httpEquiv == "content-type" && content) return FromLabel(CharsetFromContent(*content));
    return std::nullopt;
}

}  // namespace

std::optional<Encoding> DeclaredCharset(std::string_view head) {
    std::size_t pos = 0;
    while (pos < head.size()) {
        // The search for "-->" starts at pos + 2, so "<!-->" closes itself. A comment that never
        // closes ends the scan with no declaration.
        if (head.substr(pos, 4) == "<!--") {
            const std::size_t end = head.find("-->", pos + 2);
            if (end == std::string_view::npos) return std::nullopt;
            pos = end + 3;
        } else if (StartsWithNoCase(head, pos, "<meta") && pos + 5 < head.size() &&
                   (IsSpace(head[pos + 5]) || head[pos + 5] == '/')) {
            pos += 5;
            // A meta tag that declares nothing usable does not stop the scan. It goes on from that
            // tag's '>'.
            if (const std::optional<Encoding> declared = MetaDeclaration(head, pos))
                return declared;
        } else if (head[pos] == '<' && pos + 1 < head.size() &&
                   (IsAsciiLetter(head[pos + 1]) ||
                    (head[pos + 1] == '/' && pos + 2 < head.size() &&
                     IsAsciiLetter(head[pos + 2])))) {
            // Any other tag: skip its name and its attributes, which may hold a '>'.
            while (pos < head.size() && !IsSpace(head[pos]) && head[pos] != '>') ++pos;
            while (NextAttribute(head, pos)) {
            }
        } else if (head[pos] == '<' && pos + 1 < head.size() &&
                   (head[pos + 1] == '!' || head[pos + 1] == '/' || head[pos + 1] == '?')) {
            // "<!", "</" not followed by a letter, and "<?" all run to the next '>'. If there is
            // none, the scan ends.
            const std::size_t end = head.find('>', pos + 2);
            if (end == std::string_view::npos) return std::nullopt;
            pos = end + 1;
        } else {
            // Any other byte, including a '<' that starts nothing, is passed over one at a time.
            ++pos;
        }
    }
    return std::nullopt;
}

}  // namespace quillmark
