#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// A line of UTF-8 text built from pieces as a browser lays out inline text:
// every run of white space (ASCII blanks, line breaks, no-break spaces) is one
// space, none at the start or the end; soft hyphens, zero-width and control
// characters are dropped.
class CollapsedLine {
public:
    // Text whose white space collapses.
    void Add(std::string_view utf8);
    // Text whose white space stays as written (pre); it holds no line breaks.
    void AddAsWritten(std::string_view utf8);
    // A space between two pieces, as a block boundary inside a heading.
    void Space() { pendingSpace_ = !text_.empty(); }

    bool empty() const { return text_.empty(); }
    // The line, and the builder empty again.
    std::string Take();

private:
    void AddCharacters(std::string_view utf8, bool collapse);

    std::string text_;
    bool pendingSpace_ = false;  // white space seen since the last character
};

// The lines of a text as blocks and line breaks end them, in windows-1251.
class VisibleLines {
public:
    // Text of an inline run; `asWritten` keeps its white space and breaks the
    // line at each of its line breaks.
    void Add(std::string_view utf8, bool asWritten);
    // The end or the start of a block: ends the line unless it is empty.
    void EndBlock();
    // A line break: ends the line, an empty one too.
    void Break();
    // The lines; `replaced` grows by the characters written as references.
    LineList Take(std::size_t& replaced);

private:
    void Push();

    CollapsedLine line_;
    LineList lines_;
    std::size_t replaced_ = 0;
};

}  // namespace quillmark
