#pragma once

#include <QWidget>
#include <vector>

namespace quillmark::ui {

// A narrow strip beside a text's scroll bar with one tick per mark, at the mark's place in the
// whole text: where a word or a kind of finding crowds shows at a glance. A click on the strip
// asks to scroll there.
class MapStrip : public QWidget {
    Q_OBJECT

public:
    explicit MapStrip(QWidget* parent = nullptr);

    // The marks' places as fractions of the text, 0 at its start and 1 at its end.
    void SetTicks(std::vector<double> places);
    const std::vector<double>& Ticks() const { return ticks_; }
    void SetTickColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    // The place clicked, as a fraction of the text.
    void PlaceChosen(double place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<double> ticks_;
    QColor color_;
};

}  // namespace quillmark::ui
