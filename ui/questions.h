#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace quillmark::ui {

// "Сохранить изменения?" before the window closes on a page that is not saved: Save, Discard
// or Cancel.
QMessageBox::StandardButton AskToSaveChanges(QWidget* owner);

// Before a project replaces work that exists nowhere else: save it as a project first (Save),
// give it up (Discard) or keep it and open nothing (Cancel).
QMessageBox::StandardButton AskToSaveWork(QWidget* owner);

// "Восстановить прошлую работу?" when a run ended with work left: false only for "Нет".
bool AskToRestoreWork(QWidget* owner);

// Asked before a file that exists is replaced: true when the user agrees.
bool AskToReplaceFile(QWidget* owner, const QString& fileName);

}  // namespace quillmark::ui
