#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include "cli/cli_arguments.h"
#include "semantics/checks.h"

namespace quillmark::cli {

// A checked input: its analysis and the counts of its findings.
struct CheckedInput {
    semantics::TextAnalysis analysis;
    semantics::FindingCounts counts;
};

// `check`: reads FILE as the semantic commands do and prints its findings in
// text order, in the call's format; standard error hears once when the
// Russian dictionary is missing (spelling is then not checked). Throws Error.
void RunCheck(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err);

// The checks of a call. The call's own files (--style-words, --dictionary or
// the default dictionary) are read when it is made, so that a bad one is
// reported before the text is read; the checks start with the text.
class CheckSetup {
public:
    explicit CheckSetup(const CliCall& call);
    ~CheckSetup();
    CheckSetup(const CheckSetup&) = delete;
    CheckSetup& operator=(const CheckSetup&) = delete;

    // Reads FILE as the semantic commands do, analyses it, then checks it
    // with the analysis's groups, handing the findings to `take`. When the
    // options ask for spelling and the Russian dictionary is missing, says so
    // on `err`.
    CheckedInput Run(const CliCall& call, std::istream& in, const semantics::CheckOptions& options,
                     std::ostream& err, const semantics::TextChecker::Take& take = {});

private:
    semantics::StyleList styles_;
    semantics::UserDictionary dictionary_;
    std::shared_ptr<const semantics::Speller> speller_;
    std::unique_ptr<semantics::Checker> checker_;
};

// The options of `check`, and those of `stats`, which only counts (no suggestions).
semantics::CheckOptions CheckOptionsOf(const CliCall& call);
semantics::CheckOptions CountingOptions(const CliCall& call);

namespace testing {
// Where the spelling dictionaries come from; the installed ones unless set (tests).
void SetSpellerLoader(std::function<std::shared_ptr<const semantics::Speller>()> loader);
}  // namespace testing

}  // namespace quillmark::cli
