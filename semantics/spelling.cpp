#include "semantics/spelling.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "semantics/function_words.h"
#include "semantics/hunspell_instance.h"
#include "semantics/hunspell_roots.h"
#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"
#include "semantics/spelling_words.h"
#include "semantics/word_cache.h"
#include "text/threads.h"

namespace quillmark::semantics {

// Words with ё take at most this many е turned into ё when the dictionary has
// only the spelling with ё: a word rarely has more.
constexpr std::size_t kYoPlaces = 3;

struct SpellingDictionary::State {
    State(const std::filesystem::path& affixes, const std::filesystem::path& words)
        : hunspell(affixes, words) {}
    detail::RootFinder roots;
    std::mutex guard;  // Hunspell keeps working buffers in the object
    detail::HunspellInstance hunspell;
};

SpellingDictionary::SpellingDictionary(std::unique_ptr<State> state) : state_(std::move(state)) {}
SpellingDictionary::~SpellingDictionary() = default;

std::unique_ptr<SpellingDictionary> SpellingDictionary::Open(const std::filesystem::path& affixes,
                                                             const std::filesystem::path& words) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(affixes, error) ||
        !std::filesystem::is_regular_file(words, error))
        return nullptr;
    auto state = std::make_unique<State>(affixes, words);
    if (state->hunspell.get().get_dict_encoding() != "UTF-8") return nullptr;
    // Files without a word in them are no dictionary.
    if (!state->roots.Load(affixes, words)) return nullptr;
    return std::unique_ptr<SpellingDictionary>(new SpellingDictionary(std::move(state)));
}

bool SpellingDictionary::MayAccept(std::u16string_view lowerWord) const {
    if (lowerWord.find(u'\'') != std::u16string_view::npos) return true;
    // The roots are read with ё as е.
    std::u16string withoutYo;
    if (lowerWord.find(u'ё') != std::u16string_view::npos) {
        withoutYo.assign(lowerWord);
        std::replace(withoutYo.begin(), withoutYo.end(), u'ё', u'е');
        lowerWord = withoutYo;
    }
    const detail::RootFinder& roots = state_->roots;
    if (lowerWord.find(u'-') == std::u16string_view::npos) return roots.MayBeWord(lowerWord);
    // Hunspell accepts a word with hyphens when the dictionary has it whole or
    // accepts each part between them; a hyphen at an end, or roots with
    // hyphens in them, may split it in other ways, which are left to Hunspell.
    if (roots.HasHyphenatedRoots() || roots.MayBeWord(lowerWord)) return true;
    for (const std::u16string_view part : detail::HyphenParts(lowerWord))
        if (!part.empty() && !roots.MayBeWord(part)) return false;
    return true;
}

bool SpellingDictionary::Spell(std::u16string_view word) const {
    const std::string utf8 = ToUtf8(word);
    const std::lock_guard lock(state_->guard);
    return state_->hunspell.get().spell(utf8);
}

bool SpellingDictionary::Accepts(std::u16string_view word) const {
    if (word.empty()) return false;
    if (!MayAccept(NormaliseWord(word))) return false;
    if (Spell(word)) return true;
    std::u16string other(word);
    bool hadYo = false;
    for (char16_t& unit : other) {
        if (unit == u'ё' || unit == u'Ё') {
            unit = unit == u'ё' ? u'е' : u'Е';
            hadYo = true;
        }
    }
    if (hadYo) return Spell(other);
    std::size_t tried = 0;
    for (std::size_t i = 0; i < other.size() && tried < kYoPlaces; ++i) {
        if (other[i] != u'е' && other[i] != u'Е') continue;
        ++tried;
        const char16_t e = other[i];
        other[i] = e == u'е' ? u'ё' : u'Ё';
        if (Spell(other)) return true;
        other[i] = e;
    }
    return false;
}

std::u16string SpellingDictionary::AcceptedSpelling(std::u16string_view lowerWord) const {
    if (lowerWord.empty() || !MayAccept(lowerWord)) return {};
    if (Spell(lowerWord)) return std::u16string(lowerWord);
    std::u16string capitalised = detail::Capitalised(lowerWord);
    if (Spell(capitalised)) return capitalised;
    return {};
}

// The dictionaries, once loaded.
struct Speller::Loaded {
    std::unique_ptr<SpellingDictionary> russian;
    std::unique_ptr<SpellingDictionary> english;
};

struct Speller::Loading {
    std::unique_ptr<BackgroundJob<Loaded>> job;
    std::once_flag once;
    Loaded* loaded = nullptr;
    Loaded ready;
    // The installed dictionaries' verdicts kept between runs: with them the
    // dictionaries open only for a word no run has checked. Null for
    // dictionaries given.
    std::shared_ptr<WordCache> cache;
    std::function<Loaded()> open;  // when not opening already
};

namespace {

Speller::Loaded OpenInstalledDictionaries() {
    Speller::Loaded loaded;
    loaded.russian = SpellingDictionary::Open(HunspellRussianAffixes, HunspellRussianWords);
    loaded.english = SpellingDictionary::Open(HunspellEnglishAffixes, HunspellEnglishWords);
    return loaded;
}

// A verdict is kept as one digit under the word's key of kind S; whether a
// dictionary is installed, under a name starting with #, as no word's does.
template <typename Ask>
bool CachedFlag(WordCache* cache, std::string_view key, Ask&& ask) {
    if (cache == nullptr) return ask();
    if (const auto kept = cache->Find(key); kept && kept->size() == 1) return (*kept)[0] == '1';
    const bool answer = ask();
    cache->Add(key, answer ? "1" : "0");
    return answer;
}

}  // namespace

