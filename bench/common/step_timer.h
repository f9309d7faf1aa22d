#pragma once

// The step timer of the tools that time an engine step by step: each step's
// wall-clock seconds, the process's CPU seconds (all threads; on a busy
// machine the steadier figure) and the peak memory so far.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace quillmark::bench {

inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Step {
    using Clock = std::chrono::steady_clock;
    Clock::time_point wall = Clock::now();
    double cpu = CpuSeconds();
    // Prints the step since the last one (or the start) and starts the next.
    void Print(const std::string& name, const std::string& note = {}, int nameWidth = 12) {
        std::printf("%-*s %8.3f s wall %8.3f s cpu %8.1f MB peak  %s\n", nameWidth, name.c_str(),
                    std::chrono::duration<double>(Clock::now() - wall).count(), CpuSeconds() - cpu,
                    static_cast<double>(PeakKilobytes()) / 1024, note.c_str());
        wall = Clock::now();
        cpu = CpuSeconds();
    }
};

}  // namespace quillmark::bench
