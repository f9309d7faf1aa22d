#pragma once

#include <filesystem>
#include <memory>

class Hunspell;

namespace quillmark::semantics::detail {

// A Hunspell dictionary, made and destroyed under one lock for the whole
// process: every Hunspell object shares a character table that the first one
// builds and the last one frees, without a lock of its own, so two
// dictionaries opened on two threads at once would build it twice.
class HunspellInstance {
public:
    HunspellInstance(const std::filesystem::path& affixes, const std::filesystem::path& words);
    ~HunspellInstance();
    HunspellInstance(const HunspellInstance&) = delete;
    HunspellInstance& operator=(const HunspellInstance&) = delete;

    Hunspell& get() const { return *hunspell_; }

private:
    std::unique_ptr<Hunspell> hunspell_;
};

}  // namespace quillmark::semantics::detail
