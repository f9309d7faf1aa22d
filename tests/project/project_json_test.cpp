// The project file: every part of the state written and read back exactly, the format as a
// person or another program writes it, fields of newer versions kept, and every kind of file
// that is no readable project refused with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_json.h"
#include "temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark {
namespace {

// Cp gives the bytes a Text must hold for UTF-8 written in a project file:
// ReadsTheDocumentedFormat expects the JSON string "Сад" to parse to Cp("Сад").
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Every byte but NUL, which ends a text box's line list but may stand in a text all the same.
Text EveryByte() {
    Text bytes;
    // The cast keeps each value's low byte, so the Text gets all 256 bytes, 0x00 to 0xFF, in
    // ascending order.
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

// FullState moves every field away from its default. A round trip that drops or alters any one of
// them then fails. The cut test and the file test reuse it.
ProjectState FullState() {
    ProjectState state;
    // A numeric reference, CR LF line ends and the raw EveryByte tail must all come back
    // unchanged. The reference must not turn into the character it names.
    state.source.text = Cp("Сад &#128512; и\r\nогород\r\n") + EveryByte();
    // File names are set as raw bytes through .bytes, while texts pass through Cp.
    state.source.fileName.bytes = "/home/user/Тексты/сад.txt";
    state.source.encoding.bytes = "KOI8-R";
    state.source.edited = true;
    // Thresholds are strings, so values that are no number, such as "$F" or a word, must survive
    // exactly as typed.
    state.source.minWordLength = "$F";
    state.source.minRepeats = Cp("пять");
    // An empty word and a count of 2147483647 mark the edges. The refusal test shows that
    // 2147483648 is rejected as damaged.
    state.source.results = {{Cp("сад"), 12}, {"", 1}, {"\x98\xA0\xAD", 2147483647}};
    // An empty keyword entry must be kept in its place, not dropped.
    state.keywords = {Cp("сад"), "", Cp("огород, грядки"), "&#8364;"};
    state.page.title = Cp("Мой \"сад\"");
    state.page.keywords = Cp("сад, огород\r\nгрядки");
    state.page.description = Cp("Описание");
    state.page.text = Cp("Строка\r\n\r\nещё");
    state.page.copyText = true;
    state.page.utf8 = true;
    state.page.html = "<HTML>\r\n" + EveryByte() + "\r\n</HTML>\r\n";
    state.page.built = true;
    state.page.previewable = true;
    state.page.savedFileName.bytes = "/tmp/страница.htm";
    state.page.saved = true;
    state.analysis = {.groupForms = false,
                      .noFunctionWords = false,
                      .phraseWords = 3,
                      .minLength = 7,
                      .minRepeats = 11};
    // One web address and one local path, both stored as plain address strings.
    state.competitors = {{{"https://example.org/"}}, {{"/home/user/чужой.htm"}}};
    return state;
}

TEST(ProjectJsonTest, EveryPartReadsBackExactly) {
    // Both a default state and FullState are checked, so the defaults and every filled field must
    // round trip.
    for (const ProjectState& state : {ProjectState{}, FullState()}) {
        const std::string json = ProjectJson(state);
        // The second argument is the name that ParseProject puts into its error messages.
        EXPECT_EQ(ParseProject(json, "p.quillmark"), state);
        // Written again, the same bytes: nothing drifts from save to save.
        EXPECT_EQ(ProjectJson(ParseProject(json, "p.quillmark")), json);
    }
}

TEST(ProjectJsonTest, TextsAreReadableUtf8AndReferencesStayAsWritten) {
    ProjectState state;
    state.source.text = Cp("Сад &#128512; и &amp;");
    const std::string json = ProjectJson(state);
    // The text appears as readable UTF-8 with "&#128512;" and "&amp;" left as typed. The header
    // checks rely on the writer's exact spacing after each colon.
    EXPECT_NE(json.find("\"Сад &#128512; и &amp;\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"format\": \"quillmark-project\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"version\": 1"), std::string::npos) << json;
}

// The format as documented, written by hand: what another program may rely on.
TEST(ProjectJsonTest, ReadsTheDocumentedFormat) {
    const std::string json = R"({
  "format": "quillmark-project", "version": 1,
  "text": {"content": "Сад\r\nогород", "file": "/t/сад.txt", "encoding": "UTF-8",
           "edited": true, "minWordLength": "4", "minRepeats": "2",
           "results": [["сад", 5], ["огород", 3]]},
  "keywords": ["сад", "огород"],
  "page": {"title": "Т", "keywords": "сад, огород", "description": "О", "text": "Х",
           "copyText": false, "utf8": true, "html": "<HTML>", "built": true,
           "previewable": true, "savedFile": "/t/p.htm", "saved": false},
  "analysis": {"groupForms": false, "noFunctionWords": true, "phraseWords": 2,
               "minLength": 4, "minRepeats": 3},
  "competitors": [{"address": "https://example.org/"}]
})";
    ProjectState expected;
    // The braces follow the member order that the JSON also uses: content, file, encoding, edited,
    // minWordLength, minRepeats, results.
    expected.source = {Cp("Сад\r\nогород"),
                       {"/t/сад.txt"},
                       {"UTF-8"},
                       true,
                       "4",
                       "2",
                       {{Cp("сад"), 5}, {Cp("огород"), 3}}};
    expected.keywords = {Cp("сад"), Cp("огород")};
    // Page order: title, keywords, description, text, copyText, utf8, html, built, previewable,
    // savedFile, saved.
    expected.page = {Cp("Т"), Cp("сад, огород"), Cp("О"), Cp("Х"), false, true, "<HTML>", true,
                     true,    {"/t/p.htm"},      false};
    // Analysis order: groupForms, noFunctionWords, phraseWords, minLength, minRepeats.
    expected.analysis = {false, true, 2, 4, 3};
    expected.competitors = {{{"https://example.org/"}}};
    EXPECT_EQ(ParseProject(json, "p"), expected);
}

