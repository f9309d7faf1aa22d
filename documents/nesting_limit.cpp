#include "documents/nesting_limit.h"

#include "documents/hidden_markup.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace quillmark {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold anything.
bool IsVoid(std::string_view name) {
    return IsOneOf(
        name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
               "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements that the next of their kind (or their parent's end) closes, and the
// three that are there once whatever the page says: they never pile up.
bool ClosesByItself(std::string_view name) {
    return IsOneOf(name, {"html",   "head",     "body",    "p",  "li", "dt",    "dd",
                          "option", "optgroup", "tr",      "td", "th", "thead", "tbody",
                          "tfoot",  "colgroup", "caption", "rb", "rt", "rtc",   "rp"});
}

// Elements whose content is text up to their own end tag.
bool HoldsRawText(std::string_view name) {
    return IsOneOf(
        name, {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"});
}

// Elements whose content a browser never shows as text.
bool ShowsNoText(std::string_view name) {
    return IsOneOf(name, {"desc", "noscript", "template", "object", "applet", "video", "audio",
                          "canvas", "datalist"});
}

// Whether a tag's attributes (the markup from after its name to its '>') hide
// the element: the hidden attribute, or an inline style of display:none or
// visibility:hidden.
bool AttributesHide(std::string_view attributes) {
    std::size_t at = 0;
    std::string name;
    while (at < attributes.size()) {
        while (at < attributes.size() && (IsSpace(attributes[at]) || attributes[at] == '/')) ++at;
        if (at >= attributes.size() || attributes[at] == '>') break;
        name.clear();
        while (at < attributes.size() && !IsSpace(attributes[at]) && attributes[at] != '=' &&
               attributes[at] != '>' && attributes[at] != '/') {
            name += Lower(attributes[at++]);
        }
        while (at < attributes.size() && IsSpace(attributes[at])) ++at;
        std::string_view value;
        if (at < attributes.size() && attributes[at] == '=') {
            ++at;
            while (at < attributes.size() && IsSpace(attributes[at])) ++at;
            if (at < attributes.size() && (attributes[at] == '"' || attributes[at] == '\'')) {
                const std::size_t close = attributes.find(attributes[at], at + 1);
                const std::size_t end = close == std::string_view::npos ? attributes.size() : close;
                value = attributes.substr(at + 1, end - at - 1);
                at = end + 1;
            } else {
                const std::size_t from = at;
                while (at < attributes.size() && !IsSpace(attributes[at]) &&
                       attributes[at] != '>') {
                    ++at;
                }
                value = attributes.substr(from, at - from);
            }
        }
        if (name == "hidden") return true;
        if (name == "style" && InlineStyleHides(value)) return true;
    }
    return false;
}

// The position after the '>' that ends a tag whose attributes start at `at`
// (a '>' inside a quoted attribute value does not end it), or the end.
std::size_t EndOfTag(std::string_view markup, std::size_t at, bool& selfClosing) {
    selfClosing = false;
    while (at < markup.size()) {
        const char c = markup[at];
        if (c == '>') return at + 1;
        if (c == '=') {
            ++at;
            while (at < markup.size() && IsSpace(markup[at])) ++at;
            if (at < markup.size() && (markup[at] == '"' || markup[at] == '\'')) {
                const std::size_t close = markup.find(markup[at], at + 1);
                if (close == std::string_view::npos) return markup.size();
                at = close + 1;
            }
            continue;
        }
        selfClosing = c == '/' && at + 1 < markup.size() && markup[at + 1] == '>';
        ++at;
    }
    return markup.size();
}

// Where the raw text of an element ends: at its end tag "</name", any case.
std::size_t EndOfRawText(std::string_view markup, std::size_t at, std::string_view name) {
    for (;;) {
        at = markup.find("</", at);
        if (at == std::string_view::npos) return markup.size();
        const std::string_view candidate = markup.substr(at + 2, name.size());
        if (candidate.size() == name.size() &&
            std::equal(name.begin(), name.end(), candidate.begin(),
                       [](char a, char b) { return a == Lower(b); })) {
            return at;
        }
        at += 2;
    }
}

}  // namespace

bool LimitNesting(std::string& markup, std::size_t maxDepth) {
    const std::string_view text(markup);
    std::vector<std::string> open;             // the counted open elements
    std::size_t foreign = 0;                   // open svg and math elements
    std::map<std::string, std::size_t> extra;  // start tags removed, by name, ends pending
    // Kept bytes are copied down over the removed ones as the reading goes.
    std::size_t kept = 0;
    std::size_t copied = 0;  // bytes before this are placed
    bool removed = false;
    const auto remove = [&](std::size_t from, std::size_t to) {
        std::copy(markup.begin() + static_cast<std::ptrdiff_t>(copied),
                  markup.begin() + static_cast<std::ptrdiff_t>(from),
                  markup.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += from - copied;
        copied = to;
        removed = true;
    };

    // A hidden element beyond the depth goes whole, its content too: without its
    // start tag its text would show.
    std::string hiddenName;
    std::size_t hiddenStart = 0;
    std::size_t hiddenDepth = 0;

    std::size_t at = 0;
    std::string name;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::size_t start = at;
        if (text.substr(at, 4) == "<!--") {
            const std::size_t close = text.find("-->", at + 2);
            at = close == std::string_view::npos ? text.size() : close + 3;
            continue;
        }
        const bool isEnd = at + 1 < text.size() && text[at + 1] == '/';
        const std::size_t nameStart = at + (isEnd ? 2 : 1);
        if (nameStart >= text.size() || !IsAsciiLetter(text[nameStart])) {
            // "<!doctype", "<?...>", "</ >": up to the next '>'; a lone '<' is text.
            if (nameStart < text.size() &&
                (isEnd || text[nameStart] == '!' || text[nameStart] == '?')) {
                const std::size_t close = text.find('>', nameStart);
                at = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                ++at;
            }
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '/' &&
               text[nameEnd] != '>') {
            ++nameEnd;
        }
        name.assign(text.substr(nameStart, nameEnd - nameStart));
        std::transform(name.begin(), name.end(), name.begin(), Lower);
        bool selfClosing = false;
        at = EndOfTag(text, nameEnd, selfClosing);

        if (hiddenDepth > 0) {
            if (name == hiddenName && !(selfClosing && foreign > 0)) {
                if (!isEnd) {
                    ++hiddenDepth;
                } else if (--hiddenDepth == 0) {
                    remove(hiddenStart, at);
                }
            }
            if (!isEnd && HoldsRawText(name)) at = EndOfRawText(text, at, name);
            if (!isEnd && name == "plaintext") break;
            continue;
        }
        if (isEnd) {
            const auto pending = extra.find(name);
            if (pending != extra.end()) {
                remove(start, at);
                if (--pending->second == 0) extra.erase(pending);
                continue;
            }
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) {
                for (auto it = open.rbegin(); it != match + 1; ++it) {
                    if (*it == "svg" || *it == "math") --foreign;
                }
                open.erase(match.base() - 1, open.end());
            }
            continue;
        }
        if (name == "plaintext") break;  // the rest of the page is text
        if (HoldsRawText(name)) {
            at = EndOfRawText(text, at, name);
            continue;
        }
        // In SVG and MathML "/>" closes the element; in HTML it means nothing.
        if (IsVoid(name) || ClosesByItself(name) || (selfClosing && foreign > 0)) continue;
        if (open.size() >= maxDepth) {
            if (ShowsNoText(name) || AttributesHide(text.substr(nameEnd, at - nameEnd))) {
                hiddenName = name;
                hiddenStart = start;
                hiddenDepth = 1;
                continue;
            }
            remove(start, at);
            ++extra[name];
            continue;
        }
        if (name == "svg" || name == "math") ++foreign;
        open.push_back(name);
    }
    if (hiddenDepth > 0) remove(hiddenStart, markup.size());  // never closed: hides the rest
    if (!removed) return false;
    remove(markup.size(), markup.size());
    markup.resize(kept);
    return true;
}

}  // namespace quillmark
