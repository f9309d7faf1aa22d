// The system file dialogs behind the seam: their settings and what they remember.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ui/file_dialogs.h"

namespace quillmark::ui {
namespace {

// Each choice comes from a pair of "shown name|patterns" in the settings string; a pattern list
// split on ';' becomes separate patterns, and an empty string gives no choices.
TEST(ParseFileTypes, SplitsChoicesAndTheirPatterns) {
    const std::vector<FileTypeChoice> choices =
        ParseFileTypes(SystemFileDialogs::kOpenDialog1.fileTypes);
    ASSERT_EQ(choices.size(), 3U);
    EXPECT_EQ(choices[0].shownName, QStringLiteral("All Files (*.*)"));
    EXPECT_EQ(choices[0].patterns, QStringList{QStringLiteral("*.*")});
    EXPECT_EQ(choices[1].shownName, QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(choices[2].shownName, QStringLiteral("HTML Files (*.htm; *.html)"));
    EXPECT_EQ(choices[2].patterns,
              (QStringList{QStringLiteral("*.htm"), QStringLiteral("*.html")}));
    // The save dialog's string shows the format ParseFileTypes reads: shown names and their
    // patterns alternate, separated by '|'.
    EXPECT_EQ(SystemFileDialogs::kSaveDialog1.fileTypes,
              QStringLiteral("HTML Files (*.htm; *.html)|*.htm;*.html|Text files (*.txt)|*.txt|"
                             "All Files (*.*)|*.*"));
    EXPECT_TRUE(ParseFileTypes(QString()).empty());
}

// What the dialog showed when it opened.
struct DialogState {
    // Stays false when the modal widget is not a QFileDialog, so a test can tell that no dialog
    // was inspected.
    bool shown = false;
    QString folder;
    QString typedName;
    QStringList fileTypes;
    QString fileType;
    QStringList patterns;
    QString defaultSuffix;
    bool forSaving = false;
    // Defaults to true so that a dialog never inspected does not pass as one that replaces files
    // without asking.
    bool asksBeforeReplacing = true;
    bool takesMissingFiles = false;
};

class FileDialogTest : public ::testing::Test {
protected:
    // Started as from the desktop menu: the current folder is the user's home, which is
    // a temporary folder here, as are the user's folder settings.
    void SetUp() override {
        // The temporary folder stands in for both the current folder and HOME, so every folder a
        // dialog starts in lies under root.
        ASSERT_TRUE(root.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(root.path());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            // An unset variable is stored as nullopt, so TearDown unsets it again instead of
            // leaving it set to an empty value.
            previousEnvironment.emplace_back(name, qEnvironmentVariableIsSet(name)
                                                       ? std::optional(qgetenv(name))
                                                       : std::nullopt);
        }
        qputenv("HOME", QFile::encodeName(root.path()));
        // Desktop user folder settings are read from root/.config, which exists only once a test
        // writes into it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(InRoot(QStringLiteral(".config"))));
    }
    void TearDown() override {
        // The current folder and both variables go back to their earlier values, so later tests
        // see the environment unchanged.
        QDir::setCurrent(previousFolder);
        for (const auto& [name, value] : previousEnvironment) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    // Runs the dialog; `answer` looks at it and accepts or rejects it.
    std::optional<QString> Run(const std::function<std::optional<QString>()>& showDialog,
                               const std::function<void(QFileDialog&)>& answer) {
        // The state is cleared on each run, so a dialog that never shows leaves no fields from the
        // previous run.
        state = {};
        // showDialog blocks in the dialog's modal loop; this zero-delay timer runs inside that
        // loop, records what the open dialog shows, then lets answer close it.
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            state.shown = true;
            state.folder = dialog->directory().absolutePath();
            // These child names belong to the widget-based dialog; when a child is not found, its
            // field stays empty.
            if (const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                state.typedName = name->text();
            }
            if (const auto* types =
                    dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i) state.fileTypes.append(types->itemText(i));
            }
            state.fileType = dialog->selectedNameFilter();
            // The model holds the patterns in effect, which can differ from the shown ones: "All
            // Files (*.*)" filters with "*".
            if (const auto* files = dialog->findChild<QFileSystemModel*>()) {
                state.patterns = files->nameFilters();
            }
            state.defaultSuffix = dialog->defaultSuffix();
            state.forSaving = dialog->acceptMode() == QFileDialog::AcceptSave;
            state.asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // AnyFile lets the dialog accept a name for a file that does not exist yet.
            state.takesMissingFiles = dialog->fileMode() == QFileDialog::AnyFile;
            answer(*dialog);
        });
        // Nothing may ask a question on top of the dialog.
        QTimer::singleShot(2000, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected question: " << box->text().toStdString();
                box->reject();
            }
        });
        // Returns whatever the dialog call returns once answer has accepted or rejected the
        // dialog.
        return showDialog();
    }

    // With fileType left empty, the type the dialog opened with stays selected.
    static std::function<void(QFileDialog&)> Choose(const QString& fileName,
                                                    const QString& fileType = {}) {
        return [fileName, fileType](QFileDialog& dialog) {
            if (!fileType.isEmpty()) dialog.selectNameFilter(fileType);
            dialog.selectFile(fileName);
            static_cast<QDialog&>(dialog).accept();  // as the Open or Save button does
        };
    }
    static void Cancel(QFileDialog& dialog) { dialog.reject(); }

    QString InRoot(const QString& name) const { return root.filePath(name); }

    QTemporaryDir root;
    QString previousFolder;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> previousEnvironment;
    DialogState state;
    // Each test gets its own SystemFileDialogs, so what the dialogs remember starts empty.
    SystemFileDialogs dialogs;
};

