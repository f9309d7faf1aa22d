#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "text/csv.h"

class QWidget;

namespace quillmark::ui {

// The file the analysis table is saved to, and the CSV style of the file type chosen for it.
struct TableFile {
    QString fileName;
    CsvStyle style = CsvStyle::Rfc4180;
};

// The file the comparison's brief is saved to: a page for a browser, or a CSV table in a style.
struct BriefFile {
    QString fileName;
    bool html = true;
    CsvStyle style = CsvStyle::Rfc4180;
};

// The file dialogs of the window, behind one interface so that tests can answer them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // OpenDialog1, shared by the text import and the keyword import. The chosen file's full
    // name, which need not exist, or nothing when the user cancels.
    virtual std::optional<QString> ChooseFileToOpen(QWidget* owner) = 0;

    // SaveDialog1: the full name of the file to write, or nothing when the user cancels.
    virtual std::optional<QString> ChooseFileToSave(QWidget* owner) = 0;

    // The dialog that saves the analysis table as CSV: the full name of the file to write and
    // the style its file type stands for ("CSV для Excel": a Russian spreadsheet's), or nothing
    // when the user cancels.
    virtual std::optional<TableFile> ChooseTableFileToSave(QWidget* owner) = 0;

    // The dialog that saves the keyword list as a text file: the full name, or nothing.
    virtual std::optional<QString> ChooseKeywordListToSave(QWidget* owner) = 0;

    // The dialogs of project files, which share the name chosen last: the full name of the
    // file to write or to read, or nothing when the user cancels.
    virtual std::optional<QString> ChooseProjectToSave(QWidget* owner) = 0;
    virtual std::optional<QString> ChooseProjectToOpen(QWidget* owner) = 0;

    // The competitors' pages to add: the full names of the chosen files, none when the user
    // cancels.
    virtual QStringList ChoosePagesToOpen(QWidget* owner) = 0;
    // A folder of competitors' pages: its full name, or nothing.
    virtual std::optional<QString> ChoosePageFolder(QWidget* owner) = 0;
    // The file a brief for a copywriter is saved to, with its kind, or nothing.
    virtual std::optional<BriefFile> ChooseBriefToSave(QWidget* owner) = 0;

    // Asked before the page replaces a file that exists and is not the one it was saved to
    // last: true to replace it. The question is the window's, not the dialog's, since only
    // the window knows which file it wrote.
    virtual bool ConfirmReplace(QWidget* owner, const QString& fileName);
};

// Whether writing `fileName` would replace a file other than `writtenLast`.
bool ReplacesAnotherFile(const QString& fileName, const QString& writtenLast);

inline const QString& ChosenFileName(const QString& fileName) { return fileName; }
inline const QString& ChosenFileName(const TableFile& file) { return file.fileName; }
inline const QString& ChosenFileName(const BriefFile& file) { return file.fileName; }

// Asks with `choose` for a file to write until the user picks one that may be written: one that
// does not exist, the one this window wrote last (`writtenLast`), or another that the user
// agrees to replace. Nothing when the user cancels.
template <typename Chosen>
std::optional<Chosen> ChooseFileToWrite(QWidget* owner, FileDialogs& dialogs,
                                        std::optional<Chosen> (FileDialogs::*choose)(QWidget*),
                                        const QString& writtenLast) {
    std::optional<Chosen> chosen = (dialogs.*choose)(owner);
    while (chosen && ReplacesAnotherFile(ChosenFileName(*chosen), writtenLast) &&
           !dialogs.ConfirmReplace(owner, ChosenFileName(*chosen))) {
        chosen = (dialogs.*choose)(owner);
    }
    return chosen;
}

// One choice of a dialog's file type list: the name shown and the patterns it stands for.
struct FileTypeChoice {
    QString shownName;
    QStringList patterns;
};

// Reads a file type list written as "shown name|patterns|shown name|patterns...", with the
// patterns of one choice separated by ';'.
std::vector<FileTypeChoice> ParseFileTypes(const QString& filter);

// The file dialogs of the system, each remembering the name and file type chosen last.
class SystemFileDialogs : public FileDialogs {
public:
    struct Settings {
        QString fileTypes;      // as ParseFileTypes reads it
        QString initialFolder;  // relative to the current folder at the time the dialog opens
        QString defaultSuffix;  // added to a name typed without one; empty for none
        bool forSaving = false;
        // Where the dialog starts when the current folder has no initial folder (the
        // program started from the desktop menu, in the home folder); empty for none.
        QString (*fallbackFolder)() = nullptr;
        // What the dialog picks: one file, several existing files, or a folder.
        enum class Pick { OneFile, SeveralFiles, Folder } pick = Pick::OneFile;
    };
    struct Memory {
        QString fileName;
        int fileTypeIndex = 0;
    };

    static const Settings kOpenDialog1;
    static const Settings kSaveDialog1;
    static const Settings kTableSaveDialog;
    // The table dialog's file type that writes CSV for a Russian spreadsheet.
    static constexpr int kExcelTableType = 1;
    static const Settings kKeywordListSaveDialog;
    static const Settings kProjectSaveDialog;
    static const Settings kProjectOpenDialog;
    static const Settings kPagesOpenDialog;
    static const Settings kPageFolderDialog;
    static const Settings kBriefSaveDialog;
    // The brief dialog's file types: a page, a CSV table, CSV for a Russian spreadsheet.
    static constexpr int kBriefCsvType = 1;
    static constexpr int kBriefExcelType = 2;

    std::optional<QString> ChooseFileToOpen(QWidget* owner) override;
    std::optional<QString> ChooseFileToSave(QWidget* owner) override;
    std::optional<TableFile> ChooseTableFileToSave(QWidget* owner) override;
    std::optional<QString> ChooseKeywordListToSave(QWidget* owner) override;
    std::optional<QString> ChooseProjectToSave(QWidget* owner) override;
    std::optional<QString> ChooseProjectToOpen(QWidget* owner) override;
    QStringList ChoosePagesToOpen(QWidget* owner) override;
    std::optional<QString> ChoosePageFolder(QWidget* owner) override;
    std::optional<BriefFile> ChooseBriefToSave(QWidget* owner) override;

private:
    Memory OpenDialog1;
    Memory SaveDialog1;
    Memory TableSaveDialog;
    Memory KeywordListSaveDialog;
    Memory ProjectDialog;
    Memory PagesDialog;
    Memory BriefSaveDialog;
};

// The sample texts installed with the program: share/quillmark/examples beside the bin
// folder that holds `programFolder`.
QString InstalledExamplesFolder(const QString& programFolder);
QString InstalledExamplesFolder();  // for the running program

// "Quillmark" in the user's documents folder, made when it is missing; empty when it cannot
// be made.
QString UserDocumentsFolder();

// Where a dialog that remembers no file starts: its initial folder in the current folder,
// else its fallback folder when there is one, else the current folder.
QString StartFolder(const SystemFileDialogs::Settings& settings);

// Shows one file dialog set up by `settings`, offering what `memory` holds, and updates the
// memory when the user confirms a file.
std::optional<QString> RunFileDialog(QWidget* owner, const SystemFileDialogs::Settings& settings,
                                     SystemFileDialogs::Memory& memory);
// The same for a dialog that may pick several files: all that were chosen, none on cancel.
QStringList RunFilesDialog(QWidget* owner, const SystemFileDialogs::Settings& settings,
                           SystemFileDialogs::Memory& memory);

}  // namespace quillmark::ui
