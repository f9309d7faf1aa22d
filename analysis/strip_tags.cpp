#include "analysis/strip_tags.h"

namespace quillmark {

// The stripper works in passes: each pass looks at the first '<' and the first
// '>' of what is left of the line and makes one cut. Because the text before
// a removed tag holds neither character, the passes can be made as one scan
// from left to right, which keeps long lines linear.
Text StripTags(std::string_view line, bool& insideTag) {
    if (line.empty()) return Text();
    std::string_view rest = line;
    if (insideTag) {
        // The line begins inside a tag: everything up to its closing '>' belongs
        // to it, and a line without one lies wholly inside it.
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos) return Text();
        rest.remove_prefix(close + 1);
        insideTag = false;
    }

    Text kept;  // text already passed, with no '<' and no '>' in it
    kept.reserve(rest.size());
    std::size_t nextLt = rest.find('<');
    std::size_t nextGt = rest.find('>');
    for (;;) {
        if (nextLt != std::string_view::npos && nextGt != std::string_view::npos) {
            if (nextGt < nextLt) break;  // a '>' before the first '<': no cut applies any more
            kept.append(rest.substr(0, nextLt));  // a whole tag goes
            rest.remove_prefix(nextGt + 1);
        } else if (nextLt != std::string_view::npos) {
            kept.append(rest.substr(0, nextLt));  // a tag opens and runs on past the line
            insideTag = true;
            return kept;
        } else if (nextGt != std::string_view::npos) {
            kept.clear();  // a stray '>' takes everything before it, kept text included
            rest.remove_prefix(nextGt + 1);
        } else {
            break;
        }
        // The positions of what is left; a character known to be absent stays absent.
        nextLt = nextLt == std::string_view::npos ? nextLt : rest.find('<');
        nextGt = rest.find('>');
    }
    kept.append(rest);
    return kept;
}

std::string_view FileExtension(std::string_view fileName) {
    const std::size_t last = fileName.find_last_of(".\\/:");
    if (last == std::string_view::npos || fileName[last] != '.') return {};
    return fileName.substr(last);
}

bool IsHtmlPage(std::string_view fileName) {
    const std::string_view extension = FileExtension(fileName);
    return extension == ".htm" || extension == ".HTM" || extension == ".html" ||
           extension == ".HTML";
}

}  // namespace quillmark