TEST_F(FileDialogTest, OpenDialogStartsInExamplesAndRemembersNameAndTypeForBothImports) {
    QDir(root.path()).mkpath(QStringLiteral("examples"));
    const QString html = QStringLiteral("HTML Files (*.htm; *.html)");
    const QString missing = InRoot(QStringLiteral("not there.htm"));

    const auto open = [this] { return dialogs.ChooseFileToOpen(nullptr); };
    // The file does not exist, yet it is returned, since the open dialog takes missing files.
    EXPECT_EQ(Run(open, Choose(missing, html)), missing);
    ASSERT_TRUE(state.shown);
    EXPECT_EQ(state.folder, InRoot(QStringLiteral("examples")));
    EXPECT_EQ(state.fileTypes, (QStringList{QStringLiteral("All Files (*.*)"),
                                            QStringLiteral("Text Files (*.txt)"), html}));
    EXPECT_EQ(state.fileType, QStringLiteral("All Files (*.*)"));
    EXPECT_EQ(state.patterns, QStringList{QStringLiteral("*")});
    EXPECT_FALSE(state.forSaving);
    EXPECT_TRUE(state.takesMissingFiles);
    EXPECT_TRUE(state.defaultSuffix.isEmpty());

    // Cancelling leaves what the dialog remembers as it was.
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    // The next open starts in the folder of the file chosen last, root, rather than in examples.
    EXPECT_EQ(state.folder, root.path());
    EXPECT_EQ(state.typedName, QStringLiteral("not there.htm"));
    EXPECT_EQ(state.fileType, html);
    EXPECT_EQ(state.patterns, (QStringList{QStringLiteral("*.htm"), QStringLiteral("*.html")}));

    // A second cancel still shows the remembered name and type, so cancelling changes nothing.
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    EXPECT_EQ(state.typedName, QStringLiteral("not there.htm"));
    EXPECT_EQ(state.fileType, html);
}

TEST_F(FileDialogTest, InitialFolderIsResolvedWhenTheDialogOpens) {
    const auto open = [this] { return dialogs.ChooseFileToOpen(nullptr); };
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    // The start folder is looked up each time a dialog opens, not when the object is made, so
    // changing the current folder changes it.
    EXPECT_EQ(state.folder, root.path());  // no "examples" here: the current folder

    QTemporaryDir elsewhere;
    QDir(elsewhere.path()).mkpath(QStringLiteral("examples"));
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    EXPECT_EQ(state.folder, elsewhere.filePath(QStringLiteral("examples")));
    // The current folder moves back before `elsewhere` is removed at the end of the test.
    QDir::setCurrent(root.path());
}