Speller::Speller(std::unique_ptr<SpellingDictionary> russian,
                 std::unique_ptr<SpellingDictionary> english)
    : loading_(std::make_unique<Loading>()) {
    loading_->ready.russian = std::move(russian);
    loading_->ready.english = std::move(english);
    loading_->loaded = &loading_->ready;
}

Speller::~Speller() = default;

std::shared_ptr<const Speller> Speller::Installed() {
    static const std::shared_ptr<const Speller> installed = LoadInstalled();
    return installed;
}

std::shared_ptr<const Speller> Speller::LoadInstalled() {
    auto speller = std::make_shared<Speller>(nullptr, nullptr);
    Loading& loading = *speller->loading_;
    loading.loaded = nullptr;
    loading.cache = WordCache::Installed();
    // A cache that knows words opens the dictionaries on the first it lacks,
    // if any; with an empty one every word will be asked: they open at once.
    if (loading.cache->StoredEntries() > 0) {
        loading.open = &OpenInstalledDictionaries;
    } else {
        loading.job = std::make_unique<BackgroundJob<Loaded>>(&OpenInstalledDictionaries);
    }
    return speller;
}

const Speller::Loaded& Speller::Dictionaries() const {
    Loading& loading = *loading_;
    std::call_once(loading.once, [&loading] {
        if (loading.loaded != nullptr) return;
        if (loading.job) {
            loading.loaded = &loading.job->Get();
        } else {
            loading.ready = loading.open();
            loading.loaded = &loading.ready;
        }
    });
    return *loading.loaded;
}

const SpellingDictionary* Speller::russian() const { return Dictionaries().russian.get(); }
const SpellingDictionary* Speller::english() const { return Dictionaries().english.get(); }

bool Speller::HasRussian() const {
    return CachedFlag(loading_->cache.get(), "#russian", [this] { return russian() != nullptr; });
}

bool Speller::HasEnglish() const {
    return CachedFlag(loading_->cache.get(), "#english", [this] { return english() != nullptr; });
}

SpellingVerdict Speller::Check(std::u16string_view written) const {
    WordCache* cache = loading_->cache.get();
    if (cache == nullptr || written.size() > WordCache::kMostBytes / 2) return CheckNow(written);
    const std::string key = WordCache::WordKey('S', written);
    if (const auto kept = cache->Find(key);
        kept && kept->size() == 1 && (*kept)[0] >= '0' && (*kept)[0] <= '2')
        return static_cast<SpellingVerdict>((*kept)[0] - '0');
    const SpellingVerdict verdict = CheckNow(written);
    cache->Add(key, std::string(1, static_cast<char>('0' + static_cast<int>(verdict))));
    return verdict;
}

SpellingVerdict Speller::CheckNow(std::u16string_view written) const {
    const detail::WrittenWord word = detail::ReadWrittenWord(written);
    if (word.hasDigit || word.otherScript || word.letters == 0 || word.allCapitals)
        return SpellingVerdict::Unchecked;
    const auto dictionaryOf = [this](bool latin) { return latin ? english() : russian(); };
    if (!word.mixed) {
        const SpellingDictionary* dictionary = dictionaryOf(word.latin > 0);
        if (dictionary == nullptr) return SpellingVerdict::Unchecked;
        return dictionary->Accepts(word.clean) ? SpellingVerdict::Correct
                                               : SpellingVerdict::Misspelled;
    }
    // PR-менеджер: each part in its own alphabet is checked alone; a part that
    // mixes them is the mixed-alphabet check's.
    bool checked = false;
    for (const std::u16string_view part : detail::HyphenParts(word.clean)) {
        const detail::WrittenWord p = detail::ReadWrittenWord(part);
        if (p.mixed) return SpellingVerdict::Unchecked;
        if (p.letters == 0 || p.allCapitals || p.hasDigit || p.otherScript) continue;
        const SpellingDictionary* dictionary = dictionaryOf(p.latin > 0);
        if (dictionary == nullptr) continue;
        if (!dictionary->Accepts(part)) return SpellingVerdict::Misspelled;
        checked = true;
    }
    return checked ? SpellingVerdict::Correct : SpellingVerdict::Unchecked;
}

UserDictionary::UserDictionary(std::span<const std::u16string> words) {
    for (const std::u16string& word : words) words_.push_back(NormaliseWord(word));
    std::sort(words_.begin(), words_.end());
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
}

UserDictionary UserDictionary::FromFile(const std::string& fileName) {
    const std::vector<std::u16string> words = detail::ParseWordList(detail::ReadListFile(fileName));
    return UserDictionary(words);
}

UserDictionary UserDictionary::FromDefaultFile() {
    const std::filesystem::path path = DefaultUserDictionaryPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return {};
    return FromFile(path.string());
}

bool UserDictionary::Contains(std::u16string_view word) const {
    return std::binary_search(words_.begin(), words_.end(), word);
}

std::filesystem::path DefaultUserDictionaryPath() {
    std::filesystem::path data;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        data = dataHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return data / "quillmark" / "dictionary.txt";
}

}  // namespace quillmark::semantics
