#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "tests/temp_dir.h"
#include "text/codepage.h"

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

// A call that must succeed: exit code 0 and nothing on standard error.
inline Outcome Succeeds(const std::vector<std::string>& args, const std::string& input = "") {
    Outcome outcome = RunTool(args, input);
    EXPECT_EQ(outcome.exitCode, 0) << ::testing::PrintToString(args) << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "");
    return outcome;
}

// A windows-1251 text written as UTF-8 in the source.
inline Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace quillmark::cli::testing
