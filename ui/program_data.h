#pragma once

#include <cstdint>

#include "analysis/word_analysis.h"
#include "text/text.h"

namespace quillmark::ui {

// The data the window works on besides its controls. main() creates it before the window
// and keeps it until the program ends; tests create their own.
struct ProgramData {
    LineList TextLines;      // the lines of the text file opened last, tags stripped
    LineList PageLines;      // the page as last built, in its encoding
    AnalysisState Analysis;  // the word list and frequency entries of the last search
    LineList ScratchList;    // working storage of the keyword operations
    std::int32_t MinWordLength = 0;
    std::int32_t MinRepeats = 0;
};

}  // namespace quillmark::ui
