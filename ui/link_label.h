#pragma once

#include <QLabel>

namespace quillmark::ui {

// A label that stands for a web link: besides the mouse, which the window handles, the Tab key
// reaches it and Enter or Space opens it, and a screen reader meets it as a link with a press
// action. A mouse click does not take the focus.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // Opens the link as a press of the keyboard or a screen reader's press action does.
    void Activate();

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark::ui
