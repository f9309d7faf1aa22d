#include "analysis/strip_tags.h"
#include "checks.h"
#include "literal_model.h"
#include "text/line_list.h"

namespace quillmark::fuzz {

std::string CheckStripTags(std::string_view bytes) {
    if (bytes.empty()) return {};
    bool inside = (bytes.front() & 1) != 0;
    bool literalInside = inside;
    const LineList lines = SplitLines(bytes.substr(1));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool insideBefore = inside;
        const Text stripped = StripTags(lines[i], inside);
        const Text expected = literal::StripTags(lines[i], literalInside);
        if (stripped != expected || inside != literalInside) {
            return "line " + std::to_string(i + 1) + " " + Quoted(lines[i]) + " (inside a tag " +
                   (insideBefore ? "before" : "clear") + "): StripTags gives " + Quoted(stripped) +
                   (inside ? ", inside" : ", outside") + "; the passes give " + Quoted(expected) +
                   (literalInside ? ", inside" : ", outside");
        }
    }
    return {};
}

}  // namespace quillmark::fuzz
