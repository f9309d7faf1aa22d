#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "semantics/word_cache.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = quillmark::cli::RunCli(args, std::cin, std::cout, std::cerr);
#if defined(__SANITIZE_ADDRESS__)
    return code;  // everything is freed, so that a leak shows
#else
    // The dictionaries take a tenth of a second to free piece by piece; the
    // system takes the whole process back at once. The word cache is saved by
    // a destructor that this skips, so it is saved here.
    quillmark::semantics::WordCache::SaveInstalled();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
