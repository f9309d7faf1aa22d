#pragma once

namespace quillmark::ui {

// The choices the window remembers from one run to the next, kept with QSettings under the
// organisation and application names that main() gives the application.

// The text box's "Веб-страницы: только видимый текст": "Открыть Файл" puts an HTML page's
// visible text into the text box instead of its lines stripped of tags. Off unless chosen.
bool VisibleTextOnly();
void SetVisibleTextOnly(bool on);

// Which figures the third page's metrics box shows: the text's counts (0, the default) or its
// readability (1).
int MetricsView();
void SetMetricsView(int view);

}  // namespace quillmark::ui
