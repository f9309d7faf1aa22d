/*
 * Runs the window's file dialogs, each described by a fixed Settings record. RunFilesDialog builds
 * a Qt widget QFileDialog: it turns the "name|patterns" type list into Qt name filters and
 * restores the file name and type index remembered in a Memory. It writes both back only when the
 * user confirms. RunFileDialog and the SystemFileDialogs methods wrap it, each pairing one
 * Settings with a Memory; the two project dialogs share one, as do the two page dialogs. The table
 * and brief choosers turn the remembered type index into a CSV style. ReplacesAnotherFile and
 * ConfirmReplace decide whether an existing file may be written over.
 */
#include "ui/file_dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/questions.h"

namespace quillmark::ui {

// Opening starts in "examples" under the current folder, else in the installed samples. There is
// no default suffix, since the file is only read.
const SystemFileDialogs::Settings SystemFileDialogs::kOpenDialog1 = {
    QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|"
                   "HTML Files (*.htm; *.html)|*.htm;*.html"),
    QStringLiteral("examples"),
    QString(),
    false,
    [] { return InstalledExamplesFolder(); },
};

const SystemFileDialogs::Settings SystemFileDialogs::kSaveDialog1 = {
    QStringLiteral("HTML Files (*.htm; *.html)|*.htm;*.html|Text files (*.txt)|*.txt|"
                   "All Files (*.*)|*.*"),
    QStringLiteral("projects"),
    QStringLiteral("htm"),
    true,
    UserDocumentsFolder,
};

// The first two choices share the pattern and differ only by name. The second, index 1, must stay
// the Excel one, since kExcelTableType picks the spreadsheet style by that index.
const SystemFileDialogs::Settings SystemFileDialogs::kTableSaveDialog = {
    QStringLiteral("Таблицы CSV (*.csv)|*.csv|CSV для Excel (*.csv)|*.csv|Все файлы (*.*)|*.*"),
    QStringLiteral("projects"),
    QStringLiteral("csv"),
    true,
    UserDocumentsFolder,
};

const SystemFileDialogs::Settings SystemFileDialogs::kKeywordListSaveDialog = {
    QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"),
    QStringLiteral("projects"),
    QStringLiteral("txt"),
    true,
    UserDocumentsFolder,
};

const SystemFileDialogs::Settings SystemFileDialogs::kProjectSaveDialog = {
    QStringLiteral("Проекты Quillmark (*.quillmark)|*.quillmark|Все файлы (*.*)|*.*"),
    QStringLiteral("projects"),
    QStringLiteral("quillmark"),
    true,
    UserDocumentsFolder,
};

// Open reuses the save dialog's type list and, in ChooseProjectToOpen, the same Memory, so the
// project saved last is offered for opening.
const SystemFileDialogs::Settings SystemFileDialogs::kProjectOpenDialog = {
    kProjectSaveDialog.fileTypes, QStringLiteral("projects"), QString(), false, UserDocumentsFolder,
};

const SystemFileDialogs::Settings SystemFileDialogs::kPagesOpenDialog = {
    QStringLiteral("Страницы и тексты (*.htm; *.html; *.txt)|*.htm;*.html;*.txt|"
                   "Все файлы (*.*)|*.*"),
    QStringLiteral("examples"),
    QString(),
    false,
    [] { return InstalledExamplesFolder(); },
    Settings::Pick::SeveralFiles,
};

// The folder pick has no type list, so ParseFileTypes gives no choices and the dialog gets no name
// filters.
const SystemFileDialogs::Settings SystemFileDialogs::kPageFolderDialog = {
    QString(),
    QStringLiteral("examples"),
    QString(),
    false,
    [] { return InstalledExamplesFolder(); },
    Settings::Pick::Folder,
};

// Index 0 writes HTML, 1 a CSV table and 2 CSV for a Russian spreadsheet, matching kBriefCsvType
// and kBriefExcelType.
const SystemFileDialogs::Settings SystemFileDialogs::kBriefSaveDialog = {
    QStringLiteral("Страница HTML (*.html)|*.html;*.htm|Таблицы CSV (*.csv)|*.csv|"
                   "CSV для Excel (*.csv)|*.csv"),
    QStringLiteral("projects"),
    QStringLiteral("html"),
    true,
    UserDocumentsFolder,
};

