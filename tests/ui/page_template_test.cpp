// The second page's "HTML5" check box and the lengths shown beside the title and description.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "form_fixture.h"
#include "html5_document.h"
#include "text/codepage.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {
namespace {

using quillmark::testing::Html5Document;

// Each test starts on the second tab with the focus in the title box, so the page has already been
// entered before any field is set.
class PageTemplateTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        FocusOn(Find<QWidget>("EditPageTitle"));
    }
    // The checks below expect CRLF line ends in this string, for example the classic page's
    // opening "<HTML>\r\n".
    QString Code() const { return ExactString(*Find<QPlainTextEdit>("MemoHTMLCode")); }
};

// The title holds characters that must be escaped (&, <, >) and the ruble sign; the page text has
// one paragraph and two list-like lines, which the checks expect as one p and two li elements.
TEST_F(PageTemplateTest, Html5BoxBuildsAValidModernPageAndClearedBuildsTheClassicOne) {
    auto& html5 = *Find<QCheckBox>("CheckBoxPageHtml5");
    EXPECT_FALSE(html5.isChecked());
    Find<QLineEdit>("EditPageTitle")->setText(QStringLiteral("Сад & огород <2024> ₽"));
    EnterText("MemoPageText", Utf8ToCp1251("Первый абзац.\r\n\r\n- яблони\r\n• груши\r\n"));
    Click("ButtonCreatePage");
    // Kept so that clearing the HTML5 box at the end can be shown to give back exactly this text.
    const QString classic = Code();
    EXPECT_TRUE(classic.startsWith(QStringLiteral("<HTML>\r\n")));

    // The first pass builds with the UTF-8 box clear and the second with it ticked; the HTML5 box
    // is clicked only in the first pass, because the second finds it still checked.
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "windows-1251");
        if (utf8) Click("CheckBoxPageUtf8");
        if (!html5.isChecked()) Click("CheckBoxPageHtml5");
        ASSERT_TRUE(html5.isChecked());
        Click("ButtonCreatePage");
        const QString code = Code();
        EXPECT_TRUE(code.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n")));
        // The page as a browser reads it: the box shows a windows-1251 page's references.
        const Html5Document page(utf8 ? code.toStdString() : Cp1251ToUtf8(ToText(code)));
        EXPECT_EQ(page.ParseErrors(), 0u);
        EXPECT_EQ(Html5Document::Attribute(*page.Elements(GUMBO_TAG_META).at(0), "charset"),
                  utf8 ? "utf-8" : "windows-1251");
        // In both encodings the parsed title and heading equal the typed title, so the ruble sign
        // survives either as a UTF-8 character or as a reference.
        EXPECT_EQ(Html5Document::Text(*page.Elements(GUMBO_TAG_TITLE).at(0)),
                  "Сад & огород <2024> ₽");
        EXPECT_EQ(Html5Document::Text(*page.Elements(GUMBO_TAG_H1).at(0)),
                  "Сад & огород <2024> ₽");
        EXPECT_EQ(page.Elements(GUMBO_TAG_P).size(), 1u);
        EXPECT_EQ(page.Elements(GUMBO_TAG_LI).size(), 2u);
    }

    // The UTF-8 box re-declares an HTML5 page as it does the classic one.
    Click("CheckBoxPageUtf8");
    // The UTF-8 box is unticked here without pressing "Создать", yet the code box changes: the
    // charset becomes windows-1251 and the ruble sign is written as a character reference.
    EXPECT_TRUE(Code().contains(QStringLiteral("<meta charset=windows-1251>\r\n")));
    EXPECT_TRUE(Code().contains(QStringLiteral("<title>Сад &amp; огород &lt;2024&gt; &#8381;")));

    // The UTF-8 box is clear again, as it was when the classic page was built, so only the HTML5
    // box differs.
    Click("CheckBoxPageHtml5");
    EXPECT_FALSE(html5.isChecked());
    Click("ButtonCreatePage");
    EXPECT_EQ(Code(), classic);
}

TEST_F(PageTemplateTest, LengthsBesideTitleAndDescriptionCountCharactersAndMarkTooLongOnes) {
    auto& title = *Find<QLineEdit>("EditPageTitle");
    auto& description = *Find<QLineEdit>("EditDescription");
    auto& titleLength = *Find<QLabel>("LabelTitleLength");
    auto& descriptionLength = *Find<QLabel>("LabelDescriptionLength");
    // The start texts: "Моя крутая страничка" and "Это моя крутая страничка".
    EXPECT_EQ(titleLength.text(), QStringLiteral("20 / 60"));
    EXPECT_EQ(descriptionLength.text(), QStringLiteral("24 / 160"));
    EXPECT_TRUE(titleLength.toolTip().contains(QStringLiteral("60 символов")));
    EXPECT_TRUE(descriptionLength.toolTip().contains(QStringLiteral("160 символов")));
    // Taken while both texts are within their limits, as the colour every label must return to.
    const QColor normal = titleLength.palette().color(QPalette::WindowText);

    const struct {
        QLineEdit* edit;
        QLabel* label;
        int shown;
    } fields[] = {{&title, &titleLength, 60}, {&description, &descriptionLength, 160}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.shown);
        field.edit->clear();
        EXPECT_EQ(field.label->text(), QStringLiteral("0 / %1").arg(field.shown));
        // An emoji is one character, though two UTF-16 units.
        field.edit->setText(QString(field.shown - 1, QLatin1Char('x')) + QStringLiteral("😀"));
        EXPECT_EQ(field.label->text(), QStringLiteral("%1 / %1").arg(field.shown));
        EXPECT_EQ(field.label->palette().color(QPalette::WindowText), normal);
        EXPECT_FALSE(field.label->font().bold());
        FocusOn(field.edit);
        field.edit->end(false);
        // Typing at the end goes one over, "61 / 60" for the title, and the label turns bold and
        // changes colour.
        Type(field.edit, QStringLiteral("ж"));
        EXPECT_EQ(field.label->text(),
                  QStringLiteral("%1 / %2").arg(field.shown + 1).arg(field.shown));
        EXPECT_NE(field.label->palette().color(QPalette::WindowText), normal);
        EXPECT_TRUE(field.label->font().bold());
        // Back at exactly the limit the label is plain again, so only going over marks it.
        field.edit->backspace();
        EXPECT_EQ(field.label->palette().color(QPalette::WindowText), normal);
        EXPECT_FALSE(field.label->font().bold());
    }
}

}  // namespace
}  // namespace quillmark::ui::testing
