/*
 * Draws a thin strip with one horizontal tick for each distinct pixel row among places given as
 * fractions of a text, and turns a left click into the clicked fraction. SetTicks and SetTickColor
 * store their value and schedule a repaint. paintEvent maps each fraction onto the strip's inner
 * rows, leaving a one-pixel margin. mousePressEvent reports the click's height fraction through
 * PlaceChosen.
 */
#include "ui/map_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quillmark::ui {

MapStrip::MapStrip(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Highlight)) {
    setObjectName(QStringLiteral("MapStrip"));
    setAccessibleName(QStringLiteral("Карта отметок"));
    setToolTip(QStringLiteral("Где в тексте стоят отметки; щелчок прокручивает туда"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize MapStrip::sizeHint() const { return {12, 100}; }

void MapStrip::SetTicks(std::vector<double> places) {
    ticks_ = std::move(places);
    update();
}

void MapStrip::SetTickColor(const QColor& color) {
    color_ = color;
    update();
}

void MapStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    if (ticks_.empty() || height() <= 2) return;
    // Many marks fall on one pixel row: each row is drawn once, however many ticks share it.
    const int rows = height() - 2;
    std::vector<bool> drawn(static_cast<std::size_t>(rows), false);
    painter.setPen(QPen(color_, 2));
    for (const double place : ticks_) {
        // With 100 rows, place 0.5 gives row 50. Place 1.0 gives 100, which is clamped to 99 so
        // the text's end stays inside the strip. Negative places clamp to 0.
        const int row = std::clamp(static_cast<int>(place * rows), 0, rows - 1);
        if (drawn[static_cast<std::size_t>(row)]) continue;
        drawn[static_cast<std::size_t>(row)] = true;
        painter.drawLine(1, row + 1, width() - 2, row + 1);
    }
}

void MapStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || height() <= 0) return;
    // The click uses the full height without the paint margin, and the result is clamped to 0..1.
    emit PlaceChosen(std::clamp(event->position().y() / height(), 0.0, 1.0));
}

}  // namespace quillmark::ui
