/*
 * Operations on a list of keyword texts: joining it into one comma-separated line, finding every
 * entry equal to a selected one, removing entries by position, picking new texts to add, and
 * rebuilding a list as it was before an action while keeping what was added since.
 */
#include "keywords/keyword_list.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quillmark {

Text JoinKeywords(std::span<const Text> entries) {
    static constexpr std::string_view kSeparator = ", ";
    std::size_t size = 0;
    // Counts one separator per entry, one more than the join uses, so {"a", "bc"} reserves 7 for
    // the 5 bytes of "a, bc".
    for (const Text& entry : entries) size += entry.size() + kSeparator.size();
    Text line;
    line.reserve(size);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) line += kSeparator;
        line += entries[i];
    }
    return line;
}

std::vector<std::size_t> EntriesEqualToSelected(std::span<const Text> entries,
                                                std::span<const std::size_t> selected) {
    // Hashing the selected texts keeps this linear even when many entries are selected.
    std::unordered_set<std::string_view> selectedTexts;
    for (const std::size_t position : selected) {
        // Out-of-range positions are ignored; the views point into entries, which outlive the set.
        if (position < entries.size()) selectedTexts.insert(entries[position]);
    }
    std::vector<std::size_t> positions;
    if (selectedTexts.empty()) return positions;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (selectedTexts.contains(entries[i])) positions.push_back(i);
    }
    return positions;
}

void RemoveEntries(std::vector<Text>& entries, std::span<const std::size_t> positions) {
    // Marking first makes repeated and out-of-range positions harmless, and the compaction keeps
    // the order of the remaining entries.
    std::vector<bool> doomed(entries.size(), false);
    bool any = false;
    for (const std::size_t position : positions) {
        if (position >= entries.size()) continue;
        doomed[position] = true;
        any = true;
    }
    if (!any) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (doomed[i]) continue;
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
}

std::vector<Text> NewEntries(std::span<const Text> entries, std::span<const Text> added) {
    std::unordered_set<std::string_view> present(entries.begin(), entries.end());
    std::vector<Text> fresh;
    for (const Text& entry : added) {
        // Inserting into present also drops repeats within added, and empty texts are never taken.
        if (!entry.empty() && present.insert(entry).second) fresh.push_back(entry);
    }
    return fresh;
}

std::vector<Text> ListBeforeAction(std::span<const Text> before, std::span<const Text> after,
                                   std::span<const Text> now) {
    // Each entry the action left accounts for one equal entry of the list now.
    std::unordered_map<std::string_view, std::size_t> left;
    for (const Text& entry : after) ++left[entry];
    std::vector<Text> addedSince;
    for (const Text& entry : now) {
        auto found = left.find(entry);
        if (found != left.end() && found->second > 0) {
            --found->second;
        } else {
            addedSince.push_back(entry);
        }
    }
    std::vector<Text> list(before.begin(), before.end());
    // Only added texts absent from before are appended, after all the before entries.
    for (Text& entry : NewEntries(before, addedSince)) list.push_back(std::move(entry));
    return list;
}

}  // namespace quillmark
