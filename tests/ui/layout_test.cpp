// The window as laid out: every control under its name, where it belongs, with its text.
#include <quillmark/config.h>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <limits>
#include <map>
#include <set>

#include "form_fixture.h"

namespace quillmark::ui::testing {
namespace {

// A control of the layout. A width of -1 marks a label that takes the width of its text.
struct Placed {
    const char* name;
    // page is the object name of the control's parent widget, and x and y are measured from that
    // parent.
    const char* page;
    int x, y, width, height;
    // text is compared only when not null; the author label's text is checked separately, by its
    // prefix.
    const char* text;
};

// Each entry fixes the exact position and height of a control, and its width unless the width is
// -1.
const Placed kControls[] = {
    {"LabelAuthor", "TabSheet1", 8, 376, -1, 13, nullptr},
    {"LabelSite", "TabSheet1", 8, 392, -1, 13, kHomePage},
    {"LabelWordFreq", "TabSheet1", 8, 300, -1, 13, "Искать слова с повторением более: "},
    {"LabelWordLength", "TabSheet1", 8, 276, -1, 13, "Искать слова с длиной более чем:"},
    {"ButtonAdd", "TabSheet1", 248, 376, 89, 25, "Добавить"},
    {"ListBoxKeywords", "TabSheet1", 440, 40, 121, 297, nullptr},
    {"PanelKeywords", "TabSheet1", 440, 16, 121, 17, "Ключевые слова"},
    {"ButtonRemove", "TabSheet1", 344, 376, 89, 25, "Удалить"},
    {"ButtonOpenText", "TabSheet1", 24, 336, 97, 25, "Открыть Файл"},
    {"PanelFoundWords", "TabSheet1", 248, 16, 185, 17, "Результат поиска"},
    {"MemoText", "TabSheet1", 8, 40, 233, 201, nullptr},
    {"ButtonFindWords", "TabSheet1", 128, 336, 97, 25, "Найти Слова"},
    {"ListViewAllWords", "TabSheet1", 248, 40, 186, 329, nullptr},
    {"ProgressBarFindKewords", "TabSheet1", 8, 248, 233, 16, nullptr},
    {"EditWordRepeat", "TabSheet1", 200, 296, 25, 21, "3"},
    {"EditWordLength", "TabSheet1", 200, 272, 25, 21, "3"},
    {"PanelText", "TabSheet1", 8, 16, 233, 17, "Текст"},
    {"EditAddKeyword", "TabSheet1", 440, 344, 121, 21, ""},
    {"ButtonOpenKeywords", "TabSheet1", 440, 376, 121, 25, "Вставить из файла"},
    {"LabelPageTitle", "TabSheet2", 8, 24, -1, 13, "Название:"},
    {"LabelKeywords", "TabSheet2", 8, 72, -1, 13, "Ключевые слова:"},
    {"LabelDescription", "TabSheet2", 8, 136, -1, 13, "Описание:"},
    {"LabelPageText", "TabSheet2", 8, 184, -1, 13, "Текст:"},
    {"EditPageTitle", "TabSheet2", 8, 40, 313, 21, "Моя крутая страничка"},
    {"MemoKeywords", "TabSheet2", 8, 88, 313, 41, nullptr},
    {"ButtonCreatePage", "TabSheet2", 40, 376, 81, 25, "Создать"},
    {"PanelHTMLCode", "TabSheet2", 328, 16, 225, 17, "HTML Код вашей странички:"},
    {"MemoHTMLCode", "TabSheet2", 328, 40, 233, 361, nullptr},
    {"ButtonSavePage", "TabSheet2", 128, 376, 81, 25, "Сохранить"},
    {"MemoPageText", "TabSheet2", 8, 200, 313, 145, nullptr},
    {"ButtonPagePreview", "TabSheet2", 216, 376, 75, 25, "Просмотр"},
    {"CheckBoxImportText", "TabSheet2", 104, 352, 121, 17, "Вставить из текста"},
    {"CheckBoxPageUtf8", "TabSheet2", 8, 352, 89, 17, "UTF-8"},
    {"EditDescription", "TabSheet2", 8, 152, 313, 21, "Это моя крутая страничка"},
    {"CheckBoxPageHtml5", "TabSheet2", 232, 352, 89, 17, "HTML5"},
    {"LabelTitleLength", "TabSheet2", 161, 24, 160, 13, "20 / 60"},
    {"LabelDescriptionLength", "TabSheet2", 161, 136, 160, 13, "24 / 160"},
};

// QPushButton and QCheckBox both pass the QAbstractButton cast; memos, lists and the progress bar
// give an empty string, so their text width is 0.
QString TextOfControl(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
    return {};
}

using LayoutTest = FormTest;

TEST_F(LayoutTest, EveryControlStandsWhereTheLayoutPutsItWithItsText) {
    for (const Placed& control : kControls) {
        SCOPED_TRACE(control.name);
        const QWidget* widget = Find<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        // Each control's direct parent must be its tab page, not some container between.
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), control.page);
        EXPECT_EQ(widget->x(), control.x);
        EXPECT_EQ(widget->y(), control.y);
        EXPECT_EQ(widget->height(), control.height);
        if (control.width >= 0) {
            EXPECT_EQ(widget->width(), control.width);
        }
        if (control.text != nullptr) {
            EXPECT_EQ(TextOfControl(*widget).toStdString(), control.text);
        }
    }
    // Only the prefix is fixed; the rest of the author caption is not compared.
    EXPECT_TRUE(Find<QLabel>("LabelAuthor")->text().startsWith(QStringLiteral("Автор: ")));
    // The status bar fills the bottom of the window: 459 + 19 = 478, the window height, and 591 is
    // its width.
    EXPECT_EQ(Find<QStatusBar>("StatusBar1")->geometry(), QRect(0, 459, 591, 19));
    EXPECT_FALSE(Find<QStatusBar>("StatusBar1")->isSizeGripEnabled());
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->geometry(), QRect(8, 8, 577, 441));
}

