#include "text/error.h"

#include "text/codepage.h"

namespace quillmark {

std::string DisplayMessage(std::string_view message) {
    std::string shown(message);
    if (message.empty()) return shown;
    // Find the start of the last UTF-8 character and judge it by its windows-1251 byte.
    std::size_t start = message.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(message[start]) & 0xC0) == 0x80) --start;
    const Text last = Utf8ToCp1251(message.substr(start));
    const unsigned char code = last.empty() ? 0 : static_cast<unsigned char>(last.back());
    if (code > static_cast<unsigned char>('.')) shown += '.';
    return shown;
}

}  // namespace quillmark
