// Bad input of every kind through the window's dialogs and edits: each failure
// shows its exact message in the error display and changes nothing else; input
// that is odd but readable is loaded by the line list rules.
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "../bad_input_support.h"
#include "document_fixtures.h"
#include "form_fixture.h"
#include "text/codepage.h"

namespace quillmark::ui::testing {
namespace {

using bad_input::BoundByFileRights;
using bad_input::FileSizeLimit;
using bad_input::FullFileSystem;
using bad_input::LockedFolder;
using bad_input::Snapshot;

// Turns a UTF-8 literal into the windows-1251 Text the engine holds, so expected text and keywords
// can be written in Cyrillic in the source.
Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// What the first page shows and holds, to see that a failed action left it alone.
struct FirstPage {
    // The text box as the engine reads it (TextOf), not as the box shows it.
    Text text;
    // Result rows of the word search as "word count" strings, e.g. "слово 4" after SetUp.
    std::vector<std::string> rows;
    std::vector<Text> keywords;
    // Copied from data.TextLines, which SetUp fills by hand, so a failed load that rewrote them
    // shows up even though no widget displays them.
    LineList textLines;
    std::int32_t minWordLength = 0;
    std::int32_t minRepeats = 0;
    // The defaulted comparison checks every field, so a change to any one of them fails the
    // equality test in ExpectError.
    bool operator==(const FirstPage&) const = default;
};

// Gives every test a first page that already holds text, a result row, keywords, text lines and
// thresholds, so a failing action that clears or changes any of them is caught.
class BadInputTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // Something in every place a failure could touch.
        EnterText("MemoText", Cp("слово слово слово слово\r\nещё строка\r\n"));
        Click("ButtonFindWords");
        // The empty entry is kept as a keyword; it must survive a failed action like the others.
        SetKeywords({Cp("ключ"), "", "keep"});
        data.TextLines = {"earlier", "lines"};
        ASSERT_EQ(ResultRows(), (std::vector<std::string>{"слово 4"}));
    }

    FirstPage State() const {
        return {TextOf("MemoText"), ResultRows(),       KeywordEntries(),
                data.TextLines,     data.MinWordLength, data.MinRepeats};
    }

    // Runs an action that must fail with `message` and change nothing on the first page.
    void ExpectError(const std::function<void()>& action, const QString& message) {
        // Taken before the action, so the comparison afterwards sees what the failure changed.
        const FirstPage before = State();
        // Answers the message box the action raises and reports whether one appeared, with its
        // text, title and icon.
        const ShownMessage shown = RunAndAnswerMessage(action);
        ASSERT_TRUE(shown.shown) << message.toStdString();
        EXPECT_EQ(shown.text, message);
        EXPECT_EQ(shown.title, QStringLiteral("Quillmark 1.0"));
        EXPECT_EQ(shown.icon, QMessageBox::Critical);
        // The streamed message names which failing input left the page changed.
        EXPECT_TRUE(State() == before) << message.toStdString();
    }

    void OpenText(const QString& fileName) {
        // The dialog fixture hands this one name to the next open dialog, as if the user had
        // picked it.
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenText");
    }
    void OpenKeywords(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenKeywords");
    }

    // Builds a page, then shows the second page where "Сохранить" is.
    void CreatePage() {
        // The save buttons live on the second tab; events are processed so the tab switch has
        // taken effect before the button is clicked.
        Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        Click("ButtonCreatePage");
        // Save is enabled only once a page has been built; without it the later saves would test
        // nothing.
        ASSERT_TRUE(Find<QPushButton>("ButtonSavePage")->isEnabled());
    }
    void Save(const QString& fileName) {
        dialogs.saveAnswers = {fileName};
        Click("ButtonSavePage");
    }

    // A save that must fail with `message`, leave every file in the folder as
    // it was and not enable "Просмотр".
    void ExpectSaveError(const QString& fileName, const QString& message) {
        // The folder's files before the save, compared afterwards so that no partial, temporary or
        // truncated file is left behind.
        const auto files = Snapshot(folder.path().toStdString());
        const ShownMessage shown = RunAndAnswerMessage([&] { Save(fileName); });
        ASSERT_TRUE(shown.shown) << fileName.toStdString();
        EXPECT_EQ(shown.text, message);
        EXPECT_EQ(shown.icon, QMessageBox::Critical);
        EXPECT_EQ(Snapshot(folder.path().toStdString()), files) << fileName.toStdString();
        // Preview is enabled only after a save that succeeded.
        EXPECT_FALSE(Find<QPushButton>("ButtonPagePreview")->isEnabled());
    }
};

