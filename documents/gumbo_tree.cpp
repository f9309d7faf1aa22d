#include "documents/gumbo_tree.h"

#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "documents/nesting_limit.h"
#include "text/error.h"

namespace quillmark {

// Hands out memory from large blocks and frees nothing until it goes. Past its
// budget it jumps back out of the parse: Gumbo checks no allocation for
// failure and no exception may cross its C code, and everything it allocated
// lives here, so leaving it half way loses nothing.
class GumboTree::Arena {
public:
    explicit Arena(std::size_t budget) : budget_(budget) {}

    // Parses within the budget; nullptr when the budget ran out. Nothing here
    // has a destructor, so the jump skips none.
    GumboOutput* Parse(const GumboOptions& options, const std::string& utf8) {
        if (setjmp(exceeded_) != 0) return nullptr;
        return gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    }

    static void* AllocateFor(void* arena, std::size_t size) noexcept {
        return static_cast<Arena*>(arena)->Allocate(size);
    }
    static void Keep(void* /*arena*/, void* /*piece*/) {}

private:
    void* Allocate(std::size_t size) {
        size = (size + kAlignment - 1) / kAlignment * kAlignment;
        if (size > budget_ - used_) std::longjmp(exceeded_, 1);
        used_ += size;
        if (size > kLargestBlock / 4) {
            // Large pieces (the text buffers of long pages) get blocks of their own.
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
            return blocks_.back().get();
        }
        if (size > left_) {
            // Blocks grow with the page, so that a small page takes little.
            blockSize_ = std::min(blockSize_ * 2, kLargestBlock);
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize_));
            next_ = blocks_.back().get();
            left_ = blockSize_;
        }
        void* piece = next_;
        next_ += size;
        left_ -= size;
        return piece;
    }

    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
    std::size_t blockSize_ = std::size_t{16} << 10;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t used_ = 0;
    std::size_t budget_;
    std::jmp_buf exceeded_;
};

std::size_t GumboTree::MemoryBudget(std::size_t bytes) {
    // A page dense with tags takes about 25 times its size; this leaves room
    // for twice that on top of a floor for small pages.
    return (std::size_t{64} << 20) + 64 * bytes;
}

GumboTree::GumboTree(std::string utf8)
    : utf8_(std::move(utf8)), arena_(std::make_unique<Arena>(MemoryBudget(utf8_.size()))) {
    LimitNesting(utf8_, kMaxMarkupDepth);
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::AllocateFor;
    options.deallocator = &Arena::Keep;
    options.userdata = arena_.get();
    // The parse errors are not read: keeping none spares their memory.
    options.max_errors = 0;
    output_ = arena_->Parse(options, utf8_);
    if (output_ == nullptr) {
        throw Error("Разметка страницы слишком сложна: её разбор занял бы больше " +
                    std::to_string(MemoryBudget(utf8_.size()) >> 20) + " МБ памяти");
    }
}

// The arena takes the nodes with it; gumbo_destroy_output is never called.
GumboTree::~GumboTree() = default;

const GumboNode& GumboTree::document() const { return *output_->document; }

}  // namespace quillmark
