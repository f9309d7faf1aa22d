#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How hard a text is to read, by the formulas calibrated on Russian texts.
// ASL is the average sentence length in words (words / sentences), ASW the
// average word length in syllables (syllables / words). A syllable is a vowel
// letter (а е ё и о у ы э ю я); a complex word has 5 syllables or more.
namespace quillmark::semantics {

inline constexpr std::int64_t kComplexWordSyllables = 5;

// What the formulas are made of.
struct ReadabilityCounts {
    std::int64_t words = 0;
    std::int64_t sentences = 0;
    std::int64_t syllables = 0;
    std::int64_t letters = 0;
    std::int64_t complexWords = 0;
};

// The formulas. Every figure is 0 for a text without words or sentences.
struct Readability {
    // Flesch reading ease in Oborneva's adaptation: 206.835 − 1.3·ASL − 60.1·ASW.
    double fleschReadingEase = 0;
    // Grade formulas, in school years:
    double gradeFk = 0;    // Flesch–Kincaid: 0.2365·ASL + 16.9433·ASW − 34.6679
    double gradeCl = 0;    // Coleman–Liau: 0.0609·L − 0.544·S − 21.2046 (L letters and S
                           // sentences per 100 words)
    double gradeSmog = 0;  // SMOG: 1.9837·√(complex words × 30 / sentences) − 1.4327
    double gradeDc = 0;  // Dale–Chall: 1.0964·(complex words per 100 words) + 0.1884·ASL − 1.3481
    double gradeAri = 0;  // ARI: 6.4631·(letters / words) + 0.2559·ASL − 31.2201
    double grade = 0;     // the mean of the five
};

Readability MeasureReadability(const ReadabilityCounts& counts);

// Who can read a text of this grade (UTF-8): below 4 "1–3 класс", below 7
// "4–6 класс", below 10 "7–9 класс", below 12 "10–11 класс", below 15
// "1–3 курс", below 18 "4–6 курс", from 18 "аспирантура". A grade of N school
// years reads in the N-th class; the 12th year is the first at university.
std::string_view ReaderOfGrade(double grade);

// The syllables (vowel letters) and letters of a word in normalised form
// (lower case, ё as е).
std::int64_t SyllablesOf(std::u16string_view normalisedWord);
std::int64_t LettersOf(std::u16string_view normalisedWord);

}  // namespace quillmark::semantics
