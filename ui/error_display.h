#pragma once

#include <functional>
#include <string_view>

class QWidget;

namespace quillmark::ui {

// The error display: a modal message box with the error icon and one OK button, titled with
// the window caption, showing the message worded by DisplayMessage.
void ShowErrorDisplay(QWidget* owner, std::string_view utf8Message);

// Runs one event handler. An error it raises is shown by the error display and goes no
// further, so no exception ever crosses the event loop; what the handler changed before the
// error stays changed.
void RunHandler(QWidget* owner, const std::function<void()>& handler) noexcept;

}  // namespace quillmark::ui
