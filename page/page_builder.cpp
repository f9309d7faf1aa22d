#include "page/page_builder.h"

#include <string_view>

namespace quillmark {
namespace {

// A double quote would end a meta tag's content attribute early, so it is
// written as an entity there; every other value passes unchanged.
Text QuoteAttribute(const Text& value) {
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

Text MetaTag(std::string_view name, const Text& content) {
    return Text("<META name=\"") + Text(name) + "\" content=\"" + QuoteAttribute(content) + "\">";
}

}  // namespace

void BuildPage(const Text& title, const Text& keywords, const Text& description,
               std::span<const Text> pageTextLines, const Text& caption, const Text& homePage,
               LineList& pageLines) {
    pageLines.clear();
    pageLines.reserve(28 + 2 * pageTextLines.size());
    pageLines.emplace_back("<HTML>");
    pageLines.emplace_back("<HEAD>");
    pageLines.emplace_back(
        "<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>");
    pageLines.push_back("<TITLE>" + title + "</TITLE>");
    pageLines.push_back(MetaTag("keywords", keywords));
    pageLines.push_back(MetaTag("description", description));
    pageLines.emplace_back("<META HTTP-EQUIV='pragma' CONTENT='no-cache'>");
    pageLines.emplace_back("<META HTTP-EQUIV='cache-control' CONTENT='no-cache'>");
    pageLines.emplace_back("<META HTTP-EQUIV='expires' CONTENT='0'>");
    pageLines.emplace_back("<META NAME='robots' CONTENT='ALL,INDEX,FOLLOW'>");
    pageLines.emplace_back("<META NAME='resource-type' CONTENT='document'>");
    pageLines.emplace_back("<META NAME='classification' CONTENT='Soft'>");
    pageLines.emplace_back("<META NAME='revisit-after' CONTENT='7 days'>");
    pageLines.push_back(MetaTag("generator", caption));
    pageLines.emplace_back("</HEAD>");
    pageLines.emplace_back(
        R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#800080">)");
    pageLines.emplace_back();
    pageLines.push_back("<h2 align=center>" + title + "</h2>");
    pageLines.emplace_back();
    pageLines.push_back("<!" + Text(24, '-') + " Start of your text " + Text(31, '-') + ">");
    pageLines.emplace_back();
    for (const Text& line : pageTextLines) {
        if (line.empty()) pageLines.emplace_back("<p>");
        pageLines.push_back("<br>" + line);
    }
    pageLines.emplace_back();
    pageLines.push_back("<!" + Text(24, '-') + " End of your text " + Text(31, '-') + ">");
    pageLines.emplace_back();
    // "Сделано в " in windows-1251.
    pageLines.push_back("<p align=center><font size=2>\xD1\xE4\xE5\xEB\xE0\xED\xEE \xE2 <a href='" +
                        homePage + "'>" + caption + "</a></font>");
    pageLines.emplace_back();
    pageLines.emplace_back("</BODY>");
    pageLines.emplace_back("</HTML>");
}

}  // namespace quillmark
