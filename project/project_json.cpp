/*
 * Converts a ProjectState to the bytes of a project file and back with nlohmann::json. The Field
 * tables name each field of a part once, and both PartJson (writing) and Reader::ReadPart
 * (reading) walk them, so a field added to a table is written and read alike. Text values are
 * converted between windows-1251 and UTF-8 at this boundary; Utf8String values pass as bytes.
 * Fields the reader does not know go into unknownFields as JSON text, and ProjectJson lays the
 * known fields over them again, so they survive a round trip. Malformed input throws Error naming
 * the file.
 */
#include "project/project_json.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <set>
#include <span>
#include <variant>

#include "text/codepage.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormatName = "quillmark-project";
// Deeper nesting than any project holds is a damaged or hostile file; writing it back would
// recurse that deep.
constexpr int kMostDepth = 64;

// One named field of a part of the state and the member that holds it.
template <typename Part>
struct Field {
    const char* name;
    // std::visit on this variant picks the member's type, which selects how PartJson writes the
    // value and which ReadValue overload reads it.
    std::variant<Text Part::*, Utf8String Part::*, bool Part::*, int Part::*> member;
};

// Each part's fields, written and read from these lists alone.
constexpr Field<SourceState> kSourceFields[] = {
    {"content", &SourceState::text},
    {"file", &SourceState::fileName},
    {"encoding", &SourceState::encoding},
    {"edited", &SourceState::edited},
    {"minWordLength", &SourceState::minWordLength},
    {"minRepeats", &SourceState::minRepeats},
};
constexpr Field<PageState> kPageFields[] = {
    {"title", &PageState::title},
    {"keywords", &PageState::keywords},
    {"description", &PageState::description},
    {"text", &PageState::text},
    {"copyText", &PageState::copyText},
    {"utf8", &PageState::utf8},
    {"html", &PageState::html},
    {"built", &PageState::built},
    {"previewable", &PageState::previewable},
    {"savedFile", &PageState::savedFileName},
    {"saved", &PageState::saved},
};
constexpr Field<AnalysisOptionsState> kAnalysisFields[] = {
    {"groupForms", &AnalysisOptionsState::groupForms},
    {"noFunctionWords", &AnalysisOptionsState::noFunctionWords},
    {"phraseWords", &AnalysisOptionsState::phraseWords},
    {"minLength", &AnalysisOptionsState::minLength},
    {"minRepeats", &AnalysisOptionsState::minRepeats},
};
constexpr Field<CompetitorPage> kCompetitorFields[] = {
    {"address", &CompetitorPage::address},
};

// JSON strings are UTF-8, so each windows-1251 Text is converted on the way out; ReadValue
// converts back.
Json TextJson(const Text& text) { return Cp1251ToUtf8(text); }

// An object that starts from the fields kept from the file, if any, and gets the known ones.
Json KeptObject(const Json& kept) { return kept.is_object() ? kept : Json::object(); }

template <typename Part, std::size_t N>
Json PartJson(const Part& part, const Field<Part> (&fields)[N], const Json& kept) {
    // Known fields are set after the kept ones are copied, so a kept key with a known name is
    // overwritten by the state's value.
    Json object = KeptObject(kept);
    for (const Field<Part>& field : fields) {
        std::visit(
            [&](auto member) {
                const auto& value = part.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, Text>) {
                    object[field.name] = TextJson(value);
                } else if constexpr (std::is_same_v<Value, Utf8String>) {
                    object[field.name] = value.bytes;
                } else {
                    object[field.name] = value;
                }
            },
            field.member);
    }
    return object;
}

// Reads a project document; every failure names the file and what is wrong.
class Reader {
public:
    explicit Reader(std::string_view fileName) : fileName_(fileName) {}

    // The bytes are no JSON: damaged, or cut short by a failed or interrupted write.
    [[noreturn]] void CutShort() const {
        throw Error("Проект " + fileName_ + " повреждён или записан не полностью");
    }
    // A field that is not of its kind; `where` is its path ("page.title").
    [[noreturn]] void Damaged(const std::string& where) const {
        throw Error("Проект " + fileName_ + " повреждён (" + where + ")");
    }

