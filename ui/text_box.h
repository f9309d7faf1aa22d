#pragma once

#include <QString>
#include <string_view>

#include "text/text.h"

class QPlainTextEdit;

namespace quillmark::ui {

// The window shows windows-1251 texts as Unicode and takes them back byte for byte.
QString ToQString(std::string_view text);
Text ToText(const QString& text);

// The exact text of a text box: its blocks joined with CR LF, a line separator inside a
// block (Shift+Enter) counting as a line break too. QPlainTextEdit::toPlainText would turn
// no-break spaces into plain ones.
Text ExactText(const QPlainTextEdit& box);

// Replaces the whole text of a text box. CR LF, a lone CR and a lone LF all break lines.
void SetExactText(QPlainTextEdit& box, std::string_view text);

// Replaces the whole text of a text box as one edit that Ctrl+Z takes back, so that a text the
// user worked on is never lost by it.
void ReplaceTextUndoably(QPlainTextEdit& box, std::string_view text);

// The lines of a text box: its text split at line breaks; a last empty line is not
// reported, and no line is cut at any length.
LineList TextBoxLines(const QPlainTextEdit& box);

}  // namespace quillmark::ui
