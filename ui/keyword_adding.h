#pragma once

#include <QStringList>

class QListWidget;

namespace quillmark::ui {

// Adds words to the end of the keyword list in order, each unless the list holds it already.
void AddNewKeywords(QListWidget& keywords, const QStringList& words);

}  // namespace quillmark::ui