TEST(ProjectJsonTest, MissingFieldsReadAsAFreshWindowHoldsThem) {
    // A file holding only format and version is a valid project, and an empty section reads as
    // defaults too.
    EXPECT_EQ(ParseProject(R"({"format": "quillmark-project", "version": 1})", "p"),
              ProjectState{});
    EXPECT_EQ(ParseProject(R"({"format": "quillmark-project", "version": 1, "page": {}})", "p"),
              ProjectState{});
}

TEST(ProjectJsonTest, FieldsOfNewerVersionsSurviveARoundTrip) {
    // Unknown fields sit at the top level, inside known sections and inside array items, with
    // nested arrays, objects and null. Each place where the reader must keep them is covered.
    const std::string json = R"({"format": "quillmark-project", "version": 1,
        "editor": {"marks": [1, 2, {"deep": null}]}, "nothing": null,
        "text": {"content": "a", "language": "ru"},
        "page": {"title": "t", "template": "modern"},
        "analysis": {"minLength": 4, "stopWords": ["и", "в"]},
        "competitors": [{"address": "x", "words": 300}, {"address": "y"}]})";
    // The known fields mixed in among the unknown ones still read normally.
    const ProjectState state = ParseProject(json, "p");
    EXPECT_EQ(state.source.text, "a");
    EXPECT_EQ(state.page.title, "t");
    EXPECT_EQ(state.analysis.minLength, 4);
    ASSERT_EQ(state.competitors.size(), 2u);
    EXPECT_EQ(state.competitors[1].address.bytes, "y");

    // Changed and written by this version, read again: the unknown fields are all still there.
    ProjectState changed = state;
    // Only a known field changes. The unknown ones must still ride along in the state and reach
    // the next write.
    changed.page.title = "new";
    const ProjectState again = ParseProject(ProjectJson(changed), "p");
    EXPECT_EQ(again, changed);
    const std::string written = ProjectJson(changed);
    // Each string is searched for verbatim, so the writer's spacing, such as one space after a
    // colon, must match.
    for (const char* kept :
         {R"("marks")", R"("deep": null)", R"("nothing": null)", R"("language": "ru")",
          R"("template": "modern")", R"("stopWords")", R"("words": 300)"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " in " << written;
    }
}

std::string Project(const std::string& fields) {
    // The header is always valid, so each case below fails on its one added field. The fields must
    // begin with a comma.
    return R"({"format": "quillmark-project", "version": 1)" + fields + "}";
}

