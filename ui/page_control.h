#pragma once

#include <QTabWidget>

namespace quillmark::ui {

// The window's pages. Besides what a tab widget does, it tells when the keyboard (Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PageUp, Ctrl+PageDown) has switched pages while a control of the page
// left had the focus: the window then chooses where the focus goes on the page shown, where
// the tab widget alone returns it to the control of that page that had it last.
class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

signals:
    void pageChosenByKeyboard(QWidget* page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillmark::ui
