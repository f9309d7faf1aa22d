#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillmark::ui {

// Tells when the keyboard focus enters a page: it moves onto the page or one of its controls
// from a control of the same window outside the page. Focus that comes back to where it was
// when the window is activated again, or when a dialog, message box or menu closes, has not
// left the page and so does not enter it.
class PageEntryWatch : public QObject {
    Q_OBJECT

public:
    explicit PageEntryWatch(QWidget& page);

signals:
    void entered();

private:
    void OnFocusChanged(QWidget* now);

    QWidget& page_;
    // The control of the page's window that had the focus last.
    QPointer<QWidget> lastFocus_;
};

}  // namespace quillmark::ui
