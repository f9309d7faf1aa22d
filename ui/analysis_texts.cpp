/*
 * Turns the semantic metrics into the strings and colours the third page shows: numbers in Russian
 * notation, a norm in words, a band's word and colour, and the two metric lists (the figures and
 * the readability view). Each MetricLine takes its value from ShownDecimal or ShownCount and its
 * tooltip text from a formula, with WithNorm appending NormText where a norm exists; the norm's
 * BandOf picks the band. ReadabilityLines also reads CheckCounts, so the lines of the checks,
 * which are counted later on a worker of their own, show a placeholder until their numbers arrive.
 */
#include "ui/analysis_texts.h"

#include <QLocale>
#include <QPalette>

#include "semantics/readability.h"

namespace quillmark::ui {

// The locale is built once, on the first call, as a function-local static. Grouping is turned off,
// so 12345.678 shows as "12345,68" with no group separator. Format 'f' with precision 2 always
// gives two decimals, so 15 shows as "15,00".
QString ShownDecimal(double value) {
    static const QLocale russian = [] {
        QLocale locale(QLocale::Russian, QLocale::Russia);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    return russian.toString(value, 'f', 2);
}

// Plain digits with no locale and no grouping: 12345 shows as "12345".
QString ShownCount(std::int64_t value) { return QString::number(value); }

namespace {

// Norm edges use format 'g' with six significant digits, so whole edges drop trailing zeros (15
// shows as "15", 2.5 as "2,5"), unlike the two fixed decimals of ShownDecimal.
QString ShownEdge(double value) {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value, 'g', 6);
}

// Figures with a norm, one line each: which band it stands in, and on what the norm rests.
QString WithNorm(const QString& formula, const semantics::Norm& norm, const QString& unit) {
    // The formula is the first line of the tooltip and the norm sentence is the second.
    return formula + QLatin1Char('\n') + NormText(norm, unit);
}

}  // namespace

// %1 is the yellow edge, %2 the red edge, and %3 the unit appended after each edge; the unit is
// empty for unitless figures. With edges of, say, 15 and 20 and unit " %", the text reads "до 15 %
// … 15 %–20 % … выше 20 %".
QString NormText(const semantics::Norm& norm, const QString& unit) {
    return QStringLiteral(
               "Норма: до %1%3 — естественно (зелёный), %1–%2%3 — высоко (жёлтый), выше %2%3 — "
               "слишком высоко (красный); так её указывает русская SEO-практика. Сервисы "
               "проверки текста не публикуют своих формул, поэтому их цифры могут отличаться; "
               "наша формула приведена полностью.")
        .arg(ShownEdge(norm.yellowAbove), ShownEdge(norm.redAbove), unit);
}

// Red breaks out of the switch to the final return, so every path returns a word, including a
// value outside the enum.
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
    // QColor lightness runs from 0 to 255, so a base below 128 counts as dark and gets the lighter
    // variant of each band.
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    switch (band) {
        case semantics::NormBand::Green:
            return darkBase ? QColor(0x6F, 0xD0, 0x8C) : QColor(0x1E, 0x7B, 0x34);
        case semantics::NormBand::Yellow:
            return darkBase ? QColor(0xF0, 0xC0, 0x50) : QColor(0x9A, 0x5B, 0x00);
        case semantics::NormBand::Red:
            break;
    }
    // Red, and any value outside the enum, ends here.
    return darkBase ? QColor(0xFF, 0x70, 0x70) : QColor(0xC0, 0x00, 0x00);
}

// Nine lines in a fixed order. The first six are plain counts with no band, so they get no colour.
// The last three (water, classic nausea, academic nausea) carry a band from their own norm's
// BandOf on the same value the line shows.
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

