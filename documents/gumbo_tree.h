#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace quillmark {

// The tree of an HTML page parsed by Gumbo, which owns its text and its nodes.
// Every node lives in one arena that goes as a whole: Gumbo frees a tree by
// recursion, which a page nested deep enough would run off the stack. The
// markup is first held to kMaxMarkupDepth levels (see LimitNesting).
class GumboTree {
public:
    // Throws Error when the tree would take more memory than a page of its
    // size can need (markup that makes the parser copy the same elements over
    // and over).
    explicit GumboTree(std::string utf8);
    ~GumboTree();
    GumboTree(const GumboTree&) = delete;
    GumboTree& operator=(const GumboTree&) = delete;

    const GumboInternalNode& document() const;

    // The most memory the tree of a page of `bytes` bytes may take.
    static std::size_t MemoryBudget(std::size_t bytes);

private:
    class Arena;
    std::string utf8_;  // the nodes point into it
    std::unique_ptr<Arena> arena_;
    GumboInternalOutput* output_ = nullptr;
};

}  // namespace quillmark
