#pragma once

#include <cstdint>

#include "bench/corpus/corpus.h"
#include "text/text.h"

namespace quillmark::bench {

// A generated corpus, made once per process for each kind and size so that
// generation never counts in a measured loop.
const Text& CachedCorpus(CorpusKind kind, std::uint64_t size, std::uint64_t seed = 1);

}  // namespace quillmark::bench
