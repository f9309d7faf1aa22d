// Starts the window program: the application, Qt's own Russian texts, the program's data,
// the one main window and the session that keeps its work between runs. `--new` starts
// without offering the last work back; other arguments are ignored. The program always ends
// with exit code 0.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>
#include <exception>
#include <new>

#include "text/error.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/session.h"

namespace {

constexpr const char* kWindowIcon = ":/icons/quillmark-32.png";

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Where QSettings keeps what the window remembers: ~/.config/Quillmark/Quillmark.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    // The fixed layout is drawn for one style's metrics, whatever the desktop prefers.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
    }
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kWindowIcon)));
    // Lets the desktop match the window with its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillmark.Quillmark"));

    try {
        using quillmark::ui::Session;
        const bool startNew = QCoreApplication::arguments().contains(QStringLiteral("--new"));
        Session session(Session::DefaultFolder(),
                        startNew ? Session::Start::Empty : Session::Start::OfferLastWork);
        quillmark::ui::ProgramData data;
        quillmark::ui::SystemFileDialogs fileDialogs;
        quillmark::ui::TForm1 Form1(data, fileDialogs);
        Form1.show();
        session.Keep(Form1);
        QApplication::exec();
    } catch (const quillmark::Error& error) {
        quillmark::ui::ShowErrorDisplay(nullptr, error.what());
    } catch (const std::bad_alloc&) {
        quillmark::ui::ShowErrorDisplay(nullptr, "Out of memory");
    } catch (const std::exception& error) {
        quillmark::ui::ShowErrorDisplay(nullptr, error.what());
    }
    return 0;
}
