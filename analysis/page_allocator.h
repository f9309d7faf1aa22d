#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace quillmark {

// Zero-filled memory for large tables that are read at random places, such as
// a hash table of every distinct word. Large tables come straight from the
// system, which hands out zeroed pages only as they are touched (so nothing
// fills them twice), and on Linux ask for transparent huge pages, so that
// random reads do not each miss the address translation cache.
void* AllocateZeroedTable(std::size_t bytes);
void FreeZeroedTable(void* table, std::size_t bytes) noexcept;

// A fixed-size array of elements whose all-zero bytes are their empty state.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedArray(std::size_t size)
        : data_(static_cast<T*>(AllocateZeroedTable(size * sizeof(T)))), size_(size) {}
    ~ZeroedArray() { FreeZeroedTable(data_, size_ * sizeof(T)); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    void swap(ZeroedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    T* data_;
    std::size_t size_;
};

}  // namespace quillmark
