#pragma once

#include <cstddef>
#include <new>

namespace quillmark {

// Memory for large tables that are read at random places, such as a hash
// table of every distinct word: on Linux it asks for transparent huge pages,
// so that random reads do not each miss the address translation cache.
void* AllocateTable(std::size_t bytes, std::size_t alignment);
void FreeTable(void* table, std::size_t bytes, std::size_t alignment) noexcept;

template <class T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateTable(n * sizeof(T), alignof(T))); }
    void deallocate(T* table, std::size_t n) noexcept {
        FreeTable(table, n * sizeof(T), alignof(T));
    }
    template <class U>
    bool operator==(const TableAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace quillmark