TEST_F(BadInputTest, FilesThatCannotBeReadChangeNothing) {
    const QString plain = WriteFile(QStringLiteral("plain.txt"), "text");
    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    // A named pipe with owner-only rights; it is one of the names listed below, each of which must
    // give the open error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each of these fails for root as well: rights alone would not.
    for (const QString& name :
         {folder.filePath(QStringLiteral("missing.txt")),
          folder.filePath(QStringLiteral("нет.htm")), folder.path(),
          plain + QStringLiteral("/inner.txt"), QStringLiteral("/proc/self/mem"), fifo}) {
        // The message is the name as given plus a full stop, e.g. "Cannot open file
        // /x/missing.txt.".
        const QString message = QStringLiteral("Cannot open file ") + name + QLatin1Char('.');
        // The action runs twice per name, once for the text and once for the keyword list; each
        // run must leave the whole first page unchanged.
        ExpectError([&] { OpenText(name); }, message);
        // The keyword list is read first and stays as it was.
        ExpectError([&] { OpenKeywords(name); }, message);
    }
}

TEST_F(BadInputTest, ContentThatIsNoTextLoadsUpToItsFirstZeroByte) {
    const struct {
        const char* name;
        std::string bytes;
        Text shown;  // the text box after the import
        std::vector<Text> keywords;
    } cases[] = {
        {"nul-first.txt", std::string("\0first line\r\nsecond\r\n", 21), "", {}},
        {"nul-inside.htm", std::string("<b>one</b>\0two", 14), "one\r\n", {"<b>one</b>"}},
        // 16-bit text is decoded; a U+0000 in it ends it like a NUL byte.
        {"utf16.txt", std::string("\xFF\xFEh\0i\0\r\0\n\0\0\0j\0", 14), "hi\r\n", {"hi"}},
        {"utf16-cyrillic.txt", "\xFF\xFE\x3F\x04\x40\x04", "\xEF\xF0\r\n", {"\xEF\xF0"}},
        {"empty.txt", "", "", {}},
        {"empty.html", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile(QString::fromLatin1(c.name), c.bytes);
        // Set before each import, so that an import that leaves old keywords behind is seen at the
        // next checks, which expect the list empty.
        SetKeywords({"old"});
        const ShownMessage opened = RunAndAnswerMessage([&] { OpenText(file); });
        // Odd content is still loaded, so no box may appear; its text is printed if one does.
        EXPECT_FALSE(opened.shown) << opened.text.toStdString();
        EXPECT_EQ(TextOf("MemoText"), c.shown);
        EXPECT_TRUE(ResultRows().empty());
        EXPECT_TRUE(KeywordEntries().empty());

        // Reset again because the text import above cleared the list; the keyword import must then
        // replace "old" with exactly the expected lines.
        SetKeywords({"old"});
        const ShownMessage keywords = RunAndAnswerMessage([&] { OpenKeywords(file); });
        EXPECT_FALSE(keywords.shown) << keywords.text.toStdString();
        // The keyword import takes raw lines: for "nul-inside.htm" it keeps "<b>one</b>" while the
        // text box got "one\r\n".
        EXPECT_EQ(KeywordEntries(), c.keywords);
    }
}

TEST_F(BadInputTest, BinaryFilesAreRefusedByTheirContentWhateverTheirName) {
    std::string noise;
    // 512 bytes from i*37 mod 251, so values run through 0..250 and include zero bytes (i = 0
    // gives 0).
    for (int i = 0; i < 512; ++i) noise += static_cast<char>(i * 37 % 251);
    // A fixed eight-byte header, 64 zero bytes, then a 16-bit name, placed in a ".doc" file.
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                 std::string(64, '\0') +
                                 std::string("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24);
    const struct {
        const char* name;
        std::string bytes;
        const char* what;
    } cases[] = {
        {"image.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "изображение PNG"},
        {"image.htm", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "изображение PNG"},
        {"letter.doc", compound, "документ Word 97–2003 (.doc)"},
        {"report.txt", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", "документ PDF"},
        {"data.html", noise, "двоичные данные"},
        {"sheet.txt",
         quillmark::testing::ZipBytes(
             {{"[Content_Types].xml",
               "<Types><Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-"
               "officedocument.spreadsheetml.sheet.main+xml\"/></Types>"}}),
         "таблица Excel (.xlsx)"},
        {"bundle.zip", quillmark::testing::ZipBytes({{"a.txt", "text"}}), "архив ZIP"},
    };
    for (const auto& c : cases) {
        // Each binary file is written under a text or page extension (or its own), so only its
        // content can give it away.
        const QString file = WriteFile(QString::fromLatin1(c.name), c.bytes);
        const QString what = QString::fromUtf8(c.what);
        // The message ends with a full stop unless the description already ends with ')':
        // "документ PDF" gets ".", "таблица Excel (.xlsx)" does not.
        ExpectError([&] { OpenText(file); },
                    QStringLiteral("Файл ") + file + QStringLiteral(" не является текстом: ") +
                        what + (what.endsWith(QLatin1Char(')')) ? QString() : QStringLiteral(".")));
    }
    // The keyword file import reads any file as lines, as it always has.
    const QString image = WriteFile(QStringLiteral("image.txt"), cases[0].bytes);
    // The PNG bytes split at their line breaks into "\x89PNG" and "\x1A", and reading stops at the
    // first zero byte after them, so no more entries follow.
    OpenKeywords(image);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"\x89PNG", "\x1A"}));
}

TEST_F(BadInputTest, BrokenDocumentsAreNamed) {
    const std::string docx =
        quillmark::testing::DocxBytes("<w:p><w:r><w:t>текст</w:t></w:r></w:p>");
    // The first half of a valid document, so the archive cannot be read.
    const QString cut = WriteFile(QStringLiteral("cut.docx"), docx.substr(0, docx.size() / 2));
    const ShownMessage shown = RunAndAnswerMessage([&] { OpenText(cut); });
    // Only the prefix is checked; the part in parentheses is the archive reader's own reason.
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Файл ") + cut +
                                      QStringLiteral(" повреждён: архив ZIP не читается (")))
        << shown.text.toStdString();
    // A bomb: four megabytes of one letter pack a thousandfold.
    const QString bomb = WriteFile(
        QStringLiteral("bomb.docx"),
        quillmark::testing::DocxBytes("<w:p><w:r><w:t>" + std::string(std::size_t{4} << 20, 'a') +
                                      "</w:t></w:r></w:p>"));
    // The 4 << 20 letters (4194304 bytes) pack far beyond the hundredfold limit the message names,
    // so the document is refused before it is unpacked.
    ExpectError([&] { OpenText(bomb); },
                QStringLiteral("Файл ") + bomb +
                    QStringLiteral(" не открыт: документ сжат более чем в 100 раз (так бывает у "
                                   "zip-бомб)"));
}

