/*
 * Extends the tab widget's key handling: after the base class may have switched tabs, it signals
 * the newly shown page, but only when a tab did change and the focus was on the page being left.
 */
#include "ui/page_control.h"

#include <QApplication>

namespace quillmark::ui {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

void PageControl::keyPressEvent(QKeyEvent* event) {
    // The page and the focus are read before the base handler runs, because that handler changes
    // both.
    QWidget* const left = currentWidget();
    const QWidget* const focus = QApplication::focusWidget();
    const bool focusOnPage = left != nullptr && focus != nullptr && left->isAncestorOf(focus);
    QTabWidget::keyPressEvent(event);
    if (focusOnPage && currentWidget() != left) emit pageChosenByKeyboard(currentWidget());
}

}  // namespace quillmark::ui
