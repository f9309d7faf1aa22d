/*
 * Recolours a label's window-text palette entry, returning early when the colour already matches.
 */
#include "ui/label_color.h"

#include <QLabel>
#include <QPalette>

namespace quillmark::ui {

void SetTextColor(QLabel& label, const QColor& color) {
    if (label.palette().color(QPalette::WindowText) == color) return;
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

}  // namespace quillmark::ui
