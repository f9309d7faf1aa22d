#include "documents/collapsed_line.h"

#include <utility>

#include "text/codepage.h"

namespace quillmark {
namespace {

// What one UTF-8 character does to a line.
enum class CharacterRole { Plain, Space, Dropped, LineBreak };

// The role and the length of the character at the start of `utf8`.
CharacterRole RoleOf(std::string_view utf8, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    length = 1;
    if (lead < 0x80) {
        if (lead == '\n' || lead == '\r') return CharacterRole::LineBreak;
        if (lead == ' ' || lead == '\t' || lead == '\f') return CharacterRole::Space;
        // Control characters show as nothing.
        return lead < 0x20 || lead == 0x7F ? CharacterRole::Dropped : CharacterRole::Plain;
    }
    const int sequence = Utf8SequenceLength(utf8);
    if (sequence <= 0) return CharacterRole::Plain;  // left to the conversion
    length = static_cast<std::size_t>(sequence);
    const std::string_view character = utf8.substr(0, length);
    if (character == "\xC2\xA0") return CharacterRole::Space;  // no-break space
    if (character[0] == '\xC2' && static_cast<unsigned char>(character[1]) < 0xA0) {
        return CharacterRole::Dropped;  // the C1 control characters
    }
    if (character == "\xC2\xAD" ||      // soft hyphen
        character == "\xE2\x80\x8B" ||  // zero-width space
        character == "\xE2\x81\xA0" ||  // word joiner
        character == "\xEF\xBB\xBF") {  // zero-width no-break space
        return CharacterRole::Dropped;
    }
    return CharacterRole::Plain;
}

}  // namespace

void CollapsedLine::Add(std::string_view utf8) { AddCharacters(utf8, true); }

void CollapsedLine::AddAsWritten(std::string_view utf8) { AddCharacters(utf8, false); }

void CollapsedLine::AddCharacters(std::string_view utf8, bool collapse) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Runs of plain ASCII go in whole.
        std::size_t plain = i;
        while (plain < utf8.size()) {
            const auto c = static_cast<unsigned char>(utf8[plain]);
            if (c >= 0x7F || c <= ' ') break;
            ++plain;
        }
        if (plain > i) {
            if (pendingSpace_) text_ += ' ';
            pendingSpace_ = false;
            text_.append(utf8.substr(i, plain - i));
            i = plain;
            continue;
        }
        std::size_t length = 1;
        const CharacterRole role = RoleOf(utf8.substr(i), length);
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (role == CharacterRole::Dropped) continue;
        if (role == CharacterRole::Plain) {
            if (pendingSpace_) text_ += ' ';
            pendingSpace_ = false;
            text_.append(character);
        } else if (collapse) {
            pendingSpace_ = !text_.empty();
        } else {
            if (pendingSpace_) text_ += ' ';
            pendingSpace_ = false;
            // As written, a tab stays; a no-break space is a space; line
            // breaks are the caller's.
            text_ += character == "\t" ? '\t' : ' ';
        }
    }
}

std::string CollapsedLine::Take() {
    pendingSpace_ = false;
    return std::exchange(text_, {});
}

void VisibleLines::Add(std::string_view utf8, bool asWritten) {
    if (!asWritten) {
        line_.Add(utf8);
        return;
    }
    while (!utf8.empty()) {
        const std::size_t end = utf8.find_first_of("\r\n");
        line_.AddAsWritten(utf8.substr(0, end));
        if (end == std::string_view::npos) break;
        Break();
        // A CR LF is one break.
        const std::size_t skip =
            utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n' ? 2 : 1;
        utf8.remove_prefix(end + skip);
    }
}

void VisibleLines::EndBlock() {
    if (!line_.empty()) Push();
}

void VisibleLines::Break() { Push(); }

LineList VisibleLines::Take(std::size_t& replaced) {
    EndBlock();
    replaced += std::exchange(replaced_, 0);
    return std::exchange(lines_, {});
}

void VisibleLines::Push() {
    Text line;
    AppendUtf8AsCp1251(line_.Take(), true, line, replaced_);
    lines_.push_back(std::move(line));
}

}  // namespace quillmark
