/*
 * Reads an HTML page given in windows-1251 for its visible lines and its fields. The text is
 * converted to UTF-8 and parsed by GumboTree, then PageReader walks the tree once. The walk feeds
 * text into VisibleLines while it counts hidden and white-space-keeping elements and gathers the
 * text of every open heading. Block elements and br end lines. The first title, description and
 * keywords, and each heading's text, become fields converted back to windows-1251. ShownLength
 * counts characters with each numeric character reference as one.
 */
#include "documents/html_page.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "documents/collapsed_line.h"
#include "documents/gumbo_tree.h"
#include "documents/hidden_markup.h"
#include "text/codepage.h"

namespace quillmark {
namespace {

bool IsHtml(const GumboElement& element) { return element.tag_namespace == GUMBO_NAMESPACE_HTML; }

// Elements whose content a browser never shows as text (or shows only when it
// cannot show what the element stands for: media, frames, plug-ins).
bool ShowsNoText(const GumboElement& element) {
    switch (element.tag) {
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_TITLE:  // also an SVG title: a tooltip
        case GUMBO_TAG_DESC:
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_APPLET:
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_AUDIO:
        case GUMBO_TAG_CANVAS:
        case GUMBO_TAG_DATALIST:
            return true;
        default:
            return false;
    }
}

// Elements that a browser lays out as blocks (or table rows and cells): each
// begins and ends a line.
bool IsBlock(const GumboElement& element) {
    // Only HTML elements count, so an SVG or MathML element whose tag matches one of these begins
    // no line.
    if (!IsHtml(element)) return false;
    switch (element.tag) {
        case GUMBO_TAG_HTML:
        case GUMBO_TAG_BODY:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_FRAMESET:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_HGROUP:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_LEGEND:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_OPTGROUP:
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_P:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_SUMMARY:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_XMP:
            return true;
        default:
            return false;
    }
}

// Elements whose white space is shown as it is written.
bool KeepsWhiteSpace(const GumboElement& element) {
    if (!IsHtml(element)) return false;
    switch (element.tag) {
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_TEXTAREA:
            return true;
        default:
            return false;
    }
}

int HeadingLevel(const GumboElement& element) {
    if (!IsHtml(element)) return 0;
    switch (element.tag) {
        case GUMBO_TAG_H1:
            return 1;
        case GUMBO_TAG_H2:
            return 2;
        case GUMBO_TAG_H3:
            return 3;
        case GUMBO_TAG_H4:
            return 4;
        case GUMBO_TAG_H5:
            return 5;
        case GUMBO_TAG_H6:
            return 6;
        default:
            return 0;
    }
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// An attribute value compared as HTML compares keywords: ASCII case ignored,
// surrounding white space too.
bool ValueIs(const char* value, std::string_view keyword) {
    std::string_view v(value);
    while (!v.empty() && IsAsciiSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsAsciiSpace(v.back())) v.remove_suffix(1);
    // std::equal with two ranges also compares lengths. Only the attribute side is lowered, so the
    // keyword must be given in lower case.
    return std::equal(v.begin(), v.end(), keyword.begin(), keyword.end(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

const char* AttributeValue(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute == nullptr ? nullptr : attribute->value;
}

// Marked hidden by the page itself: the hidden attribute, an inline style that
// hides it, a hidden input.
bool IsMarkedHidden(const GumboElement& element) {
    // The attribute hides its element whatever its value, since only its presence is checked.
    if (AttributeValue(element, "hidden") != nullptr) return true;
    const char* style = AttributeValue(element, "style");
    return style != nullptr && InlineStyleHides(style);
}

bool HasNonSpace(std::string_view utf8) {
    return std::any_of(utf8.begin(), utf8.end(), [](char c) { return !IsAsciiSpace(c); });
}

// The text of an element's text children on one line (a title's).
std::string TextOfChildren(const GumboElement& element) {
    CollapsedLine line;
    // Only direct text children count; text inside a child element of the title is skipped.
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
            line.Add(child->v.text.text);
        }
    }
    return line.Take();
}

Text ToCp1251(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Walks the tree once, without recursion (a page may nest elements
// thousands deep), gathering the visible lines and the fields.
class PageReader {
public:
    HtmlPage Read(const GumboNode& document) {
        Walk(document);
        lines_.EndBlock();
        // The last EndBlock pushes a line still open after inline text at the end of the page.
        // page_ is moved out, so a reader serves one page.
        page_.visibleLines = lines_.Take(page_.replaced);
        return std::move(page_);
    }

private:
    // next is the index of the child to visit next in node's children.
    struct Frame {
        const GumboNode* node;
        unsigned next = 0;
    };

    static const GumboVector& ChildrenOf(const GumboNode& node) {
        return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children
                                                : node.v.element.children;
    }

    // An element is entered when it is pushed and left once its last child is done, giving Enter,
    // AddText and Leave the order of a recursive walk. The document node itself is neither entered
    // nor left.
    void Walk(const GumboNode& document) {
        std::vector<Frame> stack{{&document}};
        while (!stack.empty()) {
            // frame is not touched after push_back, which may move the stack's storage and leave
            // the reference dangling.
            Frame& frame = stack.back();
            const GumboVector& children = ChildrenOf(*frame.node);
            if (frame.next == children.length) {
                if (frame.node->type != GUMBO_NODE_DOCUMENT) Leave(frame.node->v.element);
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
            switch (child->type) {
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE:
                    Enter(child->v.element, child->type == GUMBO_NODE_TEMPLATE);
                    stack.push_back({child});
                    break;
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_CDATA:
                case GUMBO_NODE_WHITESPACE:
                    AddText(child->v.text.text);
                    break;
                default:
                    break;  // comments
            }
        }
    }

    void Enter(const GumboElement& element, bool isTemplate) {
        if (IsHtml(element)) {
            // Title and meta are read before the hidden check, so they are found inside the head
            // even though the head itself is hidden.
            if (element.tag == GUMBO_TAG_TITLE && !page_.fields.title) {
                page_.fields.title = ToCp1251(TextOfChildren(element));
            } else if (element.tag == GUMBO_TAG_META) {
                ReadMeta(element);
            }
        }
        // Inside a hidden element every descendant only deepens hidden_, so each Leave undoes
        // exactly one Enter, and no text inside is shown.
        if (hidden_ > 0 || isTemplate || ShowsNoText(element) || IsMarkedHidden(element)) {
            ++hidden_;
            return;
        }
        if (IsBlock(element)) {
            lines_.EndBlock();
            // Every open heading gets a pending space, so <h1>a<div>b</div></h1> gathers "a b".
            // Space adds nothing to a heading that is still empty.
            for (CollapsedLine& heading : headings_) heading.Space();
        }
        if (element.tag == GUMBO_TAG_BR && IsHtml(element)) {
            lines_.Break();
            for (CollapsedLine& heading : headings_) heading.Space();
        }
        if (KeepsWhiteSpace(element)) ++keepingWhiteSpace_;
        // Nested headings each gather the text inside them, so an outer heading also holds its
        // inner heading's text.
        if (const int level = HeadingLevel(element)) {
            headings_.emplace_back();
            headingLevels_.push_back(level);
        }
    }

    void Leave(const GumboElement& element) {
        if (hidden_ > 0) {
            --hidden_;
            return;
        }
        if (HeadingLevel(element) != 0) {
            // Headings are recorded as they close, so a heading nested in another is listed before
            // it.
            page_.fields.headings.push_back(
                {headingLevels_.back(), ToCp1251(headings_.back().Take())});
            headings_.pop_back();
            headingLevels_.pop_back();
        }
        if (KeepsWhiteSpace(element)) --keepingWhiteSpace_;
        if (IsBlock(element)) {
            lines_.EndBlock();
            for (CollapsedLine& heading : headings_) heading.Space();
        }
    }

    void AddText(const char* text) {
        if (hidden_ > 0) {
            // Text that is not shown is only noted; text of white space alone does not count.
            if (!page_.holdsHiddenText && HasNonSpace(text)) page_.holdsHiddenText = true;
            return;
        }
        // Inside pre-like elements the visible line keeps its white space and breaks at line
        // breaks, while heading text always collapses.
        lines_.Add(text, keepingWhiteSpace_ > 0);
        for (CollapsedLine& heading : headings_) heading.Add(text);
    }

    void ReadMeta(const GumboElement& element) {
        const char* name = AttributeValue(element, "name");
        const char* content = AttributeValue(element, "content");
        if (name == nullptr || content == nullptr) return;
        // Only the first description and the first keywords meta fill their fields; later ones are
        // passed over below.
        std::optional<Text>* field = ValueIs(name, "description") ? &page_.fields.description
                                     : ValueIs(name, "keywords")  ? &page_.fields.keywords
                                                                  : nullptr;
        if (field == nullptr || field->has_value()) return;
        CollapsedLine value;
        value.Add(content);
        *field = ToCp1251(value.Take());
    }

    HtmlPage page_;
    VisibleLines lines_;
    std::vector<CollapsedLine> headings_;  // the open headings, innermost last
    std::vector<int> headingLevels_;
    int hidden_ = 0;  // open elements whose text is not shown
    int keepingWhiteSpace_ = 0;
};

}  // namespace

HtmlPage ReadHtmlPage(std::string_view text) {
    // GumboTree throws Error when the parse would take more memory than its budget; the tree
    // outlives the walk, which copies out all it keeps.
    const GumboTree tree(Cp1251ToUtf8(text));
    return PageReader().Read(tree.document());
}

// Every byte counts as one character (windows-1251 has one byte each), except a numeric reference
// such as "&#1234;" or "&#x41;", which counts as one. For example, "a&#x41;b" gives 3.
std::size_t ShownLength(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++length) {
        std::size_t end = i + 1;
        if (text.substr(i, 2) == "&#") {
            end = i + 2;
            const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
            if (hex) ++end;
            const std::size_t digits = end;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') ||
                                         (hex && ((text[end] >= 'a' && text[end] <= 'f') ||
                                                  (text[end] >= 'A' && text[end] <= 'F'))))) {
                ++end;
            }
            // A reference needs at least one digit and a closing semicolon; otherwise only the '&'
            // is taken and the rest counts byte by byte, so "&#12" gives 4 and "&#x;" gives 4.
            end = end > digits && end < text.size() && text[end] == ';' ? end + 1 : i + 1;
        }
        i = end;
    }
    return length;
}

// The same path as ImportDocumentBytes in Visible mode, without the sniff and without returning
// the fields.
ImportedText ImportVisibleText(std::string_view bytes, EncodingChoice choice) {
    DecodedText decoded = DecodeText(bytes, true, choice);
    HtmlPage page = ReadHtmlPage(decoded.text);
    return {std::move(page.visibleLines), decoded.encoding, page.replaced};
}

}  // namespace quillmark
