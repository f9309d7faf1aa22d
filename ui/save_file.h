#pragma once

#include <QString>
#include <string_view>

namespace quillmark::ui {

// Replaces the file atomically: a write that fails leaves the file that was there. An existing
// file in a folder the user may not write is written in place, as no temporary file can be
// made beside it. Throws Error("Cannot create file <name>") when the file cannot be made,
// Error("Stream write error") when writing it fails.
void WriteWholeFile(const QString& fileName, std::string_view bytes);

// The same, but never in place: for files that must be whole whenever they are read, even
// after the program was killed in the middle of a write (the session's). Where no temporary
// file can be made, nothing is written and "Cannot create file <name>" is thrown.
void WriteWholeFileAtomically(const QString& fileName, std::string_view bytes);

}  // namespace quillmark::ui
