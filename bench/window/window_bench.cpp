// The real window with large data, driven the way a person uses it, under the
// offscreen platform: a 5 MB text opened, searched and its rows shown; results
// and keyword lists of 100,000 rows; typing into the large text; and the CPU
// that the idle window costs. Every benchmark works on the one window, in the
// order written here.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/corpus/corpus.h"
#include "ui/analysis_page.h"
#include "ui/editor_window.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/session.h"

namespace {

using quillmark::bench::CorpusKind;

// The open dialog answers with whatever file the benchmark set last.
class PresetFileDialogs : public quillmark::ui::FileDialogs {
public:
    std::optional<QString> ChooseFileToOpen(QWidget* /*owner*/) override { return openName; }
    std::optional<QString> ChooseFileToSave(QWidget* /*owner*/) override { return std::nullopt; }
    std::optional<quillmark::ui::TableFile> ChooseTableFileToSave(QWidget* /*owner*/) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseKeywordListToSave(QWidget* /*owner*/) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseProjectToSave(QWidget* /*owner*/) override { return std::nullopt; }
    std::optional<QString> ChooseProjectToOpen(QWidget* /*owner*/) override { return std::nullopt; }
    QStringList ChoosePagesToOpen(QWidget* /*owner*/) override { return {}; }
    std::optional<QString> ChoosePageFolder(QWidget* /*owner*/) override { return std::nullopt; }
    std::optional<quillmark::ui::BriefFile> ChooseBriefToSave(QWidget* /*owner*/) override {
        return std::nullopt;
    }
    QString openName;
};

class Window {
public:
    Window() : form_(data_, dialogs_) {
        form_.show();
        form_.activateWindow();
        if (!QTest::qWaitForWindowActive(&form_)) throw std::runtime_error("no window");
    }

    template <typename Widget>
    Widget& Find(const char* name) {
        auto* widget = form_.findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }

    void Click(const char* name) {
        QWidget& widget = Find<QWidget>(name);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
    }

    // Lets the window catch up with what a handler changed and paints it now,
    // as the screen would show it.
    void Show() {
        QCoreApplication::processEvents();
        form_.repaint();
        QCoreApplication::processEvents();
    }

    void OpenWith(const QString& fileName) { dialogs_.openName = fileName; }

    // Shows a page of the window, as a click on its tab does.
    void ShowPage(int index) {
        Find<QTabWidget>("PageControl1").setCurrentIndex(index);
        Show();
    }

    // Waits, without polling, until the third page shows the outcome of its latest request.
    void WaitForAnalysis() {
        auto& page = Find<quillmark::ui::AnalysisPage>("TabSheet3");
        QEventLoop loop;
        QObject::connect(&page, &quillmark::ui::AnalysisPage::AnalysisShown, &loop,
                         &QEventLoop::quit);
        while (page.IsBusy()) loop.exec();
        Show();
    }

