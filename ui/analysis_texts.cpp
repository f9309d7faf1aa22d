#include "ui/analysis_texts.h"

#include <QLocale>

namespace quillmark::ui {

QString ShownDecimal(double value) {
    static const QLocale russian = [] {
        QLocale locale(QLocale::Russian, QLocale::Russia);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    return russian.toString(value, 'f', 2);
}

QString ShownCount(std::int64_t value) { return QString::number(value); }

std::vector<MetricLine> MetricLines(const semantics::TextMetrics& metrics) {
    return {
        {QStringLiteral("Символов"), ShownCount(metrics.characters),
         QStringLiteral("Все символы текста, пробелы и табуляции тоже; переводы строк не "
                        "считаются.")},
        {QStringLiteral("Символов без пробелов"), ShownCount(metrics.charactersWithoutSpaces),
         QStringLiteral("Все символы текста, кроме пробелов, табуляций и других пробельных; "
                        "переводы строк не считаются.")},
        {QStringLiteral("Слов"), ShownCount(metrics.words),
         QStringLiteral("Слова по правилам границ слов Юникода: буквы и цифры внутри слова, "
                        "дефис между буквами; числа словами не считаются.")},
        {QStringLiteral("Разных слов"), ShownCount(metrics.distinctWords),
         QStringLiteral("Разные словоформы после приведения к нижнему регистру и замены ё на "
                        "е.")},
        {QStringLiteral("Разных лемм"), ShownCount(metrics.distinctLemmas),
         QStringLiteral("Разные леммы: словоформы одного слова считаются одной леммой.")},
        {QStringLiteral("Служебных слов"), ShownCount(metrics.functionWords),
         QStringLiteral("Слова из списка служебных: предлоги, союзы, частицы, местоимения, "
                        "вспомогательные и модальные слова.")},
        {QStringLiteral("Водность"), ShownDecimal(metrics.waterPercent) + QStringLiteral(" %"),
         QStringLiteral("Водность = служебные слова / все слова × 100.")},
        {QStringLiteral("Классическая тошнота"), ShownDecimal(metrics.classicNausea),
         QStringLiteral("Классическая тошнота = √(число употреблений самой частой значимой "
                        "леммы); значимая — не служебное слово.")},
        {QStringLiteral("Академическая тошнота"),
         ShownDecimal(metrics.academicNausea) + QStringLiteral(" %"),
         QStringLiteral("Академическая тошнота = сумма употреблений значимых лемм, которые "
                        "встречаются не меньше двух раз / все слова × 100.")},
    };
}

}  // namespace quillmark::ui
