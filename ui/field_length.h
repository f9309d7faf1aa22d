#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace quillmark::ui {

// The length of a text in characters: a character beyond the Basic Multilingual Plane (an
// emoji) counts once, though it takes two UTF-16 units.
qsizetype CharacterCount(const QString& text);

// Keeps `label` showing the length of `edit`'s text against `shownLength`, about as many
// characters as search engines show of such a text; a longer text is marked in bold red.
void ShowLengthBeside(QLineEdit& edit, QLabel& label, int shownLength);

}  // namespace quillmark::ui
