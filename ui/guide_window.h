#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quillmark::ui {

// The user's guide (HTML made from docs/ru/guide.md at build time) as an installed program
// finds it: share/doc/quillmark/ru/guide.html beside its bin folder, else a build tree's
// docs/ru/guide.html in the program's folder or up to two folders above it (the window
// program in build/app, the widget tests in build/tests/ui). Empty when there is none.
QString FindGuide(const QString& programFolder);

// The guide in a window of its own, opened at one of its parts. Resizable, and left open
// beside the main window while the user works.
class GuideWindow : public QWidget {
    Q_OBJECT

public:
    explicit GuideWindow(QString guideFile, QWidget* parent = nullptr);

    // Shows the window, raised, at the part named by its anchor (the top when empty).
    void ShowPart(const QString& anchor);

    QTextBrowser& Browser() const { return *browser_; }

private:
    QString guideFile_;
    QTextBrowser* browser_;
};

}  // namespace quillmark::ui
