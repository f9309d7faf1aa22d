#include "ui/analysis_texts.h"

#include <QLocale>
#include <QPalette>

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

namespace {

QString ShownEdge(double value) {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value, 'g', 6);
}

// Figures with a norm, one line each: which band it stands in, and on what the norm rests.
QString WithNorm(const QString& formula, const semantics::Norm& norm, const QString& unit) {
    return formula + QLatin1Char('\n') + NormText(norm, unit);
}

}  // namespace

QString NormText(const semantics::Norm& norm, const QString& unit) {
    return QStringLiteral(
               "Норма: до %1%3 — естественно (зелёный), %1–%2%3 — высоко (жёлтый), выше %2%3 — "
               "слишком высоко (красный); так её указывает русская SEO-практика. Сервисы "
               "проверки текста не публикуют своих формул, поэтому их цифры могут отличаться; "
               "наша формула приведена полностью.")
        .arg(ShownEdge(norm.yellowAbove), ShownEdge(norm.redAbove), unit);
}

QString BandWord(semantics::NormBand band) {
    switch (band) {
        case semantics::NormBand::Green:
            return QStringLiteral("естественно");
        case semantics::NormBand::Yellow:
            return QStringLiteral("высоко");
        case semantics::NormBand::Red:
            break;
    }
    return QStringLiteral("слишком высоко");
}

QColor BandColor(semantics::NormBand band, const QPalette& palette) {
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    switch (band) {
        case semantics::NormBand::Green:
            return darkBase ? QColor(0x6F, 0xD0, 0x8C) : QColor(0x1E, 0x7B, 0x34);
        case semantics::NormBand::Yellow:
            return darkBase ? QColor(0xF0, 0xC0, 0x50) : QColor(0x9A, 0x5B, 0x00);
        case semantics::NormBand::Red:
            break;
    }
    return darkBase ? QColor(0xFF, 0x70, 0x70) : QColor(0xC0, 0x00, 0x00);
}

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
         WithNorm(QStringLiteral("Водность = служебные слова / все слова × 100."),
                  semantics::WaterNorm, QStringLiteral(" %")),
         semantics::WaterNorm.BandOf(metrics.waterPercent)},
        {QStringLiteral("Классическая тошнота"), ShownDecimal(metrics.classicNausea),
         WithNorm(QStringLiteral("Классическая тошнота = √(число употреблений самой частой "
                                 "значимой леммы); значимая — не служебное слово."),
                  semantics::ClassicNauseaNorm, QString()),
         semantics::ClassicNauseaNorm.BandOf(metrics.classicNausea)},
        {QStringLiteral("Академическая тошнота"),
         ShownDecimal(metrics.academicNausea) + QStringLiteral(" %"),
         WithNorm(QStringLiteral("Академическая тошнота = сумма употреблений значимых лемм, "
                                 "которые встречаются не меньше двух раз / все слова × 100."),
                  semantics::AcademicNauseaNorm, QStringLiteral(" %")),
         semantics::AcademicNauseaNorm.BandOf(metrics.academicNausea)},
    };
}

}  // namespace quillmark::ui
