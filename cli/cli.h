#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace quillmark::cli {

// Every message on standard error starts with it, so that a script's log tells who spoke.
inline constexpr std::string_view kProgram = "quillmark-cli: ";

// Runs the tool on the arguments after the program name and returns the exit
// code: 0 when done, 1 after any error (its message on `err`, a file error's
// reason on the line below), 2 for a call that does not fit the usage (its
// reason, and "Try 'quillmark-cli --help'." below). Every message begins with
// "quillmark-cli: ". Nothing is thrown out of it.
int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err) noexcept;

}  // namespace quillmark::cli
