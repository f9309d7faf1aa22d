#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace quillmark {

// The one error type of the engine. Its message is UTF-8 and is shown to the
// user as it stands (after DisplayMessage), so it carries the exact wording.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error about a file that also carries the system's reason ("Is a
// directory"). The message stays exact; the command line tool shows the
// reason below it, the window shows the message alone.
class FileError : public Error {
public:
    FileError(const std::string& message, std::string reason)
        : Error(message), reason_(std::move(reason)) {}
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

// The message as the error display shows it: a full stop is appended when the
// message is not empty and its last character sorts after '.' in windows-1251.
std::string DisplayMessage(std::string_view message);

}  // namespace quillmark
