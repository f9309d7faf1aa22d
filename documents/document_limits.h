#pragma once

#include <cstddef>

namespace quillmark {

// How far a document archive may unpack: a part that grows to more than
// maxExpansion times its packed size (once past smallPart bytes, which any
// part may reach) or parts that unpack to more than maxBytes in all are
// refused, as a zip bomb would be.
struct DocumentLimits {
    std::size_t maxExpansion = 100;
    std::size_t maxBytes = std::size_t{200} << 20;
    std::size_t smallPart = std::size_t{1} << 20;
};

}  // namespace quillmark
