#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace quillmark::ui {

// "Сохранить изменения?" before the window closes on a page that is not saved: Save, Discard
// or Cancel.
QMessageBox::StandardButton AskToSaveChanges(QWidget* owner);

// Asked before a file that exists is replaced: true when the user agrees.
bool AskToReplaceFile(QWidget* owner, const QString& fileName);

}  // namespace quillmark::ui
