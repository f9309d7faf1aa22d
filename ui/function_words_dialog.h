#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class FunctionWordsDialog;
}

namespace quillmark::ui {

// "Служебные слова": our built-in list of function words, read-only, and the user's own,
// which are added and removed here and saved, on "Сохранить", to the file the window and
// quillmark-cli both read (semantics/user_function_words.h).
class FunctionWordsDialog : public QDialog {
    Q_OBJECT

public:
    explicit FunctionWordsDialog(QWidget* parent = nullptr);
    ~FunctionWordsDialog() override;

    // The user's own words as the list holds them now (UTF-8).
    std::vector<std::string> OwnWords() const;

public slots:
    void ButtonAddWordClick();
    void ButtonRemoveWordsClick();
    void accept() override;

private:
    std::unique_ptr<Ui::FunctionWordsDialog> ui_;
};

}  // namespace quillmark::ui
