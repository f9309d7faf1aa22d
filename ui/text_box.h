#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "page/page_encoding.h"
#include "text/text.h"

class QPlainTextEdit;

namespace quillmark::ui {

// The window shows the engine's windows-1251 texts with every character as itself: a
// reference the engine wrote for a character windows-1251 lacks shows as that character.
// ToText takes what a box holds back into the engine, byte for byte for what ToQString gave.
QString ToQString(std::string_view text);
Text ToText(const QString& text);

// A windows-1251 text with its references as they stand, as a windows-1251 page holds them.
QString ToQStringKeepingReferences(std::string_view text);

// A text as a page in `encoding` holds it: windows-1251 with references for the characters it
// lacks, or UTF-8.
std::string ToPageText(const QString& text, PageEncoding encoding);
// A page's text as the HTML code box shows it, the inverse of ToPageText: a windows-1251 page
// with its references, a UTF-8 page with its characters.
QString FromPageText(std::string_view page, PageEncoding encoding);

// The exact text of a text box: its blocks joined with CR LF, a line separator inside a
// block (Shift+Enter) counting as a line break too. QPlainTextEdit::toPlainText would turn
// no-break spaces into plain ones.
QString ExactString(const QPlainTextEdit& box);
// The same in windows-1251, as the engine reads it.
Text ExactText(const QPlainTextEdit& box);

// Replaces the whole text of a text box. CR LF, a lone CR and a lone LF all break lines.
void SetExactText(QPlainTextEdit& box, std::string_view text);

// Replaces the whole text of a text box as one edit that Ctrl+Z takes back, so that a text the
// user worked on is never lost by it.
void ReplaceTextUndoably(QPlainTextEdit& box, const QString& text);

// The lines of a text box: its text split at line breaks; a last empty line is not
// reported, and no line is cut at any length.
LineList TextBoxLines(const QPlainTextEdit& box);

}  // namespace quillmark::ui
