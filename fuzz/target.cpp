// One libFuzzer target: QUILLMARK_FUZZ_CHECK names the check it runs.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string difference = quillmark::fuzz::QUILLMARK_FUZZ_CHECK(
        std::string_view(reinterpret_cast<const char*>(data), size));
    // A non-empty message marks a failed check: it is printed, and abort() makes libFuzzer report
    // this input as a crash.
    if (!difference.empty()) {
        std::fprintf(stderr, "MISMATCH: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
