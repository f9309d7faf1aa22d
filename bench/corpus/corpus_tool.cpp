// quillmark-corpus: writes a generated windows-1251 corpus to a file or to
// standard output, for the peer comparisons and for trying the programs on
// large texts.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "bench/corpus/corpus.h"

namespace {

// Printed to standard error by Usage on any bad argument, or to standard output for --help.
constexpr std::string_view kUsage =
    "usage: quillmark-corpus --size SIZE [--seed N] [--kind text|html|html-line] [--output "
    "FILE]\n"
    "  SIZE in bytes, or with K, M or G (powers of 1024); the output is exactly that long.\n"
    "  text: a book-like text; html: a page with many tags, tags over line breaks and one\n"
    "  very long line; html-line: the same markup as one single line.\n"
    "  The same size, seed and kind always give the same bytes. FILE '-' or none: standard "
    "output.\n";

// Returns 2, the exit status for a wrong command line, after printing the usage.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    CorpusOptions options;
    bool sizeGiven = false;
    std::string output = "-";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Every option except --help takes the next argument as its value; an option last on the
        // line, with no value, is a usage error.
        if (i + 1 >= argc) return Usage();
        const std::string_view value = argv[++i];
        if (argument == "--size") {
            const auto size = ParseSize(value);
            if (!size) return Usage();
            options.size = *size;
            sizeGiven = true;
        } else if (argument == "--seed") {
            // The seed is read with ParseSize, so "1K" gives seed 1024.
            const auto seed = ParseSize(value);
            if (!seed) return Usage();
            options.seed = *seed;
        } else if (argument == "--kind") {
            const auto kind = ParseCorpusKind(value);
            if (!kind) return Usage();
            options.kind = *kind;
        } else if (argument == "--output") {
            output = value;
        } else {
            return Usage();
        }
    }
    if (!sizeGiven) return Usage();

    // Owns only a file opened here; standard output is never closed.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(nullptr, &std::fclose);
    std::FILE* target = stdout;
    if (output != "-") {
        // Binary mode keeps the bytes exactly as generated.
        file.reset(std::fopen(output.c_str(), "wb"));
        if (!file) {
            std::cerr << "Cannot create file " << output << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        target = file.get();
    }
    bool failed = false;
    GenerateCorpus(options, [&](std::string_view piece) {
        // After the first short write the remaining pieces are still generated but no longer
        // written.
        if (!failed && std::fwrite(piece.data(), 1, piece.size(), target) != piece.size()) {
            failed = true;
        }
    });
    // Flushing and closing can report write errors that fwrite left in the buffer.
    if (std::fflush(target) != 0) failed = true;
    // release hands the handle to fclose so its result can be checked and the unique_ptr does not
    // close it again.
    if (file && std::fclose(file.release()) != 0) failed = true;
    if (failed) {
        std::cerr << "Cannot write " << (output == "-" ? "standard output" : output) << "\n";
        return 1;
    }
    return 0;
}
