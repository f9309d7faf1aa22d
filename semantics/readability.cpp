/*
 * Turns counts of words, sentences, syllables, letters and complex words into five grade formulas
 * and Flesch reading ease. It also fills a text's metrics from an analysis's per-word counts,
 * applying SyllablesOf and LettersOf once to each distinct word.
 */
#include "semantics/readability.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cmath>

#include "semantics/analysis_data.h"

namespace quillmark::semantics {

Readability MeasureReadability(const ReadabilityCounts& c) {
    Readability r;
    // Both counts are divisors below, so a text lacking either keeps every figure at 0.
    if (c.words <= 0 || c.sentences <= 0) return r;
    const auto words = static_cast<double>(c.words);
    const auto sentences = static_cast<double>(c.sentences);
    const double asl = words / sentences;
    const double asw = static_cast<double>(c.syllables) / words;
    const double lettersPer100 = static_cast<double>(c.letters) / words * 100;
    const double sentencesPer100 = sentences / words * 100;
    const double complexPer100 = static_cast<double>(c.complexWords) / words * 100;
    // Example: 100 words, 10 sentences and 200 syllables give ASL 10 and ASW 2, so ease is 206.835
    // − 13 − 120.2 = 73.635 and Flesch–Kincaid is 2.365 + 33.8866 − 34.6679 = 1.5837.
    r.fleschReadingEase = 206.835 - 1.3 * asl - 60.1 * asw;
    r.gradeFk = 0.2365 * asl + 16.9433 * asw - 34.6679;
    r.gradeCl = 0.0609 * lettersPer100 - 0.544 * sentencesPer100 - 21.2046;
    r.gradeSmog = 1.9837 * std::sqrt(static_cast<double>(c.complexWords) * 30 / sentences) - 1.4327;
    r.gradeDc = 1.0964 * complexPer100 + 0.1884 * asl - 1.3481;
    r.gradeAri = 6.4631 * (static_cast<double>(c.letters) / words) + 0.2559 * asl - 31.2201;
    r.grade = (r.gradeFk + r.gradeCl + r.gradeSmog + r.gradeDc + r.gradeAri) / 5;
    return r;
}

std::string_view ReaderOfGrade(double grade) {
    // Each bound is exclusive: a grade of 11.5 reads as "10–11 класс" and one of 12 as "1–3 курс".
    if (grade < 4) return "1–3 класс";
    if (grade < 7) return "4–6 класс";
    if (grade < 10) return "7–9 класс";
    if (grade < 12) return "10–11 класс";
    if (grade < 15) return "1–3 курс";
    if (grade < 18) return "4–6 курс";
    return "аспирантура";
}

std::int64_t SyllablesOf(std::u16string_view word) {
    std::int64_t syllables = 0;
    for (const char16_t unit : word) {
        // Only lower-case vowels are counted, so the word must be normalised first; ё is counted
        // too, though normalised words hold е in its place.
        switch (unit) {
            case u'а':
            case u'е':
            case u'ё':
            case u'и':
            case u'о':
            case u'у':
            case u'ы':
            case u'э':
            case u'ю':
            case u'я':
                ++syllables;
                break;
            default:
                break;
        }
    }
    return syllables;
}

std::int64_t LettersOf(std::u16string_view word) {
    std::int64_t letters = 0;
    for (std::size_t i = 0; i < word.size();) {
        UChar32 cp = 0;
        U16_NEXT(word.data(), i, word.size(), cp);
        // Hyphens and apostrophes are not alphabetic, so "кто-то" has five letters.
        if (u_isUAlphabetic(cp)) ++letters;
    }
    return letters;
}

namespace detail {

void MeasureReadability(const TextAnalysis::Data& data, TextMetrics& m) {
    ReadabilityCounts counts;
    counts.words = m.words;
    // Each distinct word is measured once and weighted by its count, rather than walking the text
    // word by word.
    for (std::uint32_t id = 0; id < data.words.size(); ++id) {
        const std::u16string_view word = data.words.Word(id);
        const std::int64_t count = data.words.Count(id);
        const std::int64_t syllables = SyllablesOf(word);
        counts.syllables += syllables * count;
        counts.letters += LettersOf(word) * count;
        if (syllables >= kComplexWordSyllables) counts.complexWords += count;
    }
    // Zeroing sentences for a wordless text keeps the stored sentence count in step with
    // MeasureReadability's all-zero result.
    counts.sentences = m.words > 0 ? data.sentences : 0;

    const Readability r = semantics::MeasureReadability(counts);
    m.sentences = counts.sentences;
    m.syllables = counts.syllables;
    m.letters = counts.letters;
    m.complexWords = counts.complexWords;
    m.fleschReadingEase = r.fleschReadingEase;
    m.readabilityGrade = r.grade;
    m.gradeFk = r.gradeFk;
    m.gradeCl = r.gradeCl;
    m.gradeSmog = r.gradeSmog;
    m.gradeDc = r.gradeDc;
    m.gradeAri = r.gradeAri;
}

}  // namespace detail
}  // namespace quillmark::semantics