std::vector<FileTypeChoice> ParseFileTypes(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    std::vector<FileTypeChoice> choices;
    // Parts are read in name/patterns pairs; a trailing name without patterns is dropped. For
    // example, "A|*.a|B" gives one choice, and an empty string gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileTypeChoice choice{parts[i], {}};
        // "*.htm; *.html" splits on ';' without empty parts and is trimmed to "*.htm" and
        // "*.html".
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            choice.patterns.append(pattern.trimmed());
        }
        choices.push_back(choice);
    }
    return choices;
}

namespace {

// The form in which QFileDialog reads a choice: patterns in brackets at the end, separated
// by blanks. "*.*" means every file, also one whose name has no dot.
QString QtNameFilter(const FileTypeChoice& choice) {
    QStringList patterns;
    for (const QString& pattern : choice.patterns) {
        patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return choice.shownName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

// QFileDialog shows a name filter as it parses it; show each choice under its own name.
void ShowChoiceNames(QFileDialog& dialog, const std::vector<FileTypeChoice>& choices) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Combo items are renamed by position, so nothing is renamed when the combo is not found or
    // its count differs from the choices.
    if (combo == nullptr || combo->count() != static_cast<int>(choices.size())) return;
    for (int i = 0; i < combo->count(); ++i) {
        combo->setItemText(i, choices[static_cast<std::size_t>(i)].shownName);
    }
}

}  // namespace

QString InstalledExamplesFolder(const QString& programFolder) {
    // cleanPath joins the macro's relative path to the program folder and removes its "." and ".."
    // steps.
    return QDir::cleanPath(programFolder + QLatin1Char('/') +
                           QStringLiteral(QUILLMARK_EXAMPLES_FROM_PROGRAM));
}

QString InstalledExamplesFolder() {
    return InstalledExamplesFolder(QCoreApplication::applicationDirPath());
}

QString UserDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return {};
    const QString folder = QDir(documents).filePath(QStringLiteral("Quillmark"));
    // mkpath also succeeds when the folder already exists; a failure gives an empty name, which
    // StartFolder skips.
    return QDir().mkpath(folder) ? folder : QString();
}

QString StartFolder(const SystemFileDialogs::Settings& settings) {
    // A relative initial folder is resolved against the current folder at the moment the dialog
    // opens.
    const QString initial = QDir::current().absoluteFilePath(settings.initialFolder);
    if (QFileInfo(initial).isDir()) return initial;
    if (settings.fallbackFolder != nullptr) {
        const QString fallback = settings.fallbackFolder();
        if (!fallback.isEmpty() && QFileInfo(fallback).isDir()) return fallback;
    }
    return QDir::currentPath();
}

QStringList RunFilesDialog(QWidget* owner, const SystemFileDialogs::Settings& settings,
                           SystemFileDialogs::Memory& memory) {
    using Pick = SystemFileDialogs::Settings::Pick;
    const std::vector<FileTypeChoice> choices = ParseFileTypes(settings.fileTypes);
    QStringList nameFilters;
    for (const FileTypeChoice& choice : choices) nameFilters.append(QtNameFilter(choice));

    QFileDialog dialog(owner);
    // ShowChoiceNames needs Qt's own widget dialog, because it looks for the type combo among the
    // dialog's child widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Overwrite questions are left to ChooseFileToWrite, which asks only about a file other than
    // the one written last.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(settings.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (settings.pick) {
        case Pick::OneFile:
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case Pick::SeveralFiles:
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case Pick::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    dialog.setDefaultSuffix(settings.defaultSuffix);
    dialog.setNameFilters(nameFilters);
    ShowChoiceNames(dialog, choices);
    // An out-of-range remembered index is ignored. The choice is selected by its shown name first;
    // if the dialog kept the parsed filter text instead, the full Qt filter string is selected.
    if (memory.fileTypeIndex >= 0 && memory.fileTypeIndex < nameFilters.size()) {
        const auto index = static_cast<std::size_t>(memory.fileTypeIndex);
        dialog.selectNameFilter(choices[index].shownName);
        if (dialog.selectedNameFilter() != choices[index].shownName) {
            dialog.selectNameFilter(nameFilters[memory.fileTypeIndex]);
        }
    }
    // A remembered name is offered in place of starting in StartFolder.
    if (memory.fileName.isEmpty()) {
        dialog.setDirectory(StartFolder(settings));
    } else {
        dialog.selectFile(memory.fileName);
    }

    // Cancelling leaves the memory as it was.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};

    // Only the first of several chosen files is remembered.
    memory.fileName = files.first();
    const QString chosenType = dialog.selectedNameFilter();
    // The selected filter may read as the shown name or as the Qt filter text, so both are
    // compared. The loop does not stop early, so the last match wins, and no match keeps the old
    // index.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (chosenType == choices[i].shownName || chosenType == nameFilters[static_cast<int>(i)]) {
            memory.fileTypeIndex = static_cast<int>(i);
        }
    }
    return files;
}

