/*
 * Builds a page's lines by template. BuildPage sends Html5 to the HTML5 builder and everything
 * else to BuildClassicPage. The classic page has uppercase tags, fixed meta tags, each text line
 * behind "<br>" and a footer link. Unlike the HTML5 page, it passes title, text lines, caption and
 * home page as they are and only quotes double quotes inside meta content. The second BuildPage
 * gives the classic page in windows-1251 from separate texts.
 */
#include "page/page_builder.h"

#include "page/html5_page.h"

namespace quillmark {
namespace {

// A double quote would end a meta tag's content attribute early, so it is
// written as an entity there; every other value passes unchanged.
Text QuoteAttribute(std::string_view value) {
    Text quoted;
    quoted.reserve(value.size());
    for (const char c : value) {
        if (c == '"') {
            quoted += "&quot;";
        } else {
            quoted += c;
        }
    }
    return quoted;
}

Text MetaTag(std::string_view name, std::string_view content) {
    // For example, MetaTag("keywords", "cat, dog") gives <META name="keywords" content="cat,
    // dog">.
    return Text("<META name=\"") + Text(name) + "\" content=\"" + QuoteAttribute(content) + "\">";
}

// The footer's "Сделано в " in the page's encoding.
std::string_view MadeIn(PageEncoding encoding) {
    return encoding == PageEncoding::Utf8 ? "Сделано в " : "\xD1\xE4\xE5\xEB\xE0\xED\xEE \xE2 ";
}

void BuildClassicPage(PageEncoding encoding, const PageInputs& in, LineList& pageLines) {
    const Text title(in.title);
    pageLines.clear();
    // A capacity hint: the fixed entries plus up to two per text line, since an empty line adds
    // "<p>" before its "<br>".
    pageLines.reserve(28 + 2 * in.textLines.size());
    pageLines.emplace_back("<HTML>");
    pageLines.emplace_back("<HEAD>");
    pageLines.push_back("<meta http-equiv='Content-Type' content='text/html; " +
                        Text(CharsetDeclaration(encoding)) + "'>");
    pageLines.push_back("<TITLE>" + title + "</TITLE>");
    pageLines.push_back(MetaTag("keywords", in.keywords));
    pageLines.push_back(MetaTag("description", in.description));
    pageLines.emplace_back("<META HTTP-EQUIV='pragma' CONTENT='no-cache'>");
    pageLines.emplace_back("<META HTTP-EQUIV='cache-control' CONTENT='no-cache'>");
    pageLines.emplace_back("<META HTTP-EQUIV='expires' CONTENT='0'>");
    pageLines.emplace_back("<META NAME='robots' CONTENT='ALL,INDEX,FOLLOW'>");
    pageLines.emplace_back("<META NAME='resource-type' CONTENT='document'>");
    pageLines.emplace_back("<META NAME='classification' CONTENT='Soft'>");
    pageLines.emplace_back("<META NAME='revisit-after' CONTENT='7 days'>");
    // The caption serves both as the generator name here and as the footer link's text.
    pageLines.push_back(MetaTag("generator", in.caption));
    pageLines.emplace_back("</HEAD>");
    pageLines.emplace_back(
        R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#800080">)");
    pageLines.emplace_back();
    pageLines.push_back("<h2 align=center>" + title + "</h2>");
    pageLines.emplace_back();
    pageLines.push_back("<!" + Text(24, '-') + " Start of your text " + Text(31, '-') + ">");
    pageLines.emplace_back();
    for (const Text& line : in.textLines) {
        // An empty text line starts a new paragraph and becomes "<p>" followed by a bare "<br>"; a
        // line "abc" becomes "<br>abc".
        if (line.empty()) pageLines.emplace_back("<p>");
        pageLines.push_back("<br>" + line);
    }
    pageLines.emplace_back();
    pageLines.push_back("<!" + Text(24, '-') + " End of your text " + Text(31, '-') + ">");
    pageLines.emplace_back();
    pageLines.push_back("<p align=center><font size=2>" + Text(MadeIn(encoding)) + "<a href='" +
                        Text(in.homePage) + "'>" + Text(in.caption) + "</a></font>");
    pageLines.emplace_back();
    pageLines.emplace_back("</BODY>");
    pageLines.emplace_back("</HTML>");
}

}  // namespace

void BuildPage(PageTemplate pageTemplate, PageEncoding encoding, const PageInputs& inputs,
               LineList& pageLines) {
    // Any template other than Html5 gets the classic page.
    if (pageTemplate == PageTemplate::Html5) {
        BuildHtml5Page(encoding, inputs, pageLines);
    } else {
        BuildClassicPage(encoding, inputs, pageLines);
    }
}

void BuildPage(const Text& title, const Text& keywords, const Text& description,
               std::span<const Text> pageTextLines, const Text& caption, const Text& homePage,
               LineList& pageLines) {
    // The texts go in PageInputs' field order: title, keywords, description, text lines, caption,
    // home page.
    BuildClassicPage(PageEncoding::Windows1251,
                     {title, keywords, description, pageTextLines, caption, homePage}, pageLines);
}

}  // namespace quillmark