TEST_F(BadInputTest, AFiftyMegabyteLineIsTakenWhole) {
    const std::size_t kPieces = bad_input::kLongLinePieces;
    // The same line is held by bad_input, so this test and that helper agree on kPieces.
    std::string line = bad_input::FiftyMegabyteLine();
    const QString page = WriteFile(QStringLiteral("long.htm"), line);
    // The 50 MB copy is freed before the import, so the test does not hold the line twice over.
    line.clear();
    line.shrink_to_fit();

    OpenText(page);
    const Text shown = TextOf("MemoText");
    // Each piece is "word " (5 characters) and the import ends the line with "\r\n", so a count of
    // kPieces gives kPieces * 5 + 2.
    ASSERT_EQ(shown.size(), kPieces * 5 + 2);
    EXPECT_TRUE(shown.starts_with("word word ") && shown.ends_with("word \r\n"));
    Click("ButtonFindWords");
    // Every piece is the same word, so the single row counts it kPieces times.
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"word " + std::to_string(kPieces)}));
}

TEST_F(BadInputTest, ThresholdsThatAreNoIntegersKeepTheirValues) {
    for (const char* editName : {"EditWordLength", "EditWordRepeat"}) {
        QLineEdit& edit = *Find<QLineEdit>(editName);
        // Letters, a lone sign, a blank and a number with a trailing blank all fail to parse.
        for (const char* text : {"q", "-", "$", " ", "5 "}) {
            SCOPED_TRACE(std::string(editName) + " '" + text + "'");
            // A valid value first, so each bad text is a real change.
            edit.setText(QStringLiteral("3"));
            // ExpectError also holds data.MinWordLength and data.MinRepeats unchanged, which is
            // what keeps their values.
            ExpectError(
                [&] { edit.setText(QString::fromLatin1(text)); },
                QStringLiteral("'%1' is not a valid integer value.").arg(QLatin1String(text)));
            // The edit keeps the bad text on screen; only the stored threshold stays as it was.
            EXPECT_EQ(edit.text(), QString::fromLatin1(text));
        }
        // The edit takes two characters: a long number arrives as its first two digits.
        edit.clear();
        const ShownMessage shown =
            RunAndAnswerMessage([&] { edit.insert(QStringLiteral("99999999999")); });
        EXPECT_FALSE(shown.shown);
        EXPECT_EQ(edit.text(), QStringLiteral("99"));
    }
    // The accepted "99" in each edit reaches the stored thresholds.
    EXPECT_EQ(data.MinWordLength, 99);
    EXPECT_EQ(data.MinRepeats, 99);
}