std::optional<QString> RunFileDialog(QWidget* owner, const SystemFileDialogs::Settings& settings,
                                     SystemFileDialogs::Memory& memory) {
    const QStringList files = RunFilesDialog(owner, settings, memory);
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

std::optional<QString> SystemFileDialogs::ChooseFileToOpen(QWidget* owner) {
    return RunFileDialog(owner, kOpenDialog1, OpenDialog1);
}

std::optional<QString> SystemFileDialogs::ChooseFileToSave(QWidget* owner) {
    return RunFileDialog(owner, kSaveDialog1, SaveDialog1);
}

std::optional<TableFile> SystemFileDialogs::ChooseTableFileToSave(QWidget* owner) {
    std::optional<QString> fileName = RunFileDialog(owner, kTableSaveDialog, TableSaveDialog);
    if (!fileName) return std::nullopt;
    // Type index 1 means CSV for a Russian spreadsheet; any other index writes RFC 4180 CSV.
    return TableFile{*fileName, TableSaveDialog.fileTypeIndex == kExcelTableType
                                    ? CsvStyle::ExcelRussian
                                    : CsvStyle::Rfc4180};
}

std::optional<QString> SystemFileDialogs::ChooseKeywordListToSave(QWidget* owner) {
    return RunFileDialog(owner, kKeywordListSaveDialog, KeywordListSaveDialog);
}

std::optional<QString> SystemFileDialogs::ChooseProjectToSave(QWidget* owner) {
    return RunFileDialog(owner, kProjectSaveDialog, ProjectDialog);
}

std::optional<QString> SystemFileDialogs::ChooseProjectToOpen(QWidget* owner) {
    return RunFileDialog(owner, kProjectOpenDialog, ProjectDialog);
}

QStringList SystemFileDialogs::ChoosePagesToOpen(QWidget* owner) {
    return RunFilesDialog(owner, kPagesOpenDialog, PagesDialog);
}

std::optional<QString> SystemFileDialogs::ChoosePageFolder(QWidget* owner) {
    // The folder pick shares PagesDialog with ChoosePagesToOpen, so whichever ran last sets the
    // name the other offers.
    return RunFileDialog(owner, kPageFolderDialog, PagesDialog);
}

std::optional<BriefFile> SystemFileDialogs::ChooseBriefToSave(QWidget* owner) {
    std::optional<QString> fileName = RunFileDialog(owner, kBriefSaveDialog, BriefSaveDialog);
    if (!fileName) return std::nullopt;
    const int type = BriefSaveDialog.fileTypeIndex;
    // Index 0, or any index that is neither CSV type, writes HTML; only index 2 uses the
    // spreadsheet style.
    return BriefFile{*fileName, type != kBriefCsvType && type != kBriefExcelType,
                     type == kBriefExcelType ? CsvStyle::ExcelRussian : CsvStyle::Rfc4180};
}

bool ReplacesAnotherFile(const QString& fileName, const QString& writtenLast) {
    const QFileInfo file(fileName);
    // A missing path or a folder is never "another file". With no file written yet, any existing
    // file counts. The comparison uses canonical paths, so a link or another spelling of the file
    // written last counts as the same file.
    return file.isFile() &&
           (writtenLast.isEmpty() ||
            file.canonicalFilePath() != QFileInfo(writtenLast).canonicalFilePath());
}

bool FileDialogs::ConfirmReplace(QWidget* owner, const QString& fileName) {
    // The default puts the question to the user; a test double can override it to answer without a
    // dialog.
    return AskToReplaceFile(owner, fileName);
}

}  // namespace quillmark::ui
