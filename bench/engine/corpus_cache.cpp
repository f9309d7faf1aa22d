/*
 * Keeps each generated corpus in a process-wide map keyed on kind, size and seed. A corpus is
 * generated on its first request, and later requests return the stored text.
 */
#include "bench/engine/corpus_cache.h"

#include <map>
#include <tuple>

namespace quillmark::bench {

const Text& CachedCorpus(CorpusKind kind, std::uint64_t size, std::uint64_t seed) {
    static std::map<std::tuple<CorpusKind, std::uint64_t, std::uint64_t>, Text> cache;
    const auto key = std::make_tuple(kind, size, seed);
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, MakeCorpus({.size = size, .seed = seed, .kind = kind})).first;
    }
    return found->second;
}

}  // namespace quillmark::bench
