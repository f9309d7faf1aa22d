#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = quillmark::cli::RunCli(args, std::cin, std::cout, std::cerr);
#if defined(__SANITIZE_ADDRESS__)
    return code;  // everything is freed, so that a leak shows
#else
    // The dictionaries take a tenth of a second to free piece by piece; the
    // system takes the whole process back at once.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
