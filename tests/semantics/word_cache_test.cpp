// The cache of the dictionaries' answers: what one run adds the next one finds,
// a change of dictionaries or a damaged file starts afresh, writers merge, and
// a folder that cannot be written only means no cache.

#include "semantics/word_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fake_lemmatiser.h"
#include "semantics/lemmatiser_sources.h"
#include "temp_dir.h"

namespace quillmark::semantics {
namespace {

using quillmark::testing::TempDir;

// Any string serves as a key; a file saved under one key is not read under another.
const std::string kKey = "dictionaries A";

// The first scope's cache is saved when it is destroyed; the second opens the saved file and must
// find every answer exactly as added.
TEST(WordCache, WhatOneRunAddsTheNextFindsUntilTheDictionariesChange) {
    TempDir dir;
    const auto path = dir.path() / "sub" / "words.cache";
    {
        WordCache cache(path, kKey);
        EXPECT_FALSE(cache.Find("сад"));
        cache.Add("сад", "garden");
        // The explicit length keeps the embedded NUL, so keys and answers are byte strings and
        // need not be valid UTF-8.
        cache.Add(std::string("\0x", 2), std::string(300, '\xff'));
        cache.Add("empty", "");
        EXPECT_EQ(cache.Find("сад"), "garden");  // before saving too
    }                                            // saved here
    {
        const WordCache cache(path, kKey);
        EXPECT_EQ(cache.StoredEntries(), 3u);
        EXPECT_EQ(cache.Find("сад"), "garden");
        EXPECT_EQ(cache.Find(std::string("\0x", 2)), std::string(300, '\xff'));
        // An empty answer is found as "", unlike a key never added.
        EXPECT_EQ(cache.Find("empty"), "");
        // Lookups are exact: neither a prefix nor a longer word matches a stored key.
        EXPECT_FALSE(cache.Find("са"));
        EXPECT_FALSE(cache.Find("сады"));
    }
    // Under a new key the stored answers count as none, and saving replaces them, so answers of
    // the two keys never mix.
    WordCache changed(path, "dictionaries B");
    EXPECT_EQ(changed.StoredEntries(), 0u);
    EXPECT_FALSE(changed.Find("сад"));
    changed.Add("дом", "house");
    changed.Save();
    const WordCache again(path, "dictionaries B");
    EXPECT_FALSE(again.Find("сад")) << "answers of other dictionaries are never merged";
    EXPECT_EQ(again.Find("дом"), "house");
}

// A run over millions of distinct words (a folder of pages of made-up words)
// keeps only so many new answers: its memory and the file's growth stay small.
TEST(WordCache, ARunKeepsABoundedNumberOfNewAnswers) {
    TempDir dir;
    const auto path = dir.path() / "words.cache";
    // Adds beyond kMostAddedPerRun in one run are dropped at once, even from memory: with most +
    // 10 adds, keys "0" to most − 1 stay and most onward are lost.
    const std::size_t most = WordCache::kMostAddedPerRun;
    {
        WordCache cache(path, kKey);
        for (std::size_t i = 0; i < most + 10; ++i) cache.Add(std::to_string(i), "x");
        EXPECT_TRUE(cache.Find("0"));
        EXPECT_TRUE(cache.Find(std::to_string(most - 1)));
        EXPECT_FALSE(cache.Find(std::to_string(most)));
    }
    const WordCache next(path, kKey);
    EXPECT_EQ(next.StoredEntries(), most);
    EXPECT_FALSE(next.Find(std::to_string(most)));
}

// The key changes when a listed file is rewritten with other contents; a missing file in the list
// is accepted.
TEST(WordCache, TheKeyFollowsTheFilesSizesAndTimes) {
    TempDir dir;
    const std::filesystem::path files[] = {dir.Write("ru.dic", "1\nсад\n"), dir.File("missing")};
    const std::string before = WordCache::KeyOf(files);
    EXPECT_EQ(WordCache::KeyOf(files), before);
    dir.Write("ru.dic", "2\nсад\nдом\n");
    EXPECT_NE(WordCache::KeyOf(files), before);
}

// A valid file of 200 entries is damaged eight ways, from empty and cut short to one flipped bit,
// a slot byte of 0xff near the end, all zeros and one extra byte. Each must open as an empty cache
// whose next save writes a readable file again.
TEST(WordCache, ADamagedFileIsAnEmptyCacheAndIsWrittenAnew) {
    TempDir dir;
    const auto path = dir.path() / "words.cache";
    {
        WordCache cache(path, kKey);
        for (int i = 0; i < 200; ++i) cache.Add("word" + std::to_string(i), std::to_string(i));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    // More than 64 bytes keeps the 64-byte cut a real truncation and the flipped middle byte apart
    // from the end.
    ASSERT_GT(good.size(), 64u);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string badSlot = good;  // a slot pointing past the records
    badSlot[good.size() - 4] = '\xff';
    const std::vector<std::string> damaged = {
        "",      "QMWCACHE", good.substr(0, good.size() - 1), good.substr(0, 64),
        flipped, badSlot,    std::string(good.size(), '\0'),  good + "x"};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged[i];
        {
            WordCache cache(path, kKey);
            EXPECT_EQ(cache.StoredEntries(), 0u) << "damage " << i;
            EXPECT_FALSE(cache.Find("word7")) << "damage " << i;
            cache.Add("word7", "7");
        }
        const WordCache rewritten(path, kKey);
        EXPECT_EQ(rewritten.Find("word7"), "7") << "damage " << i;
    }
}

// Both caches open before either saves, so the second save keeps "a" only if saving merges with
// what is already in the file.
TEST(WordCache, WritersMergeWhatEachAdded) {
    TempDir dir;
    const auto path = dir.path() / "words.cache";
    {
        WordCache first(path, kKey);
        WordCache second(path, kKey);
        first.Add("a", "1");
        second.Add("b", "2");
        first.Save();
        second.Save();
    }
    // Many writers at once: whoever renames last, the file is whole and valid.
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&path, w] {
            WordCache cache(path, kKey);
            for (int i = 0; i < 500; ++i)
                cache.Add("w" + std::to_string(w) + "-" + std::to_string(i), "v");
        });
    }
    for (std::thread& writer : writers) writer.join();
    const WordCache merged(path, kKey);
    EXPECT_EQ(merged.Find("a"), "1");
    EXPECT_EQ(merged.Find("b"), "2");
    // 502 asks only for a, b and one writer's 500 keys; the test does not require every concurrent
    // writer's additions to survive.
    EXPECT_GE(merged.StoredEntries(), 502u);
    // Saving must leave no temporary file beside the cache.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "words.cache") << "no temporary file is left";
}

