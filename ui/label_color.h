#pragma once

class QColor;
class QLabel;

namespace quillmark::ui {

// Gives a label's text its own colour. Setting the colour it has already changes nothing, so a
// label recoloured on every hover repaints only when the colour changes.
void SetTextColor(QLabel& label, const QColor& color);

}  // namespace quillmark::ui