TEST_F(FileDialogTest, SaveDialogStartsInProjectsAddsTheSuffixAndReplacesWithoutAsking) {
    QDir(root.path()).mkpath(QStringLiteral("projects"));
    const QString page = InRoot(QStringLiteral("projects/page.htm"));
    const auto save = [this] { return dialogs.ChooseFileToSave(nullptr); };

    // "page" has no suffix, so the dialog adds the default "htm" and returns projects/page.htm.
    EXPECT_EQ(Run(save, Choose(QStringLiteral("page"))), page);
    EXPECT_EQ(state.folder, InRoot(QStringLiteral("projects")));
    EXPECT_EQ(state.fileTypes, (QStringList{QStringLiteral("HTML Files (*.htm; *.html)"),
                                            QStringLiteral("Text files (*.txt)"),
                                            QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(state.fileType, QStringLiteral("HTML Files (*.htm; *.html)"));
    EXPECT_EQ(state.defaultSuffix, QStringLiteral("htm"));
    EXPECT_TRUE(state.forSaving);
    EXPECT_FALSE(state.asksBeforeReplacing);

    QFile existing(page);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Accepting over an existing file returns it without a question; one would trip the two-second
    // check in Run.
    EXPECT_EQ(Run(save, [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }), page);
    // The name remembered is the completed one, with its suffix.
    EXPECT_EQ(state.typedName, QStringLiteral("page.htm"));

    // The open dialog remembers nothing of the save dialog's choices.
    EXPECT_EQ(Run([this] { return dialogs.ChooseFileToOpen(nullptr); }, Cancel), std::nullopt);
    // Open and save dialogs keep separate memories, so the open dialog shows no typed name and its
    // own default type.
    EXPECT_TRUE(state.typedName.isEmpty());
    EXPECT_EQ(state.fileType, QStringLiteral("All Files (*.*)"));
}

TEST_F(FileDialogTest, TableDialogSavesCsvInProjectsAndRemembersOnlyItsOwnChoices) {
    QDir(root.path()).mkpath(QStringLiteral("projects"));
    const QString table = InRoot(QStringLiteral("projects/ядро.csv"));
    CsvStyle style = CsvStyle::Rfc4180;
    const auto save = [this, &style]() -> std::optional<QString> {
        const std::optional<TableFile> file = dialogs.ChooseTableFileToSave(nullptr);
        if (!file) return std::nullopt;
        style = file->style;
        return file->fileName;
    };

    EXPECT_EQ(Run(save, Choose(QStringLiteral("ядро"))), table);
    // The plain CSV type gives the Rfc4180 style.
    EXPECT_EQ(style, CsvStyle::Rfc4180);
    EXPECT_EQ(state.folder, InRoot(QStringLiteral("projects")));
    EXPECT_EQ(state.fileTypes, (QStringList{QStringLiteral("Таблицы CSV (*.csv)"),
                                            QStringLiteral("CSV для Excel (*.csv)"),
                                            QStringLiteral("Все файлы (*.*)")}));
    EXPECT_EQ(state.defaultSuffix, QStringLiteral("csv"));
    EXPECT_TRUE(state.forSaving);
    EXPECT_FALSE(state.asksBeforeReplacing);  // the window asks, as for the page

    // The file type for Excel writes its style, and is offered again next time.
    EXPECT_EQ(Run(save, Choose(QStringLiteral("ядро"), QStringLiteral("CSV для Excel (*.csv)"))),
              table);
    // The Excel file type sets the ExcelRussian style, and the next run offers that type first, so
    // accepting it again keeps the style.
    EXPECT_EQ(style, CsvStyle::ExcelRussian);
    EXPECT_EQ(Run(save, Choose(QStringLiteral("ядро"))), table);
    EXPECT_EQ(style, CsvStyle::ExcelRussian);
    EXPECT_EQ(state.fileType, QStringLiteral("CSV для Excel (*.csv)"));
    EXPECT_EQ(Run(save, Choose(QStringLiteral("ядро"), QStringLiteral("Все файлы (*.*)"))), table);
    // Choosing "Все файлы (*.*)" gives Rfc4180, so only the Excel type selects ExcelRussian.
    EXPECT_EQ(style, CsvStyle::Rfc4180);

    EXPECT_EQ(Run(save, Cancel), std::nullopt);
    EXPECT_EQ(state.typedName, QStringLiteral("ядро.csv"));
    // The page's save dialog keeps its own memory.
    EXPECT_EQ(Run([this] { return dialogs.ChooseFileToSave(nullptr); }, Cancel), std::nullopt);
    // The page's save dialog shows no typed name, since the table dialog's choices are not shared
    // with it.
    EXPECT_TRUE(state.typedName.isEmpty());
}

TEST(ReplaceQuestion, NamesTheFileAndReplacesOnlyWhenTheUserAgrees) {
    SystemFileDialogs dialogs;
    // Both answers are tried: the timer clicks No and then Yes, and ConfirmReplace returns true
    // only for Yes.
    for (const bool agree : {false, true}) {
        QString text;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            text = box->text();
            for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
            box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(dialogs.ConfirmReplace(nullptr, QStringLiteral("/tmp/page.htm")), agree);
        EXPECT_EQ(text.toStdString(), "Файл /tmp/page.htm уже существует.\nЗаменить его?");
        // The labels are sorted so the check does not depend on the order the platform lays out
        // the buttons.
        buttons.sort();
        EXPECT_EQ(buttons.join(QLatin1Char('|')).toStdString(), "Заменить|Отмена");
    }
}

TEST_F(FileDialogTest, WithoutExamplesTheOpenDialogStartsInTheInstalledExamples) {
    // Installed, the program finds the samples from its own folder.
    EXPECT_EQ(InstalledExamplesFolder(QStringLiteral("/usr/bin")),
              QStringLiteral("/usr/share/quillmark/examples"));
    EXPECT_EQ(InstalledExamplesFolder(QStringLiteral("/opt/q/bin")),
              QStringLiteral("/opt/q/share/quillmark/examples"));
    ASSERT_NE(SystemFileDialogs::kOpenDialog1.fallbackFolder, nullptr);
    EXPECT_EQ(SystemFileDialogs::kOpenDialog1.fallbackFolder(),
              InstalledExamplesFolder(QCoreApplication::applicationDirPath()));

    // The open dialog with its samples installed in a folder of the test's own.
    static QString installed;
    installed = InRoot(QStringLiteral("usr/share/quillmark/examples"));
    // A copy of the open dialog's settings with its own Memory, run through RunFileDialog, so only
    // the fallback folder changes.
    SystemFileDialogs::Settings settings = SystemFileDialogs::kOpenDialog1;
    settings.fallbackFolder = [] { return installed; };
    SystemFileDialogs::Memory memory;
    const auto open = [&] { return RunFileDialog(nullptr, settings, memory); };

    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    // While the installed folder does not exist, the dialog starts in the current folder.
    EXPECT_EQ(state.folder, root.path());  // nothing installed: the current folder
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    EXPECT_EQ(state.folder, installed);
    // examples/ in the current folder comes first.
    QDir(root.path()).mkpath(QStringLiteral("examples"));
    EXPECT_EQ(Run(open, Cancel), std::nullopt);
    // The order is examples in the current folder, then the installed folder, then the current
    // folder itself.
    EXPECT_EQ(state.folder, InRoot(QStringLiteral("examples")));
}

TEST_F(FileDialogTest, WithoutProjectsTheSaveDialogStartsInQuillmarkInTheUsersDocuments) {
    // Each time a dialog that remembers no file yet.
    const auto save = [] { return SystemFileDialogs().ChooseFileToSave(nullptr); };
    const struct {
        const char* userFolders;  // the desktop's user folder settings, if any
        QString documents;
    } cases[] = {
        {nullptr, InRoot(QStringLiteral("Documents"))},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", InRoot(QStringLiteral("Документы"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.documents.toStdString());
        if (c.userFolders != nullptr) {
            QDir(root.path()).mkpath(QStringLiteral(".config"));
            QFile settings(InRoot(QStringLiteral(".config/user-dirs.dirs")));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write(c.userFolders);
            settings.close();
        }
        const QString quillmark = c.documents + QStringLiteral("/Quillmark");
        // Quillmark does not exist beforehand; the first run of the dialog creates it, together
        // with the documents folder if that is missing.
        EXPECT_FALSE(QFileInfo::exists(quillmark));

        // Made when the dialog first opens, with the documents folder if need be.
        EXPECT_EQ(Run(save, Choose(QStringLiteral("page"))),
                  quillmark + QStringLiteral("/page.htm"));
        EXPECT_EQ(state.folder, quillmark);
        EXPECT_TRUE(QFileInfo(quillmark).isDir());
        EXPECT_EQ(Run(save, Cancel), std::nullopt);
        // The second run, with a new object, finds the folder that now exists.
        EXPECT_EQ(state.folder, quillmark);  // found again
    }

    // projects/ in the current folder comes first.
    QDir(root.path()).mkpath(QStringLiteral("projects"));
    EXPECT_EQ(Run(save, Cancel), std::nullopt);
    // Once projects exists in the current folder, it is chosen before the documents folder.
    EXPECT_EQ(state.folder, InRoot(QStringLiteral("projects")));
}

}  // namespace
}  // namespace quillmark::ui