TEST_F(LayoutTest, CaptionsFitTheirControlsAndNoControlsOverlap) {
    std::map<std::string, std::vector<const QWidget*>> pages;
    for (const Placed& control : kControls) {
        SCOPED_TRACE(control.name);
        const QWidget* widget = Find<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        pages[control.page].push_back(widget);
        // For controls without text the width is 0, so only the containment and overlap checks
        // apply to them.
        const int textWidth = widget->fontMetrics().horizontalAdvance(TextOfControl(*widget));
        // A check box's caption is compared with the style's contents rectangle, since the box
        // indicator takes part of the widget's width.
        if (const auto* checkBox = qobject_cast<const QCheckBox*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(checkBox);
            option.text = checkBox->text();
            const QRect label =
                checkBox->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, checkBox);
            EXPECT_LE(textWidth, label.width());
        } else if (qobject_cast<const QPushButton*>(widget) != nullptr) {
            // Push buttons need 8 pixels to spare beyond their caption.
            EXPECT_LE(textWidth + 8, widget->width());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Labels must hold their text plus their frame on both sides, and a full line of the
            // font in height.
            EXPECT_LE(textWidth + 2 * label->frameWidth(), widget->width());
            EXPECT_LE(widget->fontMetrics().height(), widget->height());
        }
        // Wholly inside its page.
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()));
    }
    // Controls are compared pairwise within each page: TabSheet1's 19 controls give 171 pairs and
    // TabSheet2's 18 give 153. QRect's right and bottom edges are inclusive, so ButtonAdd (248 to
    // 336) and ButtonRemove (from 344) do not touch.
    for (const auto& [page, widgets] : pages) {
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry()))
                    << widgets[i]->objectName().toStdString() << " and "
                    << widgets[j]->objectName().toStdString();
            }
        }
    }
    // Both column captions must fit their sections, 132 and 30 pixels wide.
    const QTreeView& results = *Find<QTreeView>("ListViewAllWords");
    for (int section = 0; section < 2; ++section) {
        const QString caption = results.model()->headerData(section, Qt::Horizontal).toString();
        EXPECT_LE(results.header()->fontMetrics().horizontalAdvance(caption),
                  results.header()->sectionSize(section));
    }
}