TEST_F(BadInputTest, APageThatCannotBeCreatedIsNamed) {
    CreatePage();
    const QString plain = WriteFile(QStringLiteral("plain.txt"), "text");
    // A path under a regular file, a folder that does not exist and the folder itself: none can be
    // created as a file.
    for (const QString& name :
         {plain + QStringLiteral("/page.htm"), folder.filePath(QStringLiteral("missing/page.htm")),
          folder.path()}) {
        ExpectSaveError(name, QStringLiteral("Cannot create file ") + name + QLatin1Char('.'));
    }
}

TEST_F(BadInputTest, APageInAFolderThatCannotBeWrittenIsReplacedInPlace) {
    CreatePage();
    const LockedFolder locked(folder.filePath(QStringLiteral("locked")).toStdString(), "page.htm",
                              "old page\r\n");
    const QString page = QString::fromStdString(locked.file().string());
    // The file's inode before the save, to tell a rewrite in place from a new file put in its
    // place.
    struct stat before {};
    ASSERT_EQ(::stat(locked.file().c_str(), &before), 0);
    // Without ids bound by file rights the folder's lock would not stop the save, so the test
    // could not show anything.
    if (const BoundByFileRights probe; !probe.bound()) {
        GTEST_SKIP() << "cannot take the ids of nobody here (" << probe.error()
                     << "), and file rights do not bind the superuser";
    }
    // Saved as a user whom the folder's rights bind.
    const auto saveBound = [this](const QString& fileName) {
        // Held only while the save runs, so the rest of the test keeps its own ids.
        const BoundByFileRights bound;
        return RunAndAnswerMessage([&] { Save(fileName); });
    };

    const ShownMessage saved = saveBound(page);
    EXPECT_FALSE(saved.shown) << saved.text.toStdString();
    EXPECT_EQ(ReadFile(page), TextOf("MemoHTMLCode"));
    struct stat after {};
    ASSERT_EQ(::stat(locked.file().c_str(), &after), 0);
    // An equal inode means the existing file was rewritten rather than replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
    EXPECT_TRUE(Find<QPushButton>("ButtonPagePreview")->isEnabled());
    const QDir lockedFolder = QFileInfo(page).dir();
    // Hidden files are listed too, so no temporary or backup file may remain beside the page.
    EXPECT_EQ(lockedFolder.entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});

    // A new file cannot be made there at all.
    const QString newPage = lockedFolder.filePath(QStringLiteral("new.htm"));
    // The folder forbids creating files, so only a file that already exists can be saved there.
    const ShownMessage refused = saveBound(newPage);
    EXPECT_TRUE(refused.shown);
    EXPECT_EQ(refused.text, QStringLiteral("Cannot create file ") + newPage + QLatin1Char('.'));
    EXPECT_FALSE(QFileInfo::exists(newPage));
}

TEST_F(BadInputTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    // A page of about 100 kB fails while it is written; one of about 1 kB, which
    // waits in the file's buffer, fails only when it is flushed at the end.
    for (const auto& [pageText, limit] : {std::pair{std::string(100000, 'x'), rlim_t{16384}},
                                          std::pair{std::string(), rlim_t{512}}}) {
        SCOPED_TRACE(limit);
        // Page text is entered before CreatePage, so the built page carries it.
        EnterText("MemoPageText", pageText);
        CreatePage();
        const QString old = WriteFile(QStringLiteral("old.htm"), "old page\r\n");
        // Set after old.htm is written, so only the save meets the limit.
        const FileSizeLimit sizeLimit(limit);
        // Both an existing file and a new one must fail with the stream error and leave the folder
        // as it was.
        ExpectSaveError(old, QStringLiteral("Stream write error."));
        ExpectSaveError(folder.filePath(QStringLiteral("new.htm")),
                        QStringLiteral("Stream write error."));
    }
}

TEST_F(BadInputTest, APageOnAFullFileSystemKeepsTheOldFile) {
    const FullFileSystem full(folder.filePath(QStringLiteral("full")).toStdString());
    if (!full.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << full.error()
                     << "); the full file system case needs root and mount rights";
    }
    CreatePage();
    const QString old = WriteFile(QStringLiteral("full/old.htm"), "old page\r\n");
    // Filled after the old file and the page exist, so only the save runs out of room.
    full.Fill();
    ExpectSaveError(old, QStringLiteral("Stream write error."));
    ExpectSaveError(folder.filePath(QStringLiteral("full/new.htm")),
                    QStringLiteral("Stream write error."));
}

}  // namespace
}  // namespace quillmark::ui::testing
