#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli/cli_arguments.h"
#include "semantics/lexicon.h"

namespace quillmark::cli {

// The commands of the semantic analysis. Each reads FILE as `words` does ("-"
// from `in`), analyses the imported lines as the text box would hold them,
// writes its table to `out` in the call's format and throws Error.
void RunCore(const CliCall& call, std::istream& in, std::ostream& out);
void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out);
// stats also counts the findings of the text checks (`err` hears of a missing dictionary).
void RunStats(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err);
void RunDensity(const CliCall& call, std::istream& in, std::ostream& out);

// The dictionaries with the call's extra function words. Opening them takes a
// moment: the plain lexicon is opened once per process and kept.
std::shared_ptr<const semantics::Lexicon> LoadLexicon(const CliCall& call);

// Reads FILE as `words` does and hands its text on in parts as the text box
// would hold it (see TextBoxFeed): an HTML page imported and stripped,
// anything else read in parts, so that a large text is never held whole.
void FeedInput(const CliCall& call, std::istream& in,
               const std::function<void(std::string_view)>& part);

// Passes a windows-1251 text that arrives in parts on as the text box holds it:
// every line (by the line list rules) followed by CR LF, in parts of about a
// megabyte.
class TextBoxFeed {
public:
    explicit TextBoxFeed(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}
    TextBoxFeed(const TextBoxFeed&) = delete;
    TextBoxFeed& operator=(const TextBoxFeed&) = delete;

    // Bytes of the text, split anywhere.
    void Part(std::string_view bytes);
    // One whole line, without its line break.
    void Line(std::string_view line);
    // Ends the last line and passes the rest on.
    void End();

private:
    void Pass();

    std::function<void(std::string_view)> sink_;
    std::string buffer_;
    bool afterCr_ = false;      // the last byte was a CR, whose LF may follow
    bool lineStarted_ = false;  // bytes of an unfinished line have been taken
};

}  // namespace quillmark::cli
