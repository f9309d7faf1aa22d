#pragma once

// The sample page used by the page builder and command line tests: its inputs
// and the page it must give, byte for byte.

#include <string>
#include <string_view>

namespace quillmark::worked_example {

// Inputs, in UTF-8.
inline constexpr std::string_view kTitle = "Моя крутая страничка";
inline constexpr std::string_view kKeywords = "сад, огород, цветы";
inline constexpr std::string_view kDescription = "Это моя крутая страничка";
inline constexpr std::string_view kTextLines[] = {"Добро пожаловать.", "", "Здесь мои заметки."};

// The page in UTF-8 with the given home page address and caption, lines
// ended by CR LF as the page writes them.
inline std::string PageUtf8(std::string_view homePage, std::string_view caption) {
    const std::string head = R"(<HTML>
<HEAD>
<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>
<TITLE>Моя крутая страничка</TITLE>
<META name="keywords" content="сад, огород, цветы">
<META name="description" content="Это моя крутая страничка">
<META HTTP-EQUIV='pragma' CONTENT='no-cache'>
<META HTTP-EQUIV='cache-control' CONTENT='no-cache'>
<META HTTP-EQUIV='expires' CONTENT='0'>
<META NAME='robots' CONTENT='ALL,INDEX,FOLLOW'>
<META NAME='resource-type' CONTENT='document'>
<META NAME='classification' CONTENT='Soft'>
<META NAME='revisit-after' CONTENT='7 days'>
<META name="generator" content=")";
    const std::string body = R"(">
</HEAD>
<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#800080">

<h2 align=center>Моя крутая страничка</h2>

<!------------------------ Start of your text ------------------------------->

<br>Добро пожаловать.
<p>
<br>
<br>Здесь мои заметки.

<!------------------------ End of your text ------------------------------->

<p align=center><font size=2>Сделано в <a href=')";
    const std::string tail = R"(</a></font>

</BODY>
</HTML>
)";
    const std::string page = head + std::string(caption) + body + std::string(homePage) + "'>" +
                             std::string(caption) + tail;
    std::string crlf;
    for (const char c : page) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace quillmark::worked_example
