#pragma once

// The encoding fixtures of tests/data/encoding (written by its `make` script):
// each file, the encoding it must be read in, and the windows-1251 text (as
// UTF-8 here) its lines must give. The engine, the window and the command
// line tool are all checked against this one table.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::testing {

inline constexpr std::string_view kFixtureText =
    "Старый парк у реки\r\n"
    "Осенью в старом парке пахнет листьями и дождём. Дети собирают каштаны, "
    "а пенсионеры читают газеты на скамейках. Ёжик прячется под кустом!\r\n";

struct EncodingFixture {
    std::string file;      // in tests/data/encoding
    std::string encoding;  // the name the tool prints
    std::string text;  // the text in UTF-8, tags stripped for an HTML page, CR LF after each line
};

inline const std::vector<EncodingFixture>& EncodingFixtures() {
    static const std::string caps =
        "ВНИМАНИЕ! ВОДУ ОТКЛЮЧАТ В ЧЕТВЕРГ С ДЕВЯТИ УТРА ДО ШЕСТИ ВЕЧЕРА.\r\n";
    static const std::string english =
        "Travel notes\r\nWe spent the whole week walking around the old town, visiting museums and "
        "small cafes. The locals call the main square Красная площадь, which means the "
        "beautiful square.\r\n\r\n";
    static const std::vector<EncodingFixture> fixtures = {
        {"windows-1251.txt", "windows-1251", std::string(kFixtureText)},
        {"koi8-r.txt", "KOI8-R", std::string(kFixtureText)},
        {"ibm866.txt", "IBM866", std::string(kFixtureText)},
        {"iso-8859-5.txt", "ISO-8859-5", std::string(kFixtureText)},
        {"x-mac-cyrillic.txt", "x-mac-cyrillic", std::string(kFixtureText)},
        {"utf-8.txt", "UTF-8", std::string(kFixtureText)},
        {"utf-8-bom.txt", "UTF-8", std::string(kFixtureText)},
        {"utf-16le.txt", "UTF-16LE", std::string(kFixtureText)},
        {"utf-16be.txt", "UTF-16BE", std::string(kFixtureText)},
        {"utf-32le.txt", "UTF-32LE", std::string(kFixtureText)},
        {"utf-32be.txt", "UTF-32BE", std::string(kFixtureText)},
        {"short.txt", "windows-1251", "мы шли по узкой тропинке домой\r\n"},
        {"capitals-koi8-r.txt", "KOI8-R", caps},
        {"capitals-windows-1251.txt", "windows-1251", caps},
        {"no-break-spaces.txt", "windows-1251",
         "Цена\u00a0100\u00a0руб. за\u00a0штуку, до\u00a05\u00a0кг в\u00a0одни руки.\r\n"},
        {"ya-yu.txt", "windows-1251", "яюшки, сказала бабушка внучке и засмеялась.\r\n"},
        {"emoji.txt", "UTF-8", "Привет &#128512; мир &#20013;\r\n"},
        {"english.html", "UTF-8", english},
        {"english-windows-1251.html", "windows-1251", english},
        {"declared-koi8-r.html", "KOI8-R", "\r\nЛес\r\n\r\n"},
        {"declared-utf-8.htm", "UTF-8", "\r\n\r\nЛес\r\n"},
        {"bom-over-declaration.html", "UTF-8", "\r\nЛес\r\n"},
    };
    return fixtures;
}

inline std::string EncodingFixturePath(const EncodingFixture& fixture) {
    return std::string(QUILLMARK_TEST_DATA_DIR) + "/encoding/" + fixture.file;
}

inline std::string ReadEncodingFixture(const EncodingFixture& fixture) {
    std::ifstream file(EncodingFixturePath(fixture), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace quillmark::testing
