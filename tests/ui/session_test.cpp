// The session: the window's work written to the state folder while it runs and when it closes,
// offered back at the next start, one slot per window, and bad files and folders.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../bad_input_support.h"
#include "project/project_json.h"
#include "text/codepage.h"
#include "ui/session.h"
#include "work_fixture.h"

namespace quillmark::ui::testing {
namespace {

using bad_input::BoundByFileRights;
using bad_input::FileSizeLimit;

// The question asked at start when earlier work can be restored; tests look for it among the
// messages shown.
const QString kRestoreQuestion = QStringLiteral("Восстановить прошлую работу?");

class SessionTest : public WorkTest {
protected:
    void SetUp() override {
        WorkTest::SetUp();
        // The temporary folder stands in as the place for state files; fresh records the window's
        // state before any work, for later comparison.
        ASSERT_TRUE(state.isValid());
        fresh = State();
    }
    void TearDown() override {
        // The session is destroyed before the base fixture's own teardown runs.
        session.reset();
        WorkTest::TearDown();
    }

    QString StateFolder() const { return state.filePath(QStringLiteral("quillmark")); }
    // Slot files are named session-N.json inside the quillmark folder, with slots numbered from 1.
    QString SlotFile(int slot) const {
        return QDir(StateFolder()).filePath(QStringLiteral("session-%1.json").arg(slot));
    }

