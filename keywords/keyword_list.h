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

// The entries of `added` that a list holding `entries` takes when it skips what it has: each
// that is not empty and not among `entries` (byte for byte), once, in the order of `added`.
std::vector<Text> NewEntries(std::span<const Text> entries, std::span<const Text> added);

// The list as it was before an action that replaced, emptied or extended it, with what the
// user added since kept: `before` (the list before the action), then the new entries
// (NewEntries) among those of `now` that the action did not leave, `after` being the list
// right after it. Entries that the action left and the user removed since stay removed.
std::vector<Text> ListBeforeAction(std::span<const Text> before, std::span<const Text> after,
                                   std::span<const Text> now);

}  // namespace quillmark
