/*
 * Sends a parsed command line to the runner of its command and turns every outcome into an exit
 * code and a message on standard error. RunCli parses the arguments, then Run picks the runner by
 * the call's kind and flushes standard output. Exceptions from either step are sorted by type: a
 * usage error exits with 2, anything else with 1. An outer catch guards the reporting itself, so
 * that the noexcept promise holds even when writing the message throws.
 */
#include "cli/cli.h"

#include <quillmark/config.h>

#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <string_view>

#include "cli/check_command.h"
#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/compare_command.h"
#include "cli/semantic_commands.h"
#include "cli/usage_text.h"
#include "text/error.h"

namespace quillmark::cli {
namespace {

// Each kind has exactly one case. Every runner shares `in` and `out`, and only Stats, Check and
// Compare are also handed `err`. Help prints the usage in the language the environment picks.
void Run(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    switch (call.kind) {
        case CommandKind::Help:
            out << UsageText(UsageLanguageFromEnvironment());
            break;
        case CommandKind::Version:
            out << "quillmark-cli " << kVersion << "\n";
            break;
        case CommandKind::Words:
            RunWords(call, in, out);
            break;
        case CommandKind::Strip:
            RunStrip(call, in, out);
            break;
        case CommandKind::Page:
            RunPage(call, in, out);
            break;
        case CommandKind::Core:
            RunCore(call, in, out);
            break;
        case CommandKind::Phrases:
            RunPhrases(call, in, out);
            break;
        case CommandKind::Stats:
            RunStats(call, in, out, err);
            break;
        case CommandKind::Density:
            RunDensity(call, in, out);
            break;
        case CommandKind::Encoding:
            RunEncoding(call, in, out);
            break;
        case CommandKind::Check:
            RunCheck(call, in, out, err);
            break;
        case CommandKind::Fields:
            RunFields(call, in, out);
            break;
        case CommandKind::Compare:
            RunCompare(call, in, out, err);
            break;
    }
    // A full disk or a closed pipe must not pass for success.
    out.flush();
    // The thrown Error is caught in RunCli by the std::exception handler, so a failed write exits
    // with 1 like any other error.
    if (!out) throw Error("Cannot write to standard output");
}

}  // namespace

int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err) noexcept {
    try {
        try {
            // Parsing runs inside the same try as the command, so a UsageError from ParseArguments
            // exits with 2.
            Run(ParseArguments(args), in, out, err);
        } catch (const UsageError& error) {
            err << kProgram << error.what() << "\n"
                << TryHelpLine(UsageLanguageFromEnvironment()) << "\n";
            return 2;
        } catch (const FileError& error) {
            // Caught ahead of the broader handlers below, which would print no reason() line.
            err << kProgram << DisplayMessage(error.what()) << "\n" << error.reason() << "\n";
            return 1;
        } catch (const std::bad_alloc&) {
            // Caught before std::exception so that the message is a fixed text rather than
            // whatever what() holds.
            err << kProgram << DisplayMessage("Out of memory") << "\n";
            return 1;
        } catch (const std::exception& error) {
            // The engine's Error, and whatever the system or a library throws
            // (a thread or a file the system refuses): the same words and exit.
            err << kProgram << DisplayMessage(error.what()) << "\n";
            return 1;
        } catch (...) {
            err << kProgram << DisplayMessage("Unknown error") << "\n";
            return 1;
        }
    } catch (...) {
        // Writing the message itself failed (no memory left): the exit code still tells.
        return 1;
    }
    // Reached only when the command returned and standard output took all of its output.
    return 0;
}

}  // namespace quillmark::cli
