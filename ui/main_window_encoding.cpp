// The encodings in the window: what the last file was read in (the status bar's third
// panel), reading the last text file again in another encoding (the text box's context
// menu) and the page's encoding (the second page's check box).
#include <QActionGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "analysis/text_import.h"
#include "text/line_list.h"
#include "ui/error_display.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/results_model.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {

void TForm1::SetUpEncodings() {
    statusEncoding_ = new QLabel(ui_->StatusBar1);
    statusEncoding_->setObjectName(QStringLiteral("StatusEncoding"));
    statusEncoding_->setTextFormat(Qt::PlainText);
    statusEncoding_->setToolTip(
        QStringLiteral("Кодировка последнего прочитанного файла. Символы, которых нет в "
                       "windows-1251, записаны как &#код; — браузер покажет их как есть."));
    ui_->StatusBar1->addPermanentWidget(statusEncoding_);

    ui_->MemoText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->MemoText, &QWidget::customContextMenuRequested, this,
            &TForm1::MemoTextContextPopup);
    connect(ui_->CheckBoxPageUtf8, &QCheckBox::clicked, this, &TForm1::CheckBoxPageUtf8Click);
}

void TForm1::LoadTextFile(const QString& fileName, EncodingChoice choice) {
    // Read (and strip) first: a file that cannot be read changes nothing.
    ImportedText imported =
        ImportText({QFile::encodeName(fileName).toStdString()}, {.encoding = choice});
    data_.TextLines = std::move(imported.lines);
    SetExactText(*ui_->MemoText, JoinLines(data_.TextLines));
    results_->Clear();
    ChangeKeywordList([this] { ui_->ListBoxKeywords->clear(); });
    textFileName_ = fileName;
    textFileEncoding_ = imported.encoding;
    ShowFileEncoding(imported.encoding, imported.replaced);
}

void TForm1::ShowFileEncoding(Encoding encoding, std::size_t replaced) {
    QString text = QString::fromLatin1(EncodingName(encoding));
    if (replaced > 0) {
        text += QStringLiteral(" · символов записано как &#код;: %1").arg(replaced);
    }
    statusEncoding_->setText(text);
}

void TForm1::MemoTextContextPopup(const QPoint& position) {
    QMenu* menu = ui_->MemoText->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QMenu* encodings = menu->addMenu(QStringLiteral("Кодировка"));
    encodings->setObjectName(QStringLiteral("MenuEncoding"));
    // Only a file can be read again.
    encodings->setEnabled(!textFileName_.isEmpty());
    auto* group = new QActionGroup(encodings);
    for (const Encoding encoding : SupportedEncodings()) {
        QAction* action = encodings->addAction(QString::fromLatin1(EncodingName(encoding)));
        action->setCheckable(true);
        action->setChecked(!textFileName_.isEmpty() && encoding == textFileEncoding_);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, encoding] { MemoTextEncodingClick(encoding); });
    }
    AddProjectActions(*menu);
    menu->popup(ui_->MemoText->viewport()->mapToGlobal(position));
}

void TForm1::MemoTextEncodingClick(Encoding encoding) {
    RunHandler(this, [this, encoding] {
        if (textFileName_.isEmpty()) return;
        LoadTextFile(textFileName_, encoding);
    });
}

PageEncoding TForm1::ChosenPageEncoding() const {
    return ui_->CheckBoxPageUtf8->isChecked() ? PageEncoding::Utf8 : PageEncoding::Windows1251;
}

}  // namespace quillmark::ui
