#include "semantics/byte_classes.h"

#include <unicode/uchar.h>

#include "text/codepage.h"

namespace quillmark::semantics::detail {
namespace {

ByteTable Build() {
    ByteTable table;
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = Cp1251ToUnit(static_cast<unsigned char>(byte));
        const auto word =
            static_cast<UWordBreakValues>(u_getIntPropertyValue(unit, UCHAR_WORD_BREAK));
        const auto sentence =
            static_cast<USentenceBreak>(u_getIntPropertyValue(unit, UCHAR_SENTENCE_BREAK));
        std::uint8_t kind = 0;
        char16_t lower = static_cast<char16_t>(u_tolower(unit));
        if (lower == u'ё') lower = u'е';
        table.normalised[byte] = lower;
        if (unit == u'\r' || unit == u'\n') {
            table.kind[byte] = kLineBreak | kSpace;
            continue;
        }
        if (u_isUWhiteSpace(unit)) kind |= kSpace;
        if (word == U_WB_ALETTER && u_isUAlphabetic(unit)) kind |= kLetter;
        if (unit >= u'0' && unit <= u'9') kind |= kDigit;
        if (unit == u'-') kind |= kHyphen;

        SentenceClass cls = SentenceClass::Other;
        bool known = true;
        switch (sentence) {
            case U_SB_UPPER:
                cls = SentenceClass::Upper;
                break;
            case U_SB_LOWER:
                cls = SentenceClass::Lower;
                break;
            case U_SB_NUMERIC:
                cls = SentenceClass::Numeric;
                break;
            case U_SB_ATERM:
                cls = SentenceClass::ATerm;
                break;
            case U_SB_STERM:
                cls = SentenceClass::STerm;
                break;
            case U_SB_CLOSE:
                cls = SentenceClass::Close;
                break;
            case U_SB_SCONTINUE:
                cls = SentenceClass::SContinue;
                break;
            case U_SB_SP:
                cls = SentenceClass::Sp;
                break;
            case U_SB_OTHER:
                cls = SentenceClass::Other;
                break;
            default:
                known = false;  // OLetter, Format, Extend, Sep: ICU only
        }
        table.sentence[byte] = cls;
        // The fast path handles letters, digits and characters around which ICU
        // always breaks words: those of no word-break class, and the marks
        // that join only digits or only letters (which our own rules split
        // again) or only Hebrew letters ('"'). '_' only ever joins what is on
        // its sides into one of ICU's words and never splits a run of letters
        // and digits, so our rules split there as ICU's would: snake_case
        // names, common in technical texts, stay on the fast path. The
        // apostrophes, the middle dot and '&' (a character reference) go to
        // ICU; so do control characters, some of which end sentences.
        const bool wordNeutral = word == U_WB_OTHER || word == U_WB_WSEGSPACE || unit == u'.' ||
                                 unit == u',' || unit == u';' || unit == u':' || unit == u'"' ||
                                 unit == u'_';
        const bool control = unit < 0x20 && unit != u'\t';
        const bool plain = known && !control && unit != u'&' &&
                           ((kind & (kLetter | kDigit)) != 0 ||
                            (wordNeutral && !u_isUAlphabetic(unit) && !u_isdigit(unit)));
        if (plain) kind |= kPlain;
        table.kind[byte] = kind;
    }
    return table;
}

}  // namespace

const ByteTable& Bytes() {
    static const ByteTable table = Build();
    return table;
}

}  // namespace quillmark::semantics::detail
