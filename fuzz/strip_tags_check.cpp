/*
 * Checks StripTags against the literal model one line at a time, with the inside-a-tag flag
 * carried from line to line. It then checks that importing the same text as a windows-1251 page
 * file gives the lines the model gives when starting outside a tag. The first byte only sets the
 * starting flag for the line-by-line pass.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "analysis/strip_tags.h"
#include "analysis/text_import.h"
#include "checks.h"
#include "literal_model.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark::fuzz {
namespace {

// A folder of this process for the page files that the import reads.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/quillmark-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty.
        if (::mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string Describe(const Text& line, bool insideBefore, const Text& stripped, bool inside,
                     const Text& expected, bool expectedInside) {
    return Quoted(line) + " (inside a tag " + (insideBefore ? "before" : "clear") +
           "): StripTags gives " + Quoted(stripped) + (inside ? ", inside" : ", outside") +
           "; the passes give " + Quoted(expected) + (expectedInside ? ", inside" : ", outside");
}

}  // namespace

std::string CheckStripTags(std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::string_view text = bytes.substr(1);
    const LineList lines = SplitLines(text);

    // Line by line, the flag carried on, starting as the first byte says.
    bool inside = (bytes.front() & 1) != 0;
    bool literalInside = inside;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool insideBefore = inside;
        // Each side keeps its own flag, so both the stripped text and the flag after each line
        // must agree.
        const Text stripped = StripTags(lines[i], inside);
        const Text expected = literal::StripTags(lines[i], literalInside);
        if (stripped != expected || inside != literalInside) {
            return "line " + std::to_string(i + 1) + " " +
                   Describe(lines[i], insideBefore, stripped, inside, expected, literalInside);
        }
    }

    // The same text as a page file: the import starts outside any tag, every time.
    static const ScratchFolder folder;
    // The folder is static, so one serves the whole process and the page file is rewritten with
    // truncation per input; without a folder the import part is skipped.
    if (folder.path().empty()) return {};
    const std::filesystem::path page = folder.path() / "page.htm";
    std::ofstream(page, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
    LineList expected;
    literalInside = false;
    for (const Text& line : lines) expected.push_back(literal::StripTags(line, literalInside));
    try {
        // Only Error is caught here; the import must reproduce the model's lines exactly.
        if (ImportText({page.string()}, {.encoding = Encoding::Windows1251}).lines != expected)
            return "the import of the page differs";
    } catch (const Error& error) {
        return std::string("the import failed: ") + error.what();
    }
    return {};
}

}  // namespace quillmark::fuzz
