#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/temp_dir.h"

namespace quillmark::cli::testing {

using quillmark::testing::TempDir;

inline std::string ReadWhole(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool in-process with the given standard input.
inline Outcome RunTool(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.exitCode = RunCli(args, in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

}  // namespace quillmark::cli::testing