    // Starts the session of the current window as the program does, answering what it asks;
    // what it showed.
    std::vector<ShownMessage> Start(Session::Start start = Session::Start::OfferLastWork,
                                    std::vector<QMessageBox::StandardButton> answers = {}) {
        // A 20 ms save delay lets tests wait briefly for a save after a change.
        session = std::make_unique<Session>(StateFolder(), start);
        session->SetSaveDelay(std::chrono::milliseconds(20));
        // Whatever is asked beyond the answers given is answered with OK, to be seen.
        answers.resize(answers.size() + 2, QMessageBox::Ok);
        // Keep attaches the session to the window; the restore question and any errors appear
        // there, so it runs while messages are being answered.
        return RunAndAnswerMessages([this] { session->Keep(*form); }, answers);
    }
    // The program killed: neither the window nor the session closes.
    void Kill() {
        // The session is destroyed while the window is not closed, and ReplaceWindow then gives a
        // new window, as a fresh run would.
        session.reset();
        ReplaceWindow();
    }
    // The window closed by the user, answering the question about an unsaved page with
    // "Не сохранять".
    void Close() {
        // Discard answers the question about the unsaved page.
        RunAndAnswerMessages([this] { form->close(); }, {QMessageBox::Discard});
        session.reset();
        ReplaceWindow();
    }
    static ProjectState ReadSession(const QString& file) {
        // A slot file is read with the project parser; "session" is the name passed to it.
        return ParseProject(ReadFile(file), "session");
    }
    static bool Asked(const std::vector<ShownMessage>& shown, const QString& text) {
        for (const ShownMessage& message : shown) {
            if (message.text == text) return true;
        }
        return false;
    }
    void TypeKeyword(const QString& keyword) {
        auto* edit = Find<QLineEdit>("EditAddKeyword");
        // Types the word into the add edit and presses Return to add it to the keyword list.
        Type(edit, keyword);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir state;
    std::unique_ptr<Session> session;
    ProjectState fresh;
};

TEST_F(SessionTest, WorkIsWrittenAFewMomentsAfterAChange) {
    EXPECT_TRUE(Start().empty());
    EXPECT_EQ(session->FileName(), SlotFile(1));
    // The user's texts, in a folder of the user's own.
    EXPECT_EQ(QFileInfo(StateFolder()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // 100 ms is far past the 20 ms delay, so a missing file means the session wrote nothing for an
    // untouched window.
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(SlotFile(1))) << "a fresh window has nothing to keep";

    TypeKeyword(QStringLiteral("сад"));
    // Right after the change nothing is written; QTRY_VERIFY then polls until the delayed save
    // appears.
    EXPECT_FALSE(QFileInfo::exists(SlotFile(1))) << "written at once";
    QTRY_VERIFY(QFileInfo::exists(SlotFile(1)));
    EXPECT_EQ(ReadSession(SlotFile(1)).keywords, std::vector<Text>{Utf8ToCp1251("сад")});

    // Changes that never stop are written all the same, a few moments after the first.
    session->SetSaveDelay(std::chrono::milliseconds(200));
    bool written = false;
    // A new keyword every 20 ms, well under the 200 ms delay, means a delay restarted by each
    // change would never run out; up to 100 changes, about two seconds, are allowed for a write to
    // land.
    for (int change = 0; change < 100 && !written; ++change) {
        TypeKeyword(QString::number(change));
        QTest::qWait(20);
        // More than one keyword in the file shows a save made after the typing began.
        written = ReadSession(SlotFile(1)).keywords.size() > 1;
    }
    EXPECT_TRUE(written);
}

// A day's work: keywords gathered from three texts in a row, none lost, the list saved, the
// window closed; the next day everything is back.
TEST_F(SessionTest, ADaysKeywordsFromThreeTextsComeBackTheNextDay) {
    Start();
    Find<QLineEdit>("EditWordRepeat")->setText(QStringLiteral("1"));
    // Repeats above 1: yablоki-like words occurring twice are the only rows, so row 0 is the word
    // each text contributes before Add copies it to the keywords.
    const auto gather = [this](const char* name, const std::string& text) {
        dialogs.openAnswers = {WriteFile(QString::fromLatin1(name), Utf8ToCp1251(text))};
        form->ButtonOpenTextClick();
        form->ButtonFindWordsClick();
        SelectResultRows({0});
        form->ButtonAddClick();
    };
    gather("1.txt", "яблоки яблоки груши");
    gather("2.txt", "сливы сливы вишни");
    // The new text emptied the list; it comes back with the word just added.
    ASSERT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionRestoreKeywordList"));
    // The list is saved to a file and later added back, so after the third text the list reads
    // персики, then яблоки and сливы.
    const QString list = folder.filePath(QStringLiteral("ключи.txt"));
    dialogs.listSaveAnswers = {list};
    ASSERT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionSaveKeywordList"));
    gather("3.txt", "персики персики абрикосы");
    dialogs.openAnswers = {list};
    ASSERT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionAddKeywordsFromFile"));
    const std::vector<Text> keywords = {Utf8ToCp1251("персики"), Utf8ToCp1251("яблоки"),
                                        Utf8ToCp1251("сливы")};
    EXPECT_EQ(KeywordEntries(), keywords);
    // The window's whole state, captured before closing, is what the restore must rebuild.
    const ProjectState work = State();

    Close();
    const std::vector<ShownMessage> shown =
        Start(Session::Start::OfferLastWork, {QMessageBox::Yes});
    EXPECT_TRUE(Asked(shown, kRestoreQuestion));
    EXPECT_EQ(KeywordEntries(), keywords);
    EXPECT_EQ(State(), work);
}

TEST_F(SessionTest, AKilledRunIsOfferedBackAndYesRestoresEveryPart) {
    Start();
    FillEveryPart();
    const ProjectState work = State();
    // Waiting for the delayed save and then calling SaveNow leaves a file with every part in it
    // before the kill.
    QTRY_VERIFY(QFileInfo::exists(SlotFile(1)));
    session->SaveNow();
    Kill();

    const std::vector<ShownMessage> shown =
        Start(Session::Start::OfferLastWork, {QMessageBox::Yes});
    // Only one message: the restore question, with Да and Нет buttons.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kRestoreQuestion);
    EXPECT_EQ(shown[0].buttonTexts, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(State(), work);
    // The text, with its character reference and raw bytes, must come back byte for byte.
    EXPECT_EQ(TextOf("MemoText"), Utf8ToCp1251("сад сад огород огород &#128512;\r\n\x98\xA0 ещё"));
    // The restored window goes on as the old one would: the page is still to be saved.
    const std::vector<ShownMessage> closing =
        RunAndAnswerMessages([this] { form->close(); }, {QMessageBox::Cancel});
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].text, QStringLiteral("Сохранить изменения?"));
}

TEST_F(SessionTest, NoStartsEmptyAndTheWorkIsNotOfferedAgain) {
    Start();
    TypeKeyword(QStringLiteral("gone"));
    session->SaveNow();
    Kill();
    // Answering No starts empty and deletes the slot file, so the next start asks nothing.
    EXPECT_TRUE(Asked(Start(Session::Start::OfferLastWork, {QMessageBox::No}), kRestoreQuestion));
    EXPECT_EQ(State(), fresh);
    EXPECT_FALSE(QFileInfo::exists(SlotFile(1)));
    Kill();
    EXPECT_TRUE(Start().empty());
}

TEST_F(SessionTest, AfterACloseOnlyWorkThatExistsNowhereElseIsOffered) {
    const QString textFile = WriteFile(QStringLiteral("text.txt"), "alpha beta\r\n");
    const QString project = folder.filePath(QStringLiteral("work.quillmark"));
    const struct {
        const char* what;
        std::function<void()> work;
        bool offered;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a text as read from its file",
         [&] {
             dialogs.openAnswers = {textFile};
             form->ButtonOpenTextClick();
         },
         false},
        {"a typed text",
         [&] { Find<QPlainTextEdit>("MemoText")->insertPlainText(QStringLiteral("typed")); }, true},
        {"a keyword list", [&] { TypeKeyword(QStringLiteral("k")); }, true},
        {"a page not saved", [&] { form->ButtonCreatePageClick(); }, true},
        {"work saved as a project",
         [&] {
             TypeKeyword(QStringLiteral("k"));
             dialogs.projectSaveAnswers = {project};
             form->SaveProjectClick();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        c.work();
        Close();
        const std::vector<ShownMessage> shown =
            Start(Session::Start::OfferLastWork, {QMessageBox::No});
        EXPECT_EQ(Asked(shown, kRestoreQuestion), c.offered);
        // Whether offered or not, the slot file is gone once the start has run.
        EXPECT_FALSE(QFileInfo::exists(SlotFile(1)));
        // Killing rather than closing lets the next case begin in a fresh window.
        Kill();
    }
}

TEST_F(SessionTest, TwoWindowsKeepTheirOwnSessions) {
    Start();
    // A second session in the same folder gets slot 2 while slot 1 is held.
    auto otherSession = std::make_unique<Session>(StateFolder(), Session::Start::OfferLastWork);
    ProgramData otherData;
    auto other = std::make_unique<TForm1>(otherData, dialogs);
    otherSession->Keep(*other);
    EXPECT_EQ(otherSession->FileName(), SlotFile(2));

    TypeKeyword(QStringLiteral("first"));
    // The keyword is put into the list widget directly; SaveNow writes both slots without waiting.
    other->findChild<QListWidget*>(QStringLiteral("ListBoxKeywords"))
        ->addItem(QStringLiteral("second"));
    session->SaveNow();
    otherSession->SaveNow();
    EXPECT_EQ(ReadSession(SlotFile(1)).keywords, std::vector<Text>{"first"});
    EXPECT_EQ(ReadSession(SlotFile(2)).keywords, std::vector<Text>{"second"});

    // While the other window runs, its work is not offered; once it is gone, it is.
    Kill();
    // Slot 1 is free again, and only its work is offered, since slot 2 is still held.
    Start(Session::Start::OfferLastWork, {QMessageBox::Yes});
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"first"});
    // With the other window gone, slot 2 is free; a new session takes it and offers its work.
    otherSession.reset();
    other.reset();
    ReplaceWindow();
    auto third = std::make_unique<Session>(StateFolder(), Session::Start::OfferLastWork);
    EXPECT_EQ(third->FileName(), SlotFile(2));
    RunAndAnswerMessages([&] { third->Keep(*form); }, {QMessageBox::Yes});
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"second"});
}

