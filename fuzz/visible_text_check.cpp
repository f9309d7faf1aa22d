#include <array>
#include <string>
#include <vector>

#include "checks.h"
#include "documents/html_page.h"
#include "documents/nesting_limit.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::fuzz {
namespace {

std::string ShowLines(const LineList& lines) {
    std::string out;
    for (const Text& line : lines) out += Quoted(line) + " ";
    return out;
}

// The lines as a page again: one <pre> keeps every character of them. Each line
// ends with its break, so that a last empty line reads back as a line too.
std::string AsPreformattedPage(const LineList& lines) {
    std::string page = "<pre>\n";
    for (const Text& line : lines) {
        for (const char c : line) {
            if (c == '&') {
                page += "&amp;";
            } else if (c == '<') {
                page += "&lt;";
            } else {
                page += c;
            }
        }
        page += '\n';
    }
    return page + "</pre>";
}

bool IsOneCollapsedLine(const Text& value) {
    return value.find_first_of(std::string("\r\n\0", 3)) == Text::npos && !value.starts_with(' ') &&
           !value.ends_with(' ') && value.find("  ") == Text::npos;
}

// Any bytes as a page: no line holds a line break or a NUL, every field is one
// collapsed line, and the lines written back as preformatted text read the same.
std::string CheckAnyPage(std::string_view text) {
    HtmlPage page;
    try {
        page = ReadHtmlPage(text);
    } catch (const Error&) {
        return {};  // markup too costly to parse: refused, which is allowed
    }
    for (const Text& line : page.visibleLines) {
        if (line.find_first_of(std::string("\r\n\0", 3)) != Text::npos)
            return "a visible line holds a break or NUL: " + Quoted(line);
    }
    for (const std::optional<Text>* field :
         {&page.fields.title, &page.fields.description, &page.fields.keywords}) {
        if (*field && !IsOneCollapsedLine(**field)) return "a field is no line: " + Quoted(**field);
    }
    for (const PageHeading& heading : page.fields.headings) {
        if (heading.level < 1 || heading.level > 6 || !IsOneCollapsedLine(heading.text))
            return "heading " + std::to_string(heading.level) + " " + Quoted(heading.text);
    }
    const LineList again = ReadHtmlPage(AsPreformattedPage(page.visibleLines)).visibleLines;
    if (again != page.visibleLines) {
        return "the lines read back differ: " + ShowLines(page.visibleLines) + "/// " +
               ShowLines(again);
    }
    return {};
}

// A page built from the bytes out of well-nested pieces, and the lines a
// browser shows for it by the plain rules: words and white space collapse,
// blocks end a line when it holds text, <br> ends one always, and what is not
// shown adds nothing.
class ModelPage {
public:
    void Add(unsigned char code) {
        switch (code % 14) {
            case 0:
            case 1: {
                static constexpr std::array<std::string_view, 6> kWords = {"слово", "дом", "Word",
                                                                           "ёж",    "x",   "Сад"};
                const Text word = Utf8ToCp1251(kWords[code / 14 % kWords.size()]);
                Word(word, word);
                break;
            }
            case 2:
                page_ += code & 0x10 ? " " : "\n\t";
                space_ = true;
                break;
            case 3: {
                static constexpr std::array<const char*, 4> kInline = {"b", "i", "span", "em"};
                Open(kInline[code / 14 % kInline.size()], false);
                break;
            }
            case 4: {
                static constexpr std::array<const char*, 3> kBlocks = {"div", "section",
                                                                       "blockquote"};
                Open(kBlocks[code / 14 % kBlocks.size()], true);
                break;
            }
            case 5:
                Close();
                break;
            case 6:
                page_ += "<br>";
                Push();
                break;
            case 7:
                page_ += "<script>if (a < b) document.write('</div><p>x')</script>";
                break;
            case 8:
                page_ += "<!-- <div>скрыто</div> -->";
                break;
            case 9:
                page_ += "<span hidden>скрыто</span><style>p { }</style>";
                break;
            case 10: {
                static constexpr std::array<std::pair<std::string_view, std::string_view>, 6>
                    kReferences = {{{"&amp;", "&"},
                                    {"&lt;", "<"},
                                    {"&laquo;", "«"},
                                    {"&#8381;", "&#8381;"},
                                    {"&quot;", "\""},
                                    {"&#x451;", "ё"}}};
                const auto& [reference, character] = kReferences[code / 14 % kReferences.size()];
                Word(Utf8ToCp1251(character), reference);
                break;
            }
            case 11:
                page_ += "&nbsp;";
                space_ = true;
                break;
            case 12:
                page_ += "&shy;";
                break;
            default:
                page_ += "<img src=x><wbr>";
                break;
        }
    }

    std::string Page() {
        while (!open_.empty()) Close();
        return "<!DOCTYPE html><html><head><title>t</title></head><body>" + page_ +
               "</body></html>";
    }
    LineList Lines() {
        EndBlock();
        return lines_;
    }

private:
    // Text shown as `shown`, written in the page as `written`.
    void Word(const Text& shown, std::string_view written) {
        if (space_ && !line_.empty()) line_ += ' ';
        space_ = false;
        line_ += shown;
        page_ += written;
    }
    void Open(const char* name, bool block) {
        // The plain rules hold for pages within the depth the reader parses to; deeper
        // markup is trimmed first (nesting_limit.h) and checked by the limiter's own tests.
        if (open_.size() >= kMaxMarkupDepth / 2) return;
        page_ += "<" + std::string(name) + ">";
        open_.push_back({name, block});
        if (block) EndBlock();
    }
    void Close() {
        if (open_.empty()) return;
        page_ += "</" + open_.back().first + ">";
        if (open_.back().second) EndBlock();
        open_.pop_back();
    }
    void EndBlock() {
        if (!line_.empty()) Push();
    }
    void Push() {
        lines_.push_back(line_);
        line_.clear();
        space_ = false;
    }

    std::string page_;
    std::vector<std::pair<std::string, bool>> open_;
    LineList lines_;
    Text line_;
    bool space_ = false;
};

}  // namespace

std::string CheckVisibleText(std::string_view bytes) {
    if (bytes.empty()) return {};
    if ((bytes.front() & 1) == 0) return CheckAnyPage(bytes.substr(1));
    ModelPage model;
    for (const char c : bytes.substr(1)) model.Add(static_cast<unsigned char>(c));
    const std::string page = model.Page();
    const LineList expected = model.Lines();
    const LineList read = ReadHtmlPage(page).visibleLines;
    if (read != expected) {
        return Quoted(page) + " reads as " + ShowLines(read) + "; the rules give " +
               ShowLines(expected);
    }
    return CheckAnyPage(page);
}

}  // namespace quillmark::fuzz
