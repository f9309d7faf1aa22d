#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark {

// What the first bytes of a file say it is, whatever its name.
enum class ContentKind {
    Text,    // text in some encoding (an HTML page among them)
    Zip,     // a zip archive: perhaps a .docx or .odt, judged by its parts
    Binary,  // data that is no text: an image, a PDF, a .doc, a program, ...
};

struct ContentSniff {
    ContentKind kind = ContentKind::Text;
    // For binary data, what it looks like, in words for the user
    // ("изображение PNG", "документ PDF", "двоичные данные").
    std::string_view what{};
};

// Judges the start of a file (kSniffBytes of it are enough; fewer when the
// file is shorter): the signatures of common binary formats, then zero bytes
// among many control bytes. Bytes without a zero byte are always text (the
// window shows every byte 0x01..0xFF as a character), and so are text in
// UTF-16 or UTF-32 without a byte order mark and a text with a stray zero
// byte: they are read by the text rules as before.
ContentSniff SniffContent(std::string_view start);
inline constexpr std::size_t kSniffBytes = 4096;

// "Файл <name>": the subject of the messages about a named file.
std::string FileSubject(std::string_view fileName);
// "Стандартный ввод": the same for standard input.
std::string StandardInputSubject();

// "<subject> не является текстом: <what>".
std::string NotTextMessage(std::string_view subject, std::string_view what);

}  // namespace quillmark
