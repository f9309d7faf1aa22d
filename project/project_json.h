#pragma once

#include <string>
#include <string_view>

#include "project/project_state.h"

namespace quillmark {

// The version of the project file format that ProjectJson writes; ParseProject reads it and
// every older one.
inline constexpr int kProjectFormatVersion = 1;

// The state as the bytes of a project file: a JSON object in UTF-8 that names its format and
// version. Texts are converted from windows-1251 byte for byte, so a text reads back exactly,
// numeric character references such as "&#128512;" included.
std::string ProjectJson(const ProjectState& state);

// Reads the bytes of a project file; `fileName` (UTF-8) names it in messages. A field that is
// missing reads as a fresh window holds it; fields this version does not know are kept in
// unknownFields. Throws Error when the bytes are no project (not JSON, cut short, a field of the
// wrong kind, another format) or one of a newer version.
ProjectState ParseProject(std::string_view bytes, std::string_view fileName);

// ReadFileBytes then ParseProject. Throws FileError("Cannot open file <name>") when the file
// cannot be read.
ProjectState ReadProjectFile(const std::string& fileName);

}  // namespace quillmark