TEST(ProjectJsonTest, FilesThatAreNoReadableProjectAreRefused) {
    const std::string cutShort = "Проект p.quillmark повреждён или записан не полностью";
    const std::string notProject = "Файл p.quillmark не является проектом Quillmark";
    const auto damaged = [](const std::string& where) {
        return "Проект p.quillmark повреждён (" + where + ")";
    };
    // Cases climb step by step. First comes input that is no complete JSON: empty, unclosed, a
    // lone byte order mark, non-UTF-8, nesting 100 deep. Then JSON that is no project, then a bad
    // version, then one field of wrong type or range, named by its dotted path.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", cutShort},
        {"{", cutShort},
        {"\xEF\xBB\xBF", cutShort},
        {Project(", \"keywords\": [\"\xC0\"]"), cutShort},  // not UTF-8
        {Project(", \"x\": " + std::string(100, '[') + std::string(100, ']')), cutShort},
        {"[]", notProject},
        {"\"quillmark-project\"", notProject},
        {R"({"version": 1})", notProject},
        {R"({"format": "other", "version": 1})", notProject},
        {R"({"format": "quillmark-project"})", damaged("version")},
        {R"({"format": "quillmark-project", "version": "1"})", damaged("version")},
        {R"({"format": "quillmark-project", "version": 0})", damaged("version")},
        {R"({"format": "quillmark-project", "version": 1.5})", damaged("version")},
        {R"({"format": "quillmark-project", "version": 2})",
         "Проект p.quillmark сохранён более новой версией Quillmark (формат 2, эта версия "
         "читает формат до 1)"},
        {Project(R"(, "text": "a")"), damaged("text")},
        {Project(R"(, "text": {"content": 5})"), damaged("text.content")},
        {Project(R"(, "text": {"edited": "yes"})"), damaged("text.edited")},
        {Project(R"(, "text": {"results": [["a"]]})"), damaged("text.results")},
        {Project(R"(, "text": {"results": [["a", 2147483648]]})"), damaged("text.results")},
        {Project(R"(, "text": {"results": {}})"), damaged("text.results")},
        {Project(R"(, "keywords": "a, b")"), damaged("keywords")},
        {Project(R"(, "keywords": [1])"), damaged("keywords")},
        {Project(R"(, "page": {"savedFile": null})"), damaged("page.savedFile")},
        {Project(R"(, "analysis": {"minLength": -2147483649})"), damaged("analysis.minLength")},
        {Project(R"(, "competitors": [{"address": 1}])"), damaged("competitors.address")},
        {Project(R"(, "competitors": ["x"])"), damaged("competitors")},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            ParseProject(bytes, "p.quillmark");
            // Reaching ADD_FAILURE means the bytes were accepted when they should have thrown
            // Error.
            ADD_FAILURE() << bytes << " was read";
        } catch (const Error& error) {
            // The message is compared whole, with the file name included.
            EXPECT_EQ(error.what(), message) << bytes;
        }
    }
}

TEST(ProjectJsonTest, EveryCutOfAProjectIsRefused) {
    const std::string json = ProjectJson(FullState());
    // Every prefix up to the last closing brace is unfinished JSON and must throw. The first
    // prefix tested is the empty file.
    const std::size_t end = json.rfind('}');
    // A step of 7 samples cut points across keys, strings and numbers.
    for (std::size_t size = 0; size < end; size += 7) {
        EXPECT_THROW(ParseProject(json.substr(0, size), "p"), Error) << size;
    }
}

TEST(ProjectJsonTest, ReadsAFileAndNamesOneThatCannotBeRead) {
    const testing::TempDir folder;
    const std::string file = folder.Write("p.quillmark", ProjectJson(FullState()));
    // ReadProjectFile must give the same state that ProjectJson wrote to disk.
    EXPECT_EQ(ReadProjectFile(file), FullState());
    const std::string missing = folder.File("missing.quillmark");
    try {
        ReadProjectFile(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const Error& error) {
        // A file that cannot be opened gives an English message with the full path, unlike the
        // Russian messages for damaged contents.
        EXPECT_EQ(error.what(), "Cannot open file " + missing);
    }
}

}  // namespace
}  // namespace quillmark
