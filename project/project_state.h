#pragma once

#include <string>
#include <vector>

#include "analysis/word_analysis.h"
#include "text/text.h"

namespace quillmark {

// UTF-8 bytes (a file name, an encoding's name, a web address), kept apart from the engine's
// windows-1251 texts.
struct Utf8String {
    std::string bytes;
    bool operator==(const Utf8String&) const = default;
};

// The first page: the text and where it came from, the thresholds and the results list.
struct SourceState {
    Text text;
    Utf8String fileName;  // the file it was read from; empty when it was typed or pasted
    Utf8String encoding;  // the encoding that file was read in, as EncodingName writes it
    bool edited = false;  // typed, pasted or changed since it was read
    // The threshold edits' texts as they stand, which need not be numbers.
    Text minWordLength = "3";
    Text minRepeats = "3";
    std::vector<ResultRow> results;  // in the order shown, words as edited in place
    bool operator==(const SourceState&) const = default;
};

// The second page.
struct PageState {
    Text title;
    Text keywords;
    Text description;
    Text text;
    bool copyText = false;  // "Вставить из текста" checked
    bool utf8 = false;      // the page declared and saved in UTF-8
    Text html;              // the HTML code box, the user's edits included
    bool built = false;     // a page was created, so it can be saved
    bool previewable = false;
    Utf8String savedFileName;  // the file the page was saved to last
    bool saved = false;        // the HTML code box holds what was saved there
    bool operator==(const PageState&) const = default;
};

// The options of the third page, as a fresh window sets them.
struct AnalysisOptionsState {
    bool groupForms = true;
    bool noFunctionWords = true;
    int phraseWords = 0;  // 0 for single words, else the words of a phrase (2 or 3)
    int minLength = 3;
    int minRepeats = 2;
    bool operator==(const AnalysisOptionsState&) const = default;
};

// A competitor's page that the text is compared with.
struct CompetitorPage {
    Utf8String address;  // a web address or a file name
    bool operator==(const CompetitorPage&) const = default;
};

// Everything of the user's work that the window holds: what a session keeps between runs and a
// project file holds. A part that a later version adds gets a member here and a field in
// project_json.cpp; until then such a field is carried in `unknownFields`.
struct ProjectState {
    SourceState source;
    std::vector<Text> keywords;  // the keyword list
    PageState page;
    AnalysisOptionsState analysis;
    std::vector<CompetitorPage> competitors;
    // The fields of the file this state was read from that this version does not know, as a
    // JSON object (empty for none). They are written back as they came, so that what a newer
    // version keeps survives a round trip through this one.
    std::string unknownFields;
    bool operator==(const ProjectState&) const = default;
};

}  // namespace quillmark