TEST_F(LayoutTest, WindowIsFixedCentredAndOpensOnTheFirstPage) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Quillmark 1.0");
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Quillmark 1.0");
    EXPECT_EQ(form->size(), QSize(591, 478));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // The distance between centres may not exceed the frame's extra width plus height plus 2,
    // since the frame is not part of geometry().
    const QRect screen = form->screen()->availableGeometry();
    // Centred up to the window frame, whose size is known only once the window is shown.
    const QSize frame = form->frameGeometry().size() - form->size();
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(),
              frame.width() + frame.height() + 2);

    auto& pages = *Find<QTabWidget>("PageControl1");
    // Four pages, of which the third and fourth are checked by object name as well as caption.
    EXPECT_EQ(pages.count(), 4);
    EXPECT_EQ(pages.currentWidget(), Find<QWidget>("TabSheet1"));
    EXPECT_EQ(pages.tabText(0).toStdString(), "1. Поиск слов");
    EXPECT_EQ(pages.tabText(1).toStdString(), "2. Создание странички");
    EXPECT_EQ(pages.tabText(2).toStdString(), "3. Анализ текста");
    EXPECT_EQ(pages.widget(2), Find<QWidget>("TabSheet3"));
    EXPECT_EQ(pages.tabText(3).toStdString(), "4. Конкуренты");
    EXPECT_EQ(pages.widget(3), Find<QWidget>("TabSheet4"));

    // The window always opens on the first page, whichever page was active before.
    pages.setCurrentIndex(1);
    // FormCreate is run again with page 1 current and must switch back to page 0.
    form->FormCreate();
    EXPECT_EQ(pages.currentIndex(), 0);
}

