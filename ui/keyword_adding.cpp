#include "ui/keyword_adding.h"

#include <QListWidget>
#include <set>

namespace quillmark::ui {

void AddNewKeywords(QListWidget& keywords, const QStringList& words) {
    std::set<QString> present;
    for (int row = 0; row < keywords.count(); ++row) present.insert(keywords.item(row)->text());
    QStringList added;
    for (const QString& word : words) {
        // A word already in the list is not added twice.
        if (present.insert(word).second) added.append(word);
    }
    keywords.addItems(added);
}

}  // namespace quillmark::ui
