/*
 * Keeps exceptions raised in event handlers from leaving the handler: RunHandler calls the handler
 * and passes any caught message to ShowErrorDisplay, which rewords it with DisplayMessage and
 * shows it in a critical box under the window caption.
 */
#include "ui/error_display.h"

#include <quillmark/config.h>
#include <QMessageBox>
#include <exception>
#include <new>

#include "text/error.h"

namespace quillmark::ui {

void ShowErrorDisplay(QWidget* owner, std::string_view utf8Message) {
    const std::string shown = DisplayMessage(utf8Message);
    QMessageBox::critical(owner, QString::fromUtf8(kCaption),
                          QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}

void RunHandler(QWidget* owner, const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const Error& error) {
            ShowErrorDisplay(owner, error.what());
        } catch (const std::bad_alloc&) {
            // Out of memory gets a fixed text instead of the library's what() wording.
            ShowErrorDisplay(owner, "Out of memory");
        } catch (const std::exception& error) {
            ShowErrorDisplay(owner, error.what());
        }
    } catch (...) {
        // Showing the message itself failed (no memory left): there is nothing more to do.
    }
}

}  // namespace quillmark::ui