TEST_F(LayoutTest, ControlsStartWithTheirSettings) {
    EXPECT_EQ(data.MinWordLength, 3);
    EXPECT_EQ(data.MinRepeats, 3);
    // A length limit of 2 keeps both settings to at most two digits.
    EXPECT_EQ(Find<QLineEdit>("EditWordLength")->maxLength(), 2);
    EXPECT_EQ(Find<QLineEdit>("EditWordRepeat")->maxLength(), 2);
    for (const char* unlimited : {"EditAddKeyword", "EditPageTitle", "EditDescription"}) {
        EXPECT_EQ(Find<QLineEdit>(unlimited)->maxLength(), std::numeric_limits<int>::max());
    }
    EXPECT_FALSE(Find<QPushButton>("ButtonSavePage")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("ButtonPagePreview")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("ButtonCreatePage")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxImportText")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxPageHtml5")->isChecked());
    // Every push button on the form is checked, those on pages 3 and 4 included.
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().data();
    }

    // Expected wrapping and scroll bar policies for each of the four text boxes.
    const struct {
        const char* name;
        bool wrap;
        Qt::ScrollBarPolicy vertical, horizontal;
    } textBoxes[] = {
        {"MemoText", true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {"MemoKeywords", true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
        {"MemoHTMLCode", true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {"MemoPageText", false, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
    };
    for (const auto& expected : textBoxes) {
        SCOPED_TRACE(expected.name);
        const auto& box = *Find<QPlainTextEdit>(expected.name);
        EXPECT_TRUE(box.document()->isEmpty());
        EXPECT_FALSE(box.isReadOnly());
        EXPECT_TRUE(box.tabChangesFocus());
        // Wrapping is compared as a bool: true means wrapping at the widget width.
        EXPECT_EQ(box.lineWrapMode() == QPlainTextEdit::WidgetWidth, expected.wrap);
        EXPECT_EQ(box.verticalScrollBarPolicy(), expected.vertical);
        EXPECT_EQ(box.horizontalScrollBarPolicy(), expected.horizontal);
    }

    const auto& progress = *Find<QProgressBar>("ProgressBarFindKewords");
    EXPECT_EQ(progress.minimum(), 0);
    EXPECT_EQ(progress.maximum(), 100);
    EXPECT_EQ(progress.value(), 0);
    EXPECT_FALSE(progress.isTextVisible());

    const auto& results = *Find<QTreeView>("ListViewAllWords");
    EXPECT_EQ(results.model()->rowCount(), 0);
    EXPECT_EQ(results.model()->headerData(0, Qt::Horizontal).toString().toStdString(),
              "              Слово");
    EXPECT_EQ(results.model()->headerData(1, Qt::Horizontal).toString().toStdString(), "№");
    EXPECT_EQ(results.header()->sectionSize(0), 132);
    EXPECT_EQ(results.header()->sectionSize(1), 30);
    EXPECT_TRUE(results.header()->sectionsClickable());
    EXPECT_FALSE(results.header()->isSortIndicatorShown());
    EXPECT_EQ(results.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(results.editTriggers(),
              QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    auto& keywords = *Find<QListWidget>("ListBoxKeywords");
    EXPECT_EQ(keywords.count(), 0);
    EXPECT_EQ(keywords.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(keywords.isSortingEnabled());
    keywords.addItem(QStringLiteral("слово"));
    // The row height is read after an item is added, as an empty list has no row to measure.
    EXPECT_EQ(keywords.sizeHintForRow(0), 13);

    auto& link = *Find<QLabel>("LabelSite");
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    auto& author = *Find<QLabel>("LabelAuthor");
    EXPECT_EQ(author.palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    EXPECT_TRUE(author.font().bold());
    EXPECT_FALSE(link.font().bold());
}

TEST_F(LayoutTest, TabOrderFollowsTheLayoutAndOnlyInputsTakeFocus) {
    const std::vector<std::string> order = {
        "ButtonAdd",       "ListBoxKeywords",  "ButtonRemove",       "ButtonOpenText",
        "MemoText",        "ButtonFindWords",  "ListViewAllWords",   "EditWordRepeat",
        "EditWordLength",  "EditAddKeyword",   "ButtonOpenKeywords", "LabelSite",
        "EditPageTitle",   "MemoKeywords",     "ButtonCreatePage",   "MemoHTMLCode",
        "ButtonSavePage",  "MemoPageText",     "ButtonPagePreview",  "CheckBoxImportText",
        "EditDescription", "CheckBoxPageUtf8", "CheckBoxPageHtml5"};
    // Only the names in order are kept from the focus chain, which also holds other widgets such
    // as the pages and the children of composite controls.
    const std::set<std::string> focusable(order.begin(), order.end());
    std::vector<std::string> chain;
    QWidget* widget = Find<QWidget>("ButtonAdd");
    // The walk starts at ButtonAdd and follows nextInFocusChain until it comes back there, so the
    // whole cycle is seen once.
    do {
        const std::string name = widget->objectName().toStdString();
        if (focusable.count(name) != 0) chain.push_back(name);
        widget = widget->nextInFocusChain();
    } while (widget != Find<QWidget>("ButtonAdd"));
    EXPECT_EQ(chain, order);

    for (const char* name : {"PanelKeywords", "PanelFoundWords", "PanelText", "PanelHTMLCode",
                             "ProgressBarFindKewords", "LabelAuthor"}) {
        EXPECT_EQ(Find<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;
    }
    for (const std::string& name : order) {
        // Each input needs the TabFocus bit; the link, LabelSite, must have exactly TabFocus, so
        // it is reached by the keyboard only.
        EXPECT_TRUE(Find<QWidget>(name.c_str())->focusPolicy() & Qt::TabFocus) << name;
    }
    // The link is reached by the keyboard only: a click on it takes no focus.
    EXPECT_EQ(Find<QWidget>("LabelSite")->focusPolicy(), Qt::TabFocus);
}

TEST_F(LayoutTest, InputsAndResultsCarryAccessibleNames) {
    const struct {
        const char* control;
        const char* name;
    } names[] = {
        {"MemoText", "Текст"},
        {"ListViewAllWords", "Результат поиска"},
        {"ListBoxKeywords", "Ключевые слова"},
        {"EditWordLength", "Искать слова с длиной более чем:"},
        {"EditWordRepeat", "Искать слова с повторением более:"},
        {"EditAddKeyword", "Новое ключевое слово"},
        {"ProgressBarFindKewords", "Ход поиска"},
        {"EditPageTitle", "Название:"},
        {"MemoKeywords", "Ключевые слова:"},
        {"EditDescription", "Описание:"},
        {"MemoPageText", "Текст:"},
        {"MemoHTMLCode", "HTML Код вашей странички:"},
        {"StatusBar1", "Строка состояния"},
        {"LabelTitleLength", "Длина названия"},
        {"LabelDescriptionLength", "Длина описания"},
    };
    for (const auto& expected : names) {
        EXPECT_EQ(Find<QWidget>(expected.control)->accessibleName().toStdString(), expected.name);
    }
}

TEST_F(LayoutTest, TimerIsArmedOnlyByChangesAndIdleCostsNothing) {
    const auto& timer = *Find<QTimer>("Timer1");
    // A single-shot timer with interval 0 fires on the next pass of the event loop and then stops.
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), 0);
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 0");
    // Once it has fired, nothing arms it again while the window is idle.
    EXPECT_FALSE(timer.isActive());

    // A fresh window shows nothing in its status line until the event loop runs.
    ProgramData otherData;
    // A second form built without running the event loop shows an empty status text; one
    // processEvents call fills it.
    TForm1 other(otherData, dialogs);
    const auto* status = other.findChild<QLabel*>(QStringLiteral("StatusText"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(status->text().toStdString(), "Найдено слов: 0   Ключевые слова: 0");
}

}  // namespace
}  // namespace quillmark::ui::testing
