// The text box's files in the window: what the last file was read in (the status bar's third
// panel), reading the last text file again in another encoding and how web pages are read (the
// text box's context menu), and the page's encoding (the second page's check box).
#include <QActionGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextDocument>

#include "analysis/text_import.h"
#include "documents/office_document.h"
#include "text/line_list.h"
#include "ui/analysis_page.h"
#include "ui/error_display.h"
#include "ui/main_window.h"

#include "ui/competitors_page.h"
#include "ui/program_data.h"
#include "ui/results_model.h"
#include "ui/settings.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {
namespace {

bool IsDocument(DocumentKind kind) {
    return kind == DocumentKind::Docx || kind == DocumentKind::Odt;
}

// How long the status bar says that the analysis counts what a browser hides.
constexpr int kNoticeMilliseconds = 20000;

}  // namespace

void TForm1::SetUpEncodings() {
    statusEncoding_ = new QLabel(ui_->StatusBar1);
    statusEncoding_->setObjectName(QStringLiteral("StatusEncoding"));
    statusEncoding_->setTextFormat(Qt::PlainText);
    statusEncoding_->setToolTip(
        QStringLiteral("Кодировка последнего прочитанного файла. Символы, которых нет в "
                       "windows-1251, окно показывает как есть, а поиск слов и страничка в "
                       "windows-1251 записывают как &#код; — браузер покажет их как есть."));
    ui_->StatusBar1->addPermanentWidget(statusEncoding_);

    ui_->MemoText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->MemoText, &QWidget::customContextMenuRequested, this,
            &TForm1::MemoTextContextPopup);
    connect(ui_->CheckBoxPageUtf8, &QCheckBox::clicked, this, &TForm1::CheckBoxPageUtf8Click);
    visibleTextOnly_ = VisibleTextOnly();
    competitorsPage_->SetVisibleTextOnly(visibleTextOnly_);
    // Typed, pasted or replaced: the text no longer is the file's as read. A file being read
    // changes the box first and then shows its own count.
    connect(ui_->MemoText->document(), &QTextDocument::contentsChanged, this, [this] {
        if (shownCountIsTextFiles_) ForgetReplacedCount();
    });
}

void TForm1::LoadTextFile(const QString& fileName, EncodingChoice choice) {
    // Read (and strip) first: a file that cannot be read changes nothing.
    ImportOptions options;
    options.markup = visibleTextOnly_ ? Markup::Visible : Markup::Strip;
    options.encoding = choice;
    options.readDocuments = true;
    options.readPageFields = true;
    ImportedDocument imported =
        ImportDocument({QFile::encodeName(fileName).toStdString()}, options);
    data_.TextLines = std::move(imported.lines);
    SetExactText(*ui_->MemoText, JoinLines(data_.TextLines));
    results_->Clear();
    ChangeKeywordList([this] { ui_->ListBoxKeywords->clear(); });
    textFileName_ = fileName;
    const ImportSummary& summary = imported.summary;
    textFileEncoding_ = summary.encoding;
    textFileIsDocument_ = IsDocument(summary.kind);
    ShowFileEncoding(summary);
    shownCountIsTextFiles_ = summary.replaced > 0;
    analysisPage_->SetPageFields(summary.fields);
    if (summary.holdsHiddenText && !visibleTextOnly_ && !hiddenTextNoticeShown_) {
        hiddenTextNoticeShown_ = true;
        ui_->StatusBar1->showMessage(
            QStringLiteral("Анализ учтёт скрипты, стили и заголовок страницы. Только видимый "
                           "текст — в меню текста"),
            kNoticeMilliseconds);
    }
}

void TForm1::ShowFileEncoding(const ImportSummary& summary) {
    // A document names its format instead of the encoding of its XML.
    QString name = QString::fromLatin1(EncodingName(summary.encoding));
    if (summary.kind == DocumentKind::Docx) {
        name = QString::fromUtf8(DocumentFormatName(DocumentFormat::Docx));
    } else if (summary.kind == DocumentKind::Odt) {
        name = QString::fromUtf8(DocumentFormatName(DocumentFormat::Odt));
    }
    ShowFileEncoding(name, summary.replaced);
}

void TForm1::ShowFileEncoding(Encoding encoding, std::size_t replaced) {
    ShowFileEncoding(QString::fromLatin1(EncodingName(encoding)), replaced);
}

void TForm1::ShowFileEncoding(const QString& name, std::size_t replaced) {
    QString text = name;
    if (replaced > 0) {
        text += QStringLiteral(" · символов записано как &#код;: %1").arg(replaced);
    }
    statusEncoding_->setText(text);
    shownEncodingName_ = name;
    shownCountIsTextFiles_ = false;
}

void TForm1::ForgetReplacedCount() {
    if (statusEncoding_->text().isEmpty()) return;
    ShowFileEncoding(shownEncodingName_, 0);
}

void TForm1::MemoTextContextPopup(const QPoint& position) {
    QMenu* menu = ui_->MemoText->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QMenu* encodings = menu->addMenu(QStringLiteral("Кодировка"));
    encodings->setObjectName(QStringLiteral("MenuEncoding"));
    // Only a text file can be read again; a document says its own encoding.
    encodings->setEnabled(!textFileName_.isEmpty() && !textFileIsDocument_);
    auto* group = new QActionGroup(encodings);
    for (const Encoding encoding : SupportedEncodings()) {
        QAction* action = encodings->addAction(QString::fromLatin1(EncodingName(encoding)));
        action->setCheckable(true);
        action->setChecked(!textFileName_.isEmpty() && encoding == textFileEncoding_);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, encoding] { MemoTextEncodingClick(encoding); });
    }
    QAction* visibleText = menu->addAction(QStringLiteral("Веб-страницы: только видимый текст"));
    visibleText->setObjectName(QStringLiteral("ActionVisibleText"));
    visibleText->setToolTip(
        QStringLiteral("«Открыть Файл» берёт из HTML-страницы только текст, который показывает "
                       "браузер: без скриптов, стилей и заголовка окна"));
    visibleText->setCheckable(true);
    visibleText->setChecked(visibleTextOnly_);
    connect(visibleText, &QAction::toggled, this, &TForm1::MemoTextVisibleTextClick);
    AddProjectActions(*menu);
    menu->popup(ui_->MemoText->viewport()->mapToGlobal(position));
}

void TForm1::MemoTextVisibleTextClick(bool checked) {
    RunHandler(this, [this, checked] {
        visibleTextOnly_ = checked;
        SetVisibleTextOnly(checked);
        competitorsPage_->SetVisibleTextOnly(checked);
    });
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
