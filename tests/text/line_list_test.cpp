/*
 * Checks the line tools on raw bytes. SplitLines and the streaming LineSplitter must give the same
 * lines however the text is cut into parts. JoinLines ends every line in CR LF. LoadLineList
 * splits a file's bytes without converting them, and ReadFileInParts hands a file to a callback
 * part by part. Both readers report a missing file, a folder, a FIFO or a path under a plain file
 * with the same 'Cannot open file' message.
 */
#include "text/line_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/temp_dir.h"
#include "text/error.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// CR, LF and CR LF each end one line. So LF then CR gives an empty line, while CR LF gives none. A
// break at the very end adds no empty last line, and a NUL ends the text, dropping everything
// after it.
TEST(SplitLines, LineBreakRules) {
    const struct {
        std::string text;
        LineList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {std::string("ab\0cd\ne", 7), {"ab"}},
        {std::string("\0abc", 4), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
        // In parts cut anywhere (a CR LF cut in two, a NUL in a later part) as well.
        const auto inParts = [&c](std::size_t cut, std::size_t partSize) {
            LineList lines;
            LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
            const std::string_view text = c.text;
            splitter.Part(text.substr(0, cut));
            for (std::size_t at = cut; at < text.size(); at += partSize) {
                splitter.Part(text.substr(at, partSize));
            }
            splitter.End();
            return lines;
        };
        // Every cut point is tried. A CR closing one part and the LF opening the next must still
        // make one break, not two.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            EXPECT_EQ(inParts(cut, c.text.size()), c.lines) << c.text << " cut at " << cut;
        }
        EXPECT_EQ(inParts(0, 1), c.lines) << c.text << " a byte at a time";
    }
}

TEST(LineSplitter, ManyPartsOfAnySizeGiveTheLinesOfTheWhole) {
    // A fixed seed keeps the text and the part sizes the same on every run. Sizes from 0 to 69999
    // include empty parts, which must change nothing.
    std::mt19937 random(3);
    const std::string pieces[] = {"слово", " ", "\r", "\n", "\r\n", "x"};
    std::string text;
    for (int i = 0; i < 3000000; ++i) text += pieces[random() % std::size(pieces)];
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t size = random() % 70000;
        splitter.Part(std::string_view(text).substr(start, size));
        start += size;
    }
    splitter.End();
    EXPECT_EQ(lines, SplitLines(text));
}

TEST(JoinLines, EveryLineEndsInCrLf) {
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({""}), "\r\n");
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(LoadLineList, ReadsTheFileBytesAsTheyAre) {
    TempDir dir;
    EXPECT_EQ(LoadLineList(dir.Write("a.txt", "one\r\n\xCF\xF0\xE8\r\nthree")),
              (LineList{"one", "\xCF\xF0\xE8", "three"}));
    EXPECT_EQ(LoadLineList(dir.Write("empty.txt", "")), LineList{});
    // A UTF-16 file shows what stands before its first zero byte.
    EXPECT_EQ(LoadLineList(dir.Write("u16.txt", std::string("\xFF\xFEh\0i\0", 6))),
              LineList{"\xFF\xFEh"});
}

TEST(LoadLineList, WhatCannotBeReadIsReportedByName) {
    TempDir dir;
    const std::string missing = (dir.path() / "missing.txt").string();
    const std::string folder = dir.path().string();
    const std::string fifo = (dir.path() / "pipe").string();
    // A FIFO is not a regular file. Like the missing file and the folder, it must be refused by
    // name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A path inside a plain file cannot be opened, because the file is not a folder.
    const std::string underFile = dir.Write("plain", "x") + "/inside.txt";
    for (const std::string& name : {missing, folder, fifo, underFile}) {
        try {
            LoadLineList(name);
            ADD_FAILURE() << "loaded " << name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + name);
        }
        try {
            ReadFileInParts(name, [](std::string_view) { ADD_FAILURE() << "a part arrived"; });
            ADD_FAILURE() << "read " << name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + name);
        }
    }
}

TEST(ReadFileInParts, GivesEveryByteInFullPartsButTheLast) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);  // NUL bytes included
    const std::string name = dir.Write("parts.bin", bytes);
    // The 1000 bytes come as 1000 parts of 1, as 142 parts of 7 plus a last part of 6, as one full
    // part, or as one part shorter than its size.
    for (const std::size_t partSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{4096}}) {
        std::vector<std::string> parts;
        ReadFileInParts(
            name, [&parts](std::string_view part) { parts.emplace_back(part); }, partSize);
        std::string joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i + 1 < parts.size()) {
                EXPECT_EQ(parts[i].size(), partSize);
            }
            joined += parts[i];
        }
        EXPECT_EQ(joined, bytes) << "parts of " << partSize;
    }
    int calls = 0;
    // An empty file never calls the callback.
    ReadFileInParts(dir.Write("empty.txt", ""), [&calls](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace quillmark