    template <typename Part, std::size_t N>
    void ReadPart(const Json& object, const std::string& path, const Field<Part> (&fields)[N],
                  Part& part, Json& unknown) const {
        // A part that is present but not an object, such as "page": [], is damaged.
        if (!object.is_object()) Damaged(path);
        std::set<std::string_view> known;
        for (const Field<Part>& field : fields) {
            known.insert(field.name);
            const auto found = object.find(field.name);
            // A missing field leaves the member as it was, which for a fresh ProjectState is its
            // default, such as minRepeats "3".
            if (found == object.end()) continue;
            const std::string fieldPath = path + "." + field.name;
            std::visit([&](auto member) { ReadValue(*found, fieldPath, part.*member); },
                       field.member);
        }
        // Every key not in the table is kept with its whole value. For the "text" part this
        // includes "results", which the caller takes out and reads.
        unknown = Json::object();
        for (auto item = object.begin(); item != object.end(); ++item) {
            if (!known.contains(item.key())) unknown[item.key()] = item.value();
        }
    }

    void ReadValue(const Json& value, const std::string& path, Text& out) const {
        if (!value.is_string()) Damaged(path);
        out = Utf8ToCp1251(value.get_ref<const std::string&>());
    }
    void ReadValue(const Json& value, const std::string& path, Utf8String& out) const {
        if (!value.is_string()) Damaged(path);
        out.bytes = value.get<std::string>();
    }
    void ReadValue(const Json& value, const std::string& path, bool& out) const {
        if (!value.is_boolean()) Damaged(path);
        out = value.get<bool>();
    }
    void ReadValue(const Json& value, const std::string& path, int& out) const {
        // nlohmann marks a non-negative integer as unsigned, and is_number_integer holds for both
        // kinds, so the unsigned case must come first. 5000000000 exceeds INT_MAX and is damaged;
        // a float such as 3.0 passes neither test and is damaged too.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > INT_MAX) Damaged(path);
            out = static_cast<int>(value.get<std::uint64_t>());
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < INT_MIN || number > INT_MAX) Damaged(path);
            out = static_cast<int>(number);
        } else {
            Damaged(path);
        }
    }

    std::vector<Text> ReadTexts(const Json& value, const std::string& path) const {
        if (!value.is_array()) Damaged(path);
        std::vector<Text> texts;
        texts.reserve(value.size());
        for (const Json& item : value) {
            texts.emplace_back();
            // An item of the wrong kind is reported with the array's path, not its index.
            ReadValue(item, path, texts.back());
        }
        return texts;
    }

    std::vector<ResultRow> ReadResults(const Json& value, const std::string& path) const {
        if (!value.is_array()) Damaged(path);
        std::vector<ResultRow> rows;
        rows.reserve(value.size());
        for (const Json& item : value) {
            // Each row is a two-element array [word, count], such as ["word", 4], the form
            // ProjectJson writes.
            if (!item.is_array() || item.size() != 2) Damaged(path);
            ResultRow row;
            ReadValue(item[0], path, row.word);
            int count = 0;
            ReadValue(item[1], path, count);
            row.count = count;
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void ReadCompetitors(const Json& value, std::vector<CompetitorPage>& pages,
                         Json& unknown) const {
        const std::string path = "competitors";
        if (!value.is_array()) Damaged(path);
        // unknown gets one entry per item, in order, even an empty object, so that entry i lines
        // up with competitor i when ProjectJson writes them back.
        unknown = Json::array();
        bool anyUnknown = false;
        for (const Json& item : value) {
            pages.emplace_back();
            Json itemUnknown;
            ReadPart(item, path, kCompetitorFields, pages.back(), itemUnknown);
            anyUnknown = anyUnknown || !itemUnknown.empty();
            unknown.push_back(std::move(itemUnknown));
        }
        // When no item has extra fields nothing is kept: a null partUnknown is skipped by
        // ParseProject.
        if (!anyUnknown) unknown = nullptr;
    }

    std::string fileName_;
};

// Parses JSON, refusing nesting deeper than kMostDepth.
struct TooDeep {};
Json ParseJson(std::string_view bytes) {
    // The callback runs for each parse event with the current depth; throwing TooDeep aborts the
    // parse, and returning true keeps every value.
    return Json::parse(bytes.begin(), bytes.end(),
                       [](int depth, Json::parse_event_t /*event*/, Json& /*parsed*/) {
                           if (depth > kMostDepth) throw TooDeep{};
                           return true;
                       });
}

}  // namespace

