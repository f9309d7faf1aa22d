#include "ui/function_words_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>

#include "semantics/user_function_words.h"
#include "ui/error_display.h"
#include "ui_function_words_dialog.h"

namespace quillmark::ui {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

FunctionWordsDialog::FunctionWordsDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FunctionWordsDialog>()) {
    ui_->setupUi(this);
    ui_->ButtonBox->button(QDialogButtonBox::Save)->setText(QStringLiteral("Сохранить"));
    ui_->ButtonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    for (const std::string& word : semantics::BuiltInFunctionWordList())
        ui_->ListBoxBuiltIn->addItem(FromUtf8(word));
    // A file that cannot be read is reported by the handler that opened the dialog.
    for (const std::string& word : semantics::ReadUserFunctionWords())
        ui_->ListBoxOwn->addItem(FromUtf8(word));

    connect(ui_->ButtonAddWord, &QPushButton::clicked, this,
            &FunctionWordsDialog::ButtonAddWordClick);
    connect(ui_->EditWord, &QLineEdit::returnPressed, this,
            &FunctionWordsDialog::ButtonAddWordClick);
    connect(ui_->ButtonRemoveWords, &QPushButton::clicked, this,
            &FunctionWordsDialog::ButtonRemoveWordsClick);
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &FunctionWordsDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &FunctionWordsDialog::reject);
}

FunctionWordsDialog::~FunctionWordsDialog() = default;

std::vector<std::string> FunctionWordsDialog::OwnWords() const {
    std::vector<std::string> words;
    for (int row = 0; row < ui_->ListBoxOwn->count(); ++row)
        words.push_back(ui_->ListBoxOwn->item(row)->text().toUtf8().toStdString());
    return words;
}

void FunctionWordsDialog::ButtonAddWordClick() {
    RunHandler(this, [this] {
        // One word a line in the file: several typed at once are added one by one, in lower
        // case as the analysis compares them, each once.
        const QStringList words = ui_->EditWord->text().toLower().split(
            QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
        ui_->EditWord->clear();
        for (const QString& word : words) {
            if (ui_->ListBoxOwn->findItems(word, Qt::MatchExactly).isEmpty())
                ui_->ListBoxOwn->addItem(word);
        }
    });
}

void FunctionWordsDialog::ButtonRemoveWordsClick() {
    RunHandler(this, [this] { qDeleteAll(ui_->ListBoxOwn->selectedItems()); });
}

void FunctionWordsDialog::accept() {
    bool saved = false;
    RunHandler(this, [this, &saved] {
        semantics::SaveUserFunctionWords(OwnWords());
        saved = true;
    });
    // A list that could not be saved stays open to be tried again or cancelled.
    if (saved) QDialog::accept();
}

}  // namespace quillmark::ui
