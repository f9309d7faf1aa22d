#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "text/text.h"

namespace quillmark {

// The keywords line: the entries in order joined with ", ".
Text JoinKeywords(std::span<const Text> entries);

// Positions (ascending) of every entry whose text equals, byte for byte, the
// text of one of the selected entries: what "remove by value" takes away.
// Selected positions past the end are ignored.
std::vector<std::size_t> EntriesEqualToSelected(std::span<const Text> entries,
                                                std::span<const std::size_t> selected);

// Removes the entries at the given positions (any order, duplicates allowed;
// positions past the end are ignored). The others keep their order.
void RemoveEntries(std::vector<Text>& entries, std::span<const std::size_t> positions);

}  // namespace quillmark
