#include "analysis/page_allocator.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillmark {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

#if defined(__linux__)
bool FromSystem(std::size_t bytes) { return bytes >= 2 * kHugePage; }
#else
bool FromSystem(std::size_t) { return false; }
#endif

}  // namespace

void* AllocateZeroedTable(std::size_t bytes) {
    if (!FromSystem(bytes)) {
        // Whole cache lines, so that no element straddles two.
        const std::size_t rounded = (bytes + 63) / 64 * 64 + 64;
        void* table = std::aligned_alloc(64, rounded);
        if (table == nullptr) throw std::bad_alloc();
        return std::memset(table, 0, rounded);
    }
#if defined(__linux__)
    void* table = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED) throw std::bad_alloc();
    // Advice only: without it (or where the system refuses) the table works the same.
    madvise(table, bytes, MADV_HUGEPAGE);
    return table;
#else
    return nullptr;
#endif
}

void FreeZeroedTable(void* table, std::size_t bytes) noexcept {
    if (!FromSystem(bytes)) {
        std::free(table);
        return;
    }
#if defined(__linux__)
    munmap(table, bytes);
#endif
}

}  // namespace quillmark