// Nine lines, none with a band. While the counts are Counting, the three check lines (errors, stop
// words, long sentences) show "…". WithoutSpelling still counts as counted, so stop words and long
// sentences show numbers, and only the error line shows "—" with a tooltip about the missing
// dictionary.
std::vector<MetricLine> ReadabilityLines(const semantics::TextMetrics& metrics,
                                         CheckCounts counts) {
    const bool counted = counts != CheckCounts::Counting;
    const bool spellingChecked = counts != CheckCounts::WithoutSpelling;
    // Used only for the figures produced by the checks; the other figures of metrics are always
    // final once shown.
    const auto count = [counted](std::int64_t value) {
        return counted ? ShownCount(value) : QStringLiteral("…");
    };
    const QString averages = QStringLiteral(
        "ASL — средняя длина предложения в словах (слова / предложения), ASW — средняя длина "
        "слова в слогах (слоги / слова).");
    // Each grade adds its own line, starting with a newline, in the form "name = formula = value",
    // using the same two-decimal form as the value column.
    const auto grade = [](const char* name, const char* formula, double value) {
        return QStringLiteral("\n%1 = %2 = %3")
            .arg(QString::fromUtf8(name), QString::fromUtf8(formula), ShownDecimal(value));
    };
    // The heading, then the five formulas with this text's values, then the legend of L, S, ASL
    // and ASW, all in one tooltip for the grade line.
    const QString grades =
        QStringLiteral(
            "Класс — среднее пяти формул, откалиброванных на русских текстах, в годах "
            "обучения (ошибка около 1,3 года):") +
        grade("FK (Флеш — Кинкейд)", "0,2365·ASL + 16,9433·ASW − 34,6679", metrics.gradeFk) +
        grade("CL (Колман — Лиау)", "0,0609·L − 0,544·S − 21,2046", metrics.gradeCl) +
        grade("SMOG", "1,9837·√(сложные слова × 30 / предложения) − 1,4327", metrics.gradeSmog) +
        grade("DC (Дейл — Чолл)", "1,0964·(сложные слова на 100 слов) + 0,1884·ASL − 1,3481",
              metrics.gradeDc) +
        grade("ARI", "6,4631·(буквы / слова) + 0,2559·ASL − 31,2201", metrics.gradeAri) +
        QStringLiteral("\nL — букв на 100 слов, S — предложений на 100 слов. ") + averages;
    // The reader's label comes back as a UTF-8 string_view. Its size is passed explicitly because
    // a string_view need not end in a null.
    const std::string_view readerUtf8 = semantics::ReaderOfGrade(metrics.readabilityGrade);
    const QString reader =
        QString::fromUtf8(readerUtf8.data(), static_cast<qsizetype>(readerUtf8.size()));
    return {
        {QStringLiteral("Индекс Флеша"), ShownDecimal(metrics.fleschReadingEase),
         QStringLiteral("Индекс удобочитаемости Флеша в адаптации И. В. Оборневой: "
                        "206,835 − 1,3·ASL − 60,1·ASW. Чем он выше, тем легче читать текст. ") +
             averages},
        {QStringLiteral("Класс"), ShownDecimal(metrics.readabilityGrade), grades},
        {QStringLiteral("Читатель"), reader,
         QStringLiteral("Кто прочтёт текст этого класса: до 4 — 1–3 класс, до 7 — 4–6 класс, "
                        "до 10 — 7–9 класс, до 12 — 10–11 класс, до 15 — 1–3 курс, до 18 — "
                        "4–6 курс, от 18 — аспирантура.")},
        {QStringLiteral("Предложений"), ShownCount(metrics.sentences),
         QStringLiteral("Предложения, в которых есть хотя бы одно слово. Предложение кончается "
                        "по правилам границ предложений Юникода и на каждом переводе строки.")},
        {QStringLiteral("Слогов"), ShownCount(metrics.syllables),
         QStringLiteral("Слог — гласная буква слова: а е ё и о у ы э ю я.")},
        {QStringLiteral("Сложных слов"), ShownCount(metrics.complexWords),
         QStringLiteral("Слова из 5 слогов и больше.")},
        {QStringLiteral("Ошибок"),
         spellingChecked ? count(metrics.spellingErrors) : QStringLiteral("—"),
         spellingChecked
             ? QStringLiteral("Слова, которых не знает русский словарь орфографии (латинские — "
                              "английский, если он установлен). Не проверяются слова с "
                              "цифрами, сокращения прописными буквами, адреса почты и сайтов и "
                              "слова из словаря пользователя.")
             : QStringLiteral("Русский словарь орфографии (пакет hunspell-ru) не установлен: "
                              "орфография не проверяется.")},
        {QStringLiteral("Стоп-слов"), count(metrics.styleFindings),
         QStringLiteral("Штампы, канцелярит, усилители, оценки, неопределённые и вводные слова "
                        "из списков стиля, в любой форме.")},
        {QStringLiteral("Длинных предложений"), count(metrics.longSentences),
         QStringLiteral("Предложения длиннее 25 слов.")},
    };
}

}  // namespace quillmark::ui