    int CoreRows() { return Find<QTreeView>("TreeViewCore").model()->rowCount(); }
    quillmark::ui::TForm1& Form() { return form_; }
    int ResultRows() { return Find<QTreeView>("ListViewAllWords").model()->rowCount(); }

private:
    quillmark::ui::ProgramData data_;
    PresetFileDialogs dialogs_;
    quillmark::ui::TForm1 form_;
};

std::unique_ptr<Window> theWindow;
std::unique_ptr<QTemporaryDir> folder;

Window& TheWindow() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

// A generated corpus in the temporary folder, made once.
QString CorpusFile(const char* name, CorpusKind kind, std::uint64_t size) {
    if (!folder) folder = std::make_unique<QTemporaryDir>();
    const QString fileName = folder->filePath(QString::fromLatin1(name));
    if (!QFile::exists(fileName)) {
        std::ofstream out(QFile::encodeName(fileName).toStdString(), std::ios::binary);
        quillmark::bench::GenerateCorpus(
            {.size = size, .seed = 7, .kind = kind}, [&out](std::string_view piece) {
                out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            });
    }
    return fileName;
}

constexpr std::uint64_t kLargeText = 5 << 20;

void SetThresholds(Window& window, const char* length, const char* repeats) {
    window.Find<QLineEdit>("EditWordLength").setText(QString::fromLatin1(length));
    window.Find<QLineEdit>("EditWordRepeat").setText(QString::fromLatin1(repeats));
}

// "Открыть Файл" with a 5 MB text, "Найти Слова", and the rows on screen.
void OpenFindShow5MB(benchmark::State& state) {
    Window& window = TheWindow();
    window.OpenWith(CorpusFile("book.txt", CorpusKind::Text, kLargeText));
    SetThresholds(window, "3", "3");
    for (auto _ : state) {
        window.Click("ButtonOpenText");
        window.Click("ButtonFindWords");
        window.Show();
    }
    state.counters["rows"] = window.ResultRows();
}
BENCHMARK(OpenFindShow5MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the above, to tell where the time goes.
void Open5MB(benchmark::State& state) {
    Window& window = TheWindow();
    for (auto _ : state) {
        window.Click("ButtonOpenText");
        window.Show();
    }
}
BENCHMARK(Open5MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void FindShow5MB(benchmark::State& state) {
    Window& window = TheWindow();
    for (auto _ : state) {
        window.Click("ButtonFindWords");
        window.Show();
    }
}
BENCHMARK(FindShow5MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One key typed at the end of the 5 MB text and shown.
void TypeIntoLargeText(benchmark::State& state) {
    Window& window = TheWindow();
    auto& box = window.Find<QPlainTextEdit>("MemoText");
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\u044F"),
                            Qt::NoModifier);
        box.repaint();
    }
}
BENCHMARK(TypeIntoLargeText)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// With both thresholds 0 every distinct word of the text is a row: over
// 100,000 of them.
void Find100kRows(benchmark::State& state) {
    Window& window = TheWindow();
    window.OpenWith(CorpusFile("book.txt", CorpusKind::Text, kLargeText));
    window.Click("ButtonOpenText");
    SetThresholds(window, "0", "0");
    for (auto _ : state) {
        window.Click("ButtonFindWords");
        window.Show();
    }
    state.counters["rows"] = window.ResultRows();
}
BENCHMARK(Find100kRows)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paging through the results list from top to bottom and back.
// Shows the last rows of a list, the middle ones and the first ones again.
void ScrollEndToEnd(benchmark::State& state, QTreeView& view) {
    QScrollBar& bar = *view.verticalScrollBar();
    for (auto _ : state) {
        bar.setValue(bar.maximum());
        view.viewport()->repaint();
        bar.setValue(bar.maximum() / 2);
        view.viewport()->repaint();
        bar.setValue(0);
        view.viewport()->repaint();
    }
    state.counters["rows"] = view.model()->rowCount();
}

void ScrollResults100k(benchmark::State& state) {
    ScrollEndToEnd(state, TheWindow().Find<QTreeView>("ListViewAllWords"));
}
BENCHMARK(ScrollResults100k)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A click on the column header sorts all rows by word.
// Clicks on the header of a list's first column, the words.
void ClickWordHeader(benchmark::State& state, Window& window, QTreeView& view) {
    QHeaderView& header = *view.header();
    const QPoint onWordColumn(header.sectionPosition(0) + 10, header.height() / 2);
    for (auto _ : state) {
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, onWordColumn);
        window.Show();
    }
    state.counters["rows"] = view.model()->rowCount();
}

void SortResults100k(benchmark::State& state) {
    Window& window = TheWindow();
    ClickWordHeader(state, window, window.Find<QTreeView>("ListViewAllWords"));
}
BENCHMARK(SortResults100k)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every row selected and "Добавить": 100,000 keywords.
void AddAllToKeywords(benchmark::State& state) {
    Window& window = TheWindow();
    auto& view = window.Find<QTreeView>("ListViewAllWords");
    auto& keywords = window.Find<QListWidget>("ListBoxKeywords");
    for (auto _ : state) {
        state.PauseTiming();
        keywords.clear();
        view.selectAll();
        state.ResumeTiming();
        window.Click("ButtonAdd");
        window.Show();
    }
    state.counters["keywords"] = keywords.count();
}
BENCHMARK(AddAllToKeywords)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollKeywords100k(benchmark::State& state) {
    Window& window = TheWindow();
    auto& keywords = window.Find<QListWidget>("ListBoxKeywords");
    QScrollBar& bar = *keywords.verticalScrollBar();
    for (auto _ : state) {
        bar.setValue(bar.maximum());
        keywords.viewport()->repaint();
        bar.setValue(0);
        keywords.viewport()->repaint();
    }
    state.counters["keywords"] = keywords.count();
}
BENCHMARK(ScrollKeywords100k)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A keyword file of 100,000 lines through "Вставить из файла".
void OpenKeywordFile100k(benchmark::State& state) {
    Window& window = TheWindow();
    QString fileName = folder->filePath(QStringLiteral("keywords.txt"));
    {
        std::ofstream out(QFile::encodeName(fileName).toStdString(), std::ios::binary);
        for (int i = 0; i < 100000; ++i) out << "\xEA\xEB\xFE\xF7 " << i << "\r\n";
    }
    window.OpenWith(fileName);
    for (auto _ : state) {
        window.Click("ButtonOpenKeywords");
        window.Show();
    }
    state.counters["keywords"] = window.Find<QListWidget>("ListBoxKeywords").count();
}
BENCHMARK(OpenKeywordFile100k)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Entering the second page joins the 100,000 keywords into the keywords box.
void EnterPageTwoWith100kKeywords(benchmark::State& state) {
    Window& window = TheWindow();
    auto& pages = window.Find<QTabWidget>("PageControl1");
    for (auto _ : state) {
        state.PauseTiming();
        pages.setCurrentIndex(0);
        window.Find<QPlainTextEdit>("MemoText").setFocus();
        window.Show();
        state.ResumeTiming();
        pages.setCurrentIndex(1);
        window.Find<QPlainTextEdit>("MemoKeywords").setFocus();
        window.Show();
    }
    state.counters["keywords_box_characters"] = static_cast<double>(
        window.Find<QPlainTextEdit>("MemoKeywords").document()->characterCount());
    pages.setCurrentIndex(0);
}
BENCHMARK(EnterPageTwoWith100kKeywords)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The session written as the timer or a close writes it (read from the window, made JSON,
// replaced atomically), with a text of `size` bytes, its results and twenty keywords, in a
// window of its own. With `writes` 0 only the window is made ready: the same process without
// the writes, to time against.
void SaveSession(benchmark::State& state, const char* name, std::uint64_t size, int writes) {
    Window window;
    window.OpenWith(CorpusFile(name, CorpusKind::Text, size));
    window.Click("ButtonOpenText");
    SetThresholds(window, "3", "3");
    window.Click("ButtonFindWords");
    window.Show();
    auto& keywords = window.Find<QListWidget>("ListBoxKeywords");
    const QAbstractItemModel& results = *window.Find<QTreeView>("ListViewAllWords").model();
    for (int row = 0; row < 20 && row < results.rowCount(); ++row) {
        keywords.addItem(results.index(row, 0).data().toString());
    }
    QTemporaryDir stateFolder;
    quillmark::ui::Session session(stateFolder.path(), quillmark::ui::Session::Start::Empty);
    session.Keep(window.Form());
    for (auto _ : state) {
        for (int i = 0; i < writes; ++i) session.SaveNow();
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(session.FileName()).size());
}
BENCHMARK_CAPTURE(SaveSession, Article20kB, "article.txt", 20 << 10, 1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SaveSession, Text5MB, "book.txt", kLargeText, 1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SaveSession, Text5MBNoWrites, "book.txt", kLargeText, 0)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// User plus system time of this process, from /proc/self/stat, in seconds.
double ProcStatCpuSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold blanks: the fields after it follow its ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time of the whole process, user and system, as getrusage gives it.
double RusageCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The third page's work on the 5 MB text. The keyword list holds twenty of
// the text's frequent words, as a person would gather them.
void SetKeywordsFromResults(Window& window, int count) {
    auto& keywords = window.Find<QListWidget>("ListBoxKeywords");
    const QAbstractItemModel& results = *window.Find<QTreeView>("ListViewAllWords").model();
    keywords.clear();
    for (int row = 0; row < count && row < results.rowCount(); ++row) {
        keywords.addItem(results.index(row, 0).data().toString());
    }
}

// The dictionaries loaded once, before any figure is taken.
void ThirdPageFirstShow(benchmark::State& state) {
    Window& window = TheWindow();
    window.ShowPage(0);
    window.OpenWith(CorpusFile("book.txt", CorpusKind::Text, kLargeText));
    window.Click("ButtonOpenText");
    SetThresholds(window, "3", "3");
    window.Click("ButtonFindWords");
    SetKeywordsFromResults(window, 20);
    for (auto _ : state) {
        window.ShowPage(2);
        window.WaitForAnalysis();
    }
    state.counters["rows"] = window.CoreRows();
}
BENCHMARK(ThirdPageFirstShow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text changed on the first page; the third page shown: the text read,
// analysed, the core grouped, metrics and density shown.
void MeasureThirdPageFill(benchmark::State& state) {
    Window& window = TheWindow();
    auto& box = window.Find<QPlainTextEdit>("MemoText");
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.ShowPage(0);
        box.moveCursor(QTextCursor::End);
        box.insertPlainText(QStringLiteral(" \u044F"));
        window.Show();
        const double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        window.ShowPage(2);
        window.WaitForAnalysis();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
    }
    // The CPU time of all threads, which a busy machine changes less than the wall time.
    state.counters["cpu_ms_all_threads"] =
        1000 * cpuSeconds / static_cast<double>(state.iterations());
    state.counters["rows"] = window.CoreRows();
    state.counters["density_rows"] = window.Find<QTreeView>("TreeViewDensity").model()->rowCount();
}

void ThirdPageFill5MB(benchmark::State& state) { MeasureThirdPageFill(state); }
BENCHMARK(ThirdPageFill5MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// An option that only asks the kept analysis again: the forms grouped or not.
void ThirdPageToggleGrouping5MB(benchmark::State& state) {
    Window& window = TheWindow();
    auto& grouping = window.Find<QCheckBox>("CheckBoxGroupForms");
    for (auto _ : state) {
        grouping.click();
        window.WaitForAnalysis();
    }
    if (!grouping.isChecked()) grouping.click();
    window.WaitForAnalysis();
}
BENCHMARK(ThirdPageToggleGrouping5MB)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every word form its own row, function words and short words included:
// over 100,000 rows, scrolled from top to bottom and back, then sorted by word.
void ThirdPageAllForms(benchmark::State& state) {
    Window& window = TheWindow();
    for (auto _ : state) {
        window.Find<QCheckBox>("CheckBoxGroupForms").setChecked(false);
        window.Find<QCheckBox>("CheckBoxNoFunctionWords").setChecked(false);
        window.Find<QSpinBox>("SpinBoxMinLength").setValue(1);
        window.Find<QSpinBox>("SpinBoxMinRepeats").setValue(1);
        window.WaitForAnalysis();
    }
    state.counters["rows"] = window.CoreRows();
}
BENCHMARK(ThirdPageAllForms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollCore100k(benchmark::State& state) {
    ScrollEndToEnd(state, TheWindow().Find<QTreeView>("TreeViewCore"));
}
BENCHMARK(ScrollCore100k)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SortCore100kByWord(benchmark::State& state) {
    Window& window = TheWindow();
    ClickWordHeader(state, window, window.Find<QTreeView>("TreeViewCore"));
}
BENCHMARK(SortCore100kByWord)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor window (Ctrl+E) over the first page's text: waits, without polling, until its
// marks are those of the text shown.
void WaitForMarks(quillmark::ui::EditorWindow& editor) {
    QEventLoop loop;
    QObject::connect(&editor, &quillmark::ui::EditorWindow::ChecksShown, &loop, &QEventLoop::quit);
    while (editor.IsChecking()) loop.exec();
    editor.repaint();
}

// Waits, without polling, until the whole text's analysis is of the text shown too (it is made
// again once the typing pauses).
void WaitForWholeText(quillmark::ui::EditorWindow& editor) {
    QEventLoop loop;
    QObject::connect(&editor, &quillmark::ui::EditorWindow::ChecksShown, &loop, &QEventLoop::quit);
    while (editor.IsChecking() || editor.IsWholeTextPending()) loop.exec();
}

// A key typed into a 50 kB article in the editor, until its marks are up to date and shown
// (the pause the editor waits for the typing to end included).
void EditorKeystroke50kB(benchmark::State& state) {
    Window& window = TheWindow();
    window.OpenWith(CorpusFile("article50k.txt", CorpusKind::Text, 50 << 10));
    window.Click("ButtonOpenText");
    quillmark::ui::EditorWindow& editor = window.Form().Editor();
    QTest::keyClick(&window.Form(), Qt::Key_E, Qt::ControlModifier);
    WaitForMarks(editor);
    auto& view = *editor.findChild<QPlainTextEdit*>(QStringLiteral("EditorText"));
    view.moveCursor(QTextCursor::End);
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QStringLiteral("\u044F"),
                            Qt::NoModifier);
        WaitForMarks(editor);
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_ms_all_threads"] =
        1000 * cpuSeconds / static_cast<double>(state.iterations());
    state.counters["findings"] = static_cast<double>(editor.Findings().size());
    editor.close();
}
BENCHMARK(EditorKeystroke50kB)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1 MB text opened while the editor shows, until it is checked and its marks shown.
void EditorCheck1MB(benchmark::State& state) {
    Window& window = TheWindow();
    window.OpenWith(CorpusFile("text1m.txt", CorpusKind::Text, 1 << 20));
    quillmark::ui::EditorWindow& editor = window.Form().Editor();
    editor.Open();
    WaitForMarks(editor);
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        window.Click("ButtonOpenText");
        WaitForMarks(editor);
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_ms_all_threads"] =
        1000 * cpuSeconds / static_cast<double>(state.iterations());
    state.counters["findings"] = static_cast<double>(editor.Findings().size());
    editor.close();
}
BENCHMARK(EditorCheck1MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor open on a 50 kB article, its marks shown after a keystroke and the whole text
// checked again: the processor time of the whole process over two idle seconds (getrusage),
// which should be none but the caret's blinking.
void EditorIdle50kB(benchmark::State& state) {
    Window& window = TheWindow();
    window.OpenWith(CorpusFile("article50k.txt", CorpusKind::Text, 50 << 10));
    window.Click("ButtonOpenText");
    quillmark::ui::EditorWindow& editor = window.Form().Editor();
    editor.Open();
    WaitForMarks(editor);
    auto& view = *editor.findChild<QPlainTextEdit*>(QStringLiteral("EditorText"));
    view.moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QStringLiteral("\u044F"),
                        Qt::NoModifier);
    WaitForWholeText(editor);
    editor.repaint();
    constexpr int kIdleMilliseconds = 2000;
    double cpuMs = 0;
    for (auto _ : state) {
        const double before = RusageCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(kIdleMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        cpuMs = 1000 * (RusageCpuSeconds() - before);
    }
    state.counters["idle_cpu_ms_in_2s"] = cpuMs;
    editor.close();
}
BENCHMARK(EditorIdle50kB)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Ten seconds of the window doing nothing, with its large text, 100,000 rows
// and keywords: the CPU it costs, as a share of one core. With the keyboard
// focus in the text box its caret blinks, which costs a little; with the focus
// on a button nothing should run at all.
void IdleCpu(benchmark::State& state, const char* focusedControl) {
    Window& window = TheWindow();
    auto& pages = window.Find<QTabWidget>("PageControl1");
    QWidget& control = window.Find<QWidget>(focusedControl);
    for (int page = 0; page < pages.count(); ++page) {
        if (pages.widget(page)->isAncestorOf(&control)) pages.setCurrentIndex(page);
    }
    control.setFocus();
    window.Show();
    constexpr int kIdleMilliseconds = 10000;
    double statShare = 0;
    double clockShare = 0;
    for (auto _ : state) {
        const double statBefore = ProcStatCpuSeconds();
        const double clockBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(kIdleMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        statShare = (ProcStatCpuSeconds() - statBefore) / elapsed;
        clockShare = (ProcessCpuSeconds() - clockBefore) / elapsed;
    }
    state.counters["cpu_percent_proc_stat"] = 100 * statShare;
    state.counters["cpu_percent_clock"] = 100 * clockShare;
}
BENCHMARK_CAPTURE(IdleCpu, FocusOnButton, "ButtonFindWords")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(IdleCpu, CaretInLargeText, "MemoText")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(IdleCpu, ThirdPageShown, "TreeViewCore")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

// A 5 MB slice (whole lines) of the real Russian text bench/compare-semantics
// makes once (bench/common.sh: make_real_text); empty when it was never made.
QString RealTextSlice() {
    std::filesystem::path cache;
    if (const char* bench = std::getenv("QUILLMARK_BENCH_CACHE")) {
        cache = bench;
    } else if (const char* xdg = std::getenv("XDG_CACHE_HOME")) {
        cache = std::filesystem::path(xdg) / "quillmark-bench";
    } else if (const char* home = std::getenv("HOME")) {
        cache = std::filesystem::path(home) / ".cache" / "quillmark-bench";
    }
    std::ifstream in(cache / "once.txt", std::ios::binary);
    std::string text(kLargeText, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t lastLine = text.rfind('\n');
    if (lastLine == std::string::npos) return {};
    text.resize(lastLine + 1);
    if (!folder) folder = std::make_unique<QTemporaryDir>();
    const QString fileName = folder->filePath(QStringLiteral("real.txt"));
    std::ofstream(QFile::encodeName(fileName).toStdString(), std::ios::binary) << text;
    return fileName;
}

// The same on real text, whose words the dictionaries nearly all know; last,
// since it leaves the window with another text.
void ThirdPageFillRealText5MB(benchmark::State& state) {
    const QString file = RealTextSlice();
    if (file.isEmpty()) {
        state.SkipWithError(
            "skipped: no real text; bench/compare-semantics makes it once in "
            "~/.cache/quillmark-bench");
        return;
    }
    Window& window = TheWindow();
    window.ShowPage(0);
    window.OpenWith(file);
    window.Click("ButtonOpenText");
    SetThresholds(window, "3", "3");
    window.Click("ButtonFindWords");
    SetKeywordsFromResults(window, 20);
    window.ShowPage(2);
    window.WaitForAnalysis();
    MeasureThirdPageFill(state);
}
BENCHMARK(ThirdPageFillRealText5MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The style the program itself uses.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    folder.reset();
    return 0;
}