// One path lies under a regular file, so its folder cannot be created, and the other is empty; the
// cache still answers in memory, and nothing is kept for the next run.
TEST(WordCache, AFolderThatCannotBeWrittenMeansNoCache) {
    TempDir dir;
    const std::string file = dir.Write("plain", "a file, not a folder");
    for (const std::filesystem::path& path :
         {std::filesystem::path(file) / "quillmark" / "words.cache", std::filesystem::path()}) {
        {
            WordCache cache(path, kKey);
            cache.Add("a", "1");
            EXPECT_EQ(cache.Find("a"), "1");
        }
        EXPECT_EQ(WordCache(path, kKey).StoredEntries(), 0u);
    }
}

// The caching lemmatiser calls open lazily: the cold run opens the fake dictionary once for all
// six words, including the empty and the 40000-unit ones, and the warm run must not open it at
// all.
TEST(WordCache, TheLemmatiserOpensTheDictionariesOnlyForAWordTheCacheLacks) {
    TempDir dir;
    const auto path = dir.path() / "words.cache";
    const std::map<std::string, std::vector<std::string>> forms = {
        {"сады", {"сад"}}, {"стали", {"сталь", "стать"}}, {"ёлки", {"ёлка"}}};
    const std::vector<std::u16string> words = {u"сады",      u"стали", u"ёлки",
                                               u"коворкинг", u"",      std::u16string(40000, u'я')};
    const testing::FakeLemmatiser dictionary(forms);
    int opened = 0;
    const auto open = [&] {
        ++opened;
        return std::make_unique<testing::FakeLemmatiser>(forms);
    };
    {
        const auto cold = MakeCachingLemmatiser(std::make_shared<WordCache>(path, kKey), open);
        for (const std::u16string& word : words) {
            const LemmaCandidates found = cold->Lookup(word);
            EXPECT_EQ(found.lemmas, dictionary.Lookup(word).lemmas);
            EXPECT_EQ(found.stem, dictionary.Lookup(word).stem);
        }
        EXPECT_EQ(opened, 1);
    }
    opened = 0;
    const auto warm = MakeCachingLemmatiser(std::make_shared<WordCache>(path, kKey), open);
    for (const std::u16string& word : words) {
        // The test treats a word longer than half of kMostBytes as too long to store, so looking
        // it up would open the dictionaries.
        if (word.size() > WordCache::kMostBytes / 2) continue;  // too long to keep: asked again
        const LemmaCandidates found = warm->Lookup(word);
        EXPECT_EQ(found.lemmas, dictionary.Lookup(word).lemmas);
        EXPECT_EQ(found.stem, dictionary.Lookup(word).stem);
    }
    EXPECT_EQ(opened, 0) << "every word was known: the dictionaries stay closed";
    // A word absent from the cache opens the dictionaries once; the fake gives a word it does not
    // know itself as its stem.
    EXPECT_EQ(warm->Lookup(u"новое").stem, u"новое");
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace quillmark::semantics
