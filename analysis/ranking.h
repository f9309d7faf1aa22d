#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/word_analysis.h"

namespace quillmark {

// The order in which the exchange double loop
//
//     for j in 0..n-1: for i in 0..n-1: if count[j] > count[i]: swap(j, i)
//     (reporting j * 100 / n after each outer pass, then 0)
//
// leaves the entries: returns, for each final position, the entry's original
// position, and reports the same progress values, in near-linear time.
std::vector<std::size_t> ExchangeRankOrder(std::span<const std::int32_t> counts,
                                           const ProgressCallback& progress = {});

}  // namespace quillmark
