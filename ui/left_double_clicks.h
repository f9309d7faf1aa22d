#pragma once

#include <QObject>

class QAbstractItemView;

namespace quillmark::ui {

// Passes on a view's double clicks on an item made with the left button only: the view's own
// doubleClicked signal comes for every button.
class LeftDoubleClicks : public QObject {
    Q_OBJECT

public:
    explicit LeftDoubleClicks(QAbstractItemView& view);

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::MouseButton lastButton_ = Qt::NoButton;
};

}  // namespace quillmark::ui
