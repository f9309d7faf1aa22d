#include "ui/guide_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace quillmark::ui {
namespace {

constexpr int kWidth = 820;
constexpr int kHeight = 680;
constexpr int kMargin = 12;

}  // namespace

QString FindGuide(const QString& programFolder) {
    const QDir program(programFolder);
    const QString installed =
        program.absoluteFilePath(QString::fromUtf8(QUILLMARK_GUIDE_FROM_PROGRAM));
    if (QFileInfo(installed).isFile()) return QDir::cleanPath(installed);
    QDir folder = program;
    for (int level = 0; level <= 2; ++level) {
        const QString built = folder.absoluteFilePath(QStringLiteral("docs/ru/guide.html"));
        if (QFileInfo(built).isFile()) return QDir::cleanPath(built);
        if (!folder.cdUp()) break;
    }
    return {};
}

GuideWindow::GuideWindow(QString guideFile, QWidget* parent)
    : QWidget(parent, Qt::Window), guideFile_(std::move(guideFile)), browser_(new QTextBrowser) {
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Руководство пользователя — Quillmark"));
    browser_->setObjectName(QStringLiteral("GuideBrowser"));
    // Links to the web go to the system's browser; links inside the guide stay here.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->document()->setDocumentMargin(kMargin);
    resize(kWidth, kHeight);
    // A help window goes away as it came, by a key.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
}

void GuideWindow::ShowPart(const QString& anchor) {
    if (guideFile_.isEmpty()) {
        browser_->setPlainText(
            QStringLiteral("Руководство пользователя не найдено. Оно устанавливается вместе с "
                           "программой в /usr/share/doc/quillmark/ru/guide.html."));
    } else {
        QUrl url = QUrl::fromLocalFile(guideFile_);
        if (!anchor.isEmpty()) url.setFragment(anchor);
        browser_->setSource(url);
        // Asked again for the part it shows, the browser would stay where the user scrolled.
        if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
    }
    show();
    raise();
    activateWindow();
}

}  // namespace quillmark::ui
