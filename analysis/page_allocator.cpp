#include "analysis/page_allocator.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillmark {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool UsesHugePages(std::size_t bytes) { return bytes >= 2 * kHugePage; }

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateTable(std::size_t bytes, std::size_t alignment) {
    if (!UsesHugePages(bytes)) return ::operator new(bytes, std::align_val_t(alignment));
    void* table = std::aligned_alloc(kHugePage, RoundUp(bytes));
    if (table == nullptr) throw std::bad_alloc();
#if defined(__linux__)
    // Advice only: without it (or where the system refuses) the table works the same.
    madvise(table, RoundUp(bytes), MADV_HUGEPAGE);
#endif
    return table;
}

void FreeTable(void* table, std::size_t bytes, std::size_t alignment) noexcept {
    if (!UsesHugePages(bytes)) {
        ::operator delete(table, std::align_val_t(alignment));
    } else {
        std::free(table);
    }
}

}  // namespace quillmark
