#include "ui/page_entry.h"

#include <QApplication>
#include <QWidget>

namespace quillmark::ui {
namespace {

bool IsInside(const QWidget* widget, const QWidget& area) {
    return widget != nullptr && (widget == &area || area.isAncestorOf(widget));
}

}  // namespace

PageEntryWatch::PageEntryWatch(QWidget& page) : QObject(&page), page_(page) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* /*old*/, QWidget* now) { OnFocusChanged(now); });
}

void PageEntryWatch::OnFocusChanged(QWidget* now) {
    // Focus taken by no widget or by another window (a dialog, a menu) keeps its place here.
    if (now == nullptr || now->window() != page_.window()) return;
    const bool wasInside = IsInside(lastFocus_, page_);
    lastFocus_ = now;
    if (!wasInside && IsInside(now, page_)) emit entered();
}

}  // namespace quillmark::ui