TEST_F(SessionTest, ANewWindowLeavesTheLastWorkForALaterStart) {
    Start();
    TypeKeyword(QStringLiteral("kept"));
    session->SaveNow();
    Kill();
    // An Empty start asks nothing and takes slot 2, leaving slot 1's file in place.
    EXPECT_TRUE(Start(Session::Start::Empty).empty());
    EXPECT_EQ(session->FileName(), SlotFile(2));
    EXPECT_EQ(State(), fresh);

    // A later start, while the new window still runs, gets the work back.
    auto later = std::make_unique<Session>(StateFolder(), Session::Start::OfferLastWork);
    ProgramData laterData;
    TForm1 laterWindow(laterData, dialogs);
    const std::vector<ShownMessage> shown =
        RunAndAnswerMessages([&] { later->Keep(laterWindow); }, {QMessageBox::Yes});
    EXPECT_TRUE(Asked(shown, kRestoreQuestion));
    EXPECT_EQ(laterWindow.CurrentWork().state.keywords, std::vector<Text>{"kept"});
}

TEST_F(SessionTest, ASessionFileThatCannotBeReadIsSetAsideAndSaidOnce) {
    Start();
    FillEveryPart();
    session->SaveNow();
    const std::string written = ReadFile(SlotFile(1));
    Kill();
    const struct {
        const char* what;
        std::string bytes;
        QString reason;
    } cases[] = {
        {"cut short", written.substr(0, written.size() / 2),
         QStringLiteral("повреждён или записан не полностью")},
        {"not JSON", "\x01\x02garbage", QStringLiteral("повреждён или записан не полностью")},
        {"a newer version", R"({"format": "quillmark-project", "version": 99, "keywords": ["x"]})",
         QStringLiteral("сохранён более новой версией Quillmark")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(QStringLiteral("bad"), c.bytes);
        QFile::remove(SlotFile(1));
        // The bad bytes are written into the test folder and copied over slot 1's file.
        ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("bad")), SlotFile(1)));
        const std::vector<ShownMessage> shown = Start();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(
            shown[0].text.startsWith(QStringLiteral("Прошлую работу не удалось восстановить.")))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(c.reason)) << shown[0].text.toStdString();
        // The file is set aside under the .unread suffix with its bytes unchanged, and the message
        // gives that path.
        EXPECT_TRUE(shown[0].text.contains(SlotFile(1) + QStringLiteral(".unread")));
        EXPECT_EQ(ReadFile(SlotFile(1) + QStringLiteral(".unread")), c.bytes);
        EXPECT_EQ(State(), fresh);
        // The window works on in its slot and keeps its own work there.
        TypeKeyword(QStringLiteral("new"));
        session->SaveNow();
        EXPECT_EQ(ReadSession(SlotFile(1)).keywords, std::vector<Text>{"new"});
        Kill();
        // The slot file is removed so the next case starts from its own copied bytes.
        QFile::remove(SlotFile(1));
    }
}

