/*
 * Wraps one Hunspell object so that its construction and its destruction both hold a single
 * process-wide mutex, made on first use; calls through get() take no lock.
 */
#include "semantics/hunspell_instance.h"

#include <hunspell.hxx>

#include <mutex>

namespace quillmark::semantics::detail {
namespace {

std::mutex& LifetimeLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

HunspellInstance::HunspellInstance(const std::filesystem::path& affixes,
                                   const std::filesystem::path& words) {
    const std::lock_guard<std::mutex> lock(LifetimeLock());
    hunspell_ = std::make_unique<Hunspell>(affixes.c_str(), words.c_str());
}

HunspellInstance::~HunspellInstance() {
    const std::lock_guard<std::mutex> lock(LifetimeLock());
    hunspell_.reset();
}

}  // namespace quillmark::semantics::detail
