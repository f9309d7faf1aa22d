#include "ui/left_double_clicks.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace quillmark::ui {

LeftDoubleClicks::LeftDoubleClicks(QAbstractItemView& view) : QObject(&view) {
    view.viewport()->installEventFilter(this);
    // The view emits its signal while it handles the double-click event seen just before.
    connect(&view, &QAbstractItemView::doubleClicked, this, [this] {
        const Qt::MouseButton button = lastButton_;
        lastButton_ = Qt::NoButton;
        if (button == Qt::LeftButton) emit doubleClicked();
    });
}

bool LeftDoubleClicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        lastButton_ = static_cast<QMouseEvent*>(event)->button();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillmark::ui