TEST_F(SessionTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheWindowWorksOn) {
    // The state folder exists, but no file can be made in it.
    ASSERT_TRUE(QDir().mkpath(StateFolder()));
    // The root keeps owner rights; the state folder loses owner write, so no file can be created
    // in it.
    const auto passable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ExeOther;
    QFile::setPermissions(state.path(), passable);
    QFile::setPermissions(StateFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
    {
        const BoundByFileRights bound;
        // The test is skipped when bound() reports false, with the reason from error().
        if (!bound.bound()) GTEST_SKIP() << "file rights cannot bind here: " << bound.error();
        const std::vector<ShownMessage> shown = Start();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Работа не сохраняется до следующего запуска: в папку ") +
                      StateFolder() +
                      QStringLiteral(" нельзя записать.\nВ окне ничего не потеряно; чтобы "
                                     "сохранить работу, сохраните проект (Ctrl+Shift+S)"));
        // A window without a writable folder has no slot file.
        EXPECT_TRUE(session->FileName().isEmpty());
        // Later changes and SaveNow bring no further message; the OK offered stays unused.
        const std::vector<ShownMessage> later = RunAndAnswerMessages(
            [this] {
                for (int i = 0; i < 5; ++i) TypeKeyword(QStringLiteral("more"));
                QTest::qWait(100);
                session->SaveNow();
            },
            {QMessageBox::Ok});
        EXPECT_TRUE(later.empty());
        EXPECT_EQ(KeywordEntries().size(), 5u);
        session.reset();
    }
    // Write rights come back so the temporary folder can be removed.
    QFile::setPermissions(StateFolder(), passable);
}

TEST_F(SessionTest, AWindowBeyondTheLastSlotWorksWithoutASession) {
    std::vector<std::unique_ptr<Session>> others;
    // Every slot from 1 to kMostSlots is taken by sessions started Empty.
    for (int slot = 1; slot <= Session::kMostSlots; ++slot) {
        others.push_back(std::make_unique<Session>(StateFolder(), Session::Start::Empty));
        ASSERT_EQ(others.back()->FileName(), SlotFile(slot));
    }
    const std::vector<ShownMessage> shown = Start();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("все места для сеансов в папке ") +
                                       StateFolder() + QStringLiteral(" заняты другими окнами")))
        << shown[0].text.toStdString();
    // The extra window gets no slot file but goes on working.
    EXPECT_TRUE(session->FileName().isEmpty());
    others.clear();
}

TEST_F(SessionTest, AFullDiskIsSaidOnceAndTheLastWholeFileStays) {
    Start();
    TypeKeyword(QStringLiteral("saved"));
    session->SaveNow();
    const std::string before = ReadFile(SlotFile(1));
    std::vector<ShownMessage> shown;
    {
        // Within this scope the slot file cannot be written; five changes, each saved at once,
        // must bring a single message.
        const FileSizeLimit full(64);
        shown = RunAndAnswerMessages(
            [this] {
                for (int i = 0; i < 5; ++i) {
                    TypeKeyword(QStringLiteral("lost %1").arg(i));
                    session->SaveNow();
                }
                QTest::qWait(100);
            },
            {QMessageBox::Ok, QMessageBox::Ok});
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Работа не сохраняется до следующего запуска: файл ") + SlotFile(1) +
                  QStringLiteral(" не удалось записать, возможно, диск полон.\nВ окне ничего не "
                                 "потеряно; чтобы сохранить работу, сохраните проект "
                                 "(Ctrl+Shift+S)"));
    // The last whole file stays; the window holds the saved keyword plus the five lost ones.
    EXPECT_EQ(ReadFile(SlotFile(1)), before);
    EXPECT_EQ(KeywordEntries().size(), 6u);
    // Room again: the next change is kept.
    TypeKeyword(QStringLiteral("kept"));
    session->SaveNow();
    // With room again, the saved file holds all seven keywords.
    EXPECT_EQ(ReadSession(SlotFile(1)).keywords.size(), 7u);
}

}  // namespace
}  // namespace quillmark::ui::testing