std::string ProjectJson(const ProjectState& state) {
    Json kept;
    // An empty string means nothing was kept; kept then stays null and the document starts as an
    // empty object.
    if (!state.unknownFields.empty()) {
        try {
            kept = Json::parse(state.unknownFields);
        } catch (const Json::exception&) {
            kept = nullptr;  // never written by ParseProject: nothing to keep
        }
    }
    Json document = KeptObject(kept);
    const auto keptPart = [&kept](const char* name) {
        // Returns a copy of the kept part, or null when there is none, which PartJson turns into
        // an empty object.
        return kept.is_object() && kept.contains(name) ? kept[name] : Json();
    };

    // Set after the kept fields are copied, so these always name this format and version.
    document["format"] = kFormatName;
    document["version"] = kProjectFormatVersion;

    Json source = PartJson(state.source, kSourceFields, keptPart("text"));
    Json results = Json::array();
    for (const ResultRow& row : state.source.results) {
        // results is not in kSourceFields, so it is written here after the part, replacing any
        // kept key of that name.
        results.push_back(Json::array({TextJson(row.word), row.count}));
    }
    source["results"] = std::move(results);
    document["text"] = std::move(source);

    Json keywords = Json::array();
    for (const Text& keyword : state.keywords) keywords.push_back(TextJson(keyword));
    document["keywords"] = std::move(keywords);

    document["page"] = PartJson(state.page, kPageFields, keptPart("page"));
    document["analysis"] = PartJson(state.analysis, kAnalysisFields, keptPart("analysis"));

    const Json keptCompetitors = keptPart("competitors");
    Json competitors = Json::array();
    for (std::size_t i = 0; i < state.competitors.size(); ++i) {
        // Kept extras are matched by position: competitor i gets kept entry i if it exists, and
        // kept entries beyond the state's count are dropped.
        const bool hasKept = keptCompetitors.is_array() && i < keptCompetitors.size();
        competitors.push_back(PartJson(state.competitors[i], kCompetitorFields,
                                       hasKept ? keptCompetitors[i] : Json()));
    }
    document["competitors"] = std::move(competitors);

    return document.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

ProjectState ParseProject(std::string_view bytes, std::string_view fileName) {
    const Reader reader(fileName);
    Json document;
    try {
        document = ParseJson(bytes);
    } catch (const Json::exception&) {
        reader.CutShort();
    } catch (const TooDeep&) {
        reader.CutShort();
    }
    const auto format = document.is_object() ? document.find("format") : document.end();
    // The format is checked before the version, so valid JSON of another kind, such as an array or
    // an object without "format", is reported as not a project rather than as damaged.
    if (!document.is_object() || format == document.end() || *format != kFormatName) {
        throw Error("Файл " + std::string(fileName) + " не является проектом Quillmark");
    }
    int version = 0;
    const auto versionField = document.find("version");
    if (versionField == document.end()) reader.Damaged("version");
    reader.ReadValue(*versionField, "version", version);
    // A version of 0 or below is damaged; 2, while kProjectFormatVersion is 1, gives the
    // newer-version message.
    if (version < 1) reader.Damaged("version");
    if (version > kProjectFormatVersion) {
        throw Error("Проект " + std::string(fileName) +
                    " сохранён более новой версией Quillmark (формат " + std::to_string(version) +
                    ", эта версия читает формат до " + std::to_string(kProjectFormatVersion) + ")");
    }

    ProjectState state;
    Json unknown = Json::object();
    // Each part is read where its key appears; a part that is missing keeps its default.
    for (auto item = document.begin(); item != document.end(); ++item) {
        const std::string& key = item.key();
        const Json& value = item.value();
        // What a known part holds beyond its known fields.
        Json partUnknown;
        if (key == "format" || key == "version") {
            continue;
        } else if (key == "text") {
            reader.ReadPart(value, key, kSourceFields, state.source, partUnknown);
            // The results list sits in the "text" part but outside kSourceFields, so ReadPart
            // leaves it in partUnknown. It is read here and erased so it is not also kept as
            // unknown.
            if (const auto results = partUnknown.find("results"); results != partUnknown.end()) {
                state.source.results = reader.ReadResults(*results, "text.results");
                partUnknown.erase(results);
            }
        } else if (key == "keywords") {
            state.keywords = reader.ReadTexts(value, key);
        } else if (key == "page") {
            reader.ReadPart(value, key, kPageFields, state.page, partUnknown);
        } else if (key == "analysis") {
            reader.ReadPart(value, key, kAnalysisFields, state.analysis, partUnknown);
        } else if (key == "competitors") {
            reader.ReadCompetitors(value, state.competitors, partUnknown);
        } else {
            // An unknown top-level key is kept whole and skips the part check below.
            unknown[key] = value;
            continue;
        }
        // Only a part with extra fields leaves an entry, such as {"page":{"theme":1}} when "theme"
        // is not in kPageFields.
        if (!partUnknown.is_null() && !partUnknown.empty()) unknown[key] = std::move(partUnknown);
    }
    // Left empty when nothing is unknown, which ProjectJson takes as nothing to keep.
    if (!unknown.empty()) state.unknownFields = unknown.dump();
    return state;
}

ProjectState ReadProjectFile(const std::string& fileName) {
    return ParseProject(ReadFileBytes(fileName), fileName);
}

}  // namespace quillmark
