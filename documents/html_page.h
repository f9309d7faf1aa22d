#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "text/text.h"
#include "text/text_file.h"

namespace quillmark {

// A heading of a page: its level (1 for h1 ... 6 for h6) and its text on one line.
struct PageHeading {
    int level = 1;
    Text text;
    bool operator==(const PageHeading&) const = default;
};

// What a search engine reads of a page besides its text: the title, the meta
// description and keywords (nullopt when the page has none), and the headings
// in the order they stand. Every value is on one line, its white space
// collapsed and trimmed, its character references decoded.
struct PageFields {
    std::optional<Text> title;
    std::optional<Text> description;
    std::optional<Text> keywords;
    std::vector<PageHeading> headings;
    bool operator==(const PageFields&) const = default;
};

// One reading of an HTML page by an HTML5 parser.
struct HtmlPage {
    // The text a browser shows, a line for each block (p, div, li, td, h1...,
    // and every br): without the head, scripts, styles, templates, noscript,
    // comments and elements marked hidden; white space collapsed outside pre
    // and textarea; character references decoded. A no-break space counts as
    // a space; a soft hyphen, the zero-width and the control characters are
    // dropped.
    LineList visibleLines;
    PageFields fields;
    // The page holds text that a browser does not show but a line-by-line
    // stripping keeps: scripts, styles or text in the head (its title).
    bool holdsHiddenText = false;
    // Characters of the visible lines that windows-1251 lacks, written as
    // numeric character references.
    std::size_t replaced = 0;
};

// Reads a page whose bytes are decoded already into windows-1251 text (its
// references to characters windows-1251 lacks read as the characters). Any
// text is a page: broken markup is read as a browser reads it. Throws Error
// only for markup that would take the parser far more memory than its size
// calls for (see GumboTree).
HtmlPage ReadHtmlPage(std::string_view text);

// The number of characters a browser shows for a windows-1251 text: a numeric
// character reference (&#8381;, &#x20BD;) counts as the one character it stands for.
std::size_t ShownLength(std::string_view text);

// A page's bytes decoded by the encoding rules (its charset declaration
// counts), then read: the visible lines with the encoding they were read in.
ImportedText ImportVisibleText(std::string_view bytes, EncodingChoice choice = std::nullopt);

}  // namespace quillmark
