# Installation layout for a freedesktop system and the Debian package built from it.
# Included last, so that every program target is known here.
include(GNUInstallDirs)

# The window program is missing when it is not built (no Qt, or QUILLMARK_BUILD_GUI OFF).
if(TARGET quillmark)
    install(TARGETS quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET quillmark-cli)
    install(TARGETS quillmark-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(QUILLMARK_APP_ID org.quillmark.Quillmark)
set(QUILLMARK_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

install(FILES ${QUILLMARK_DATA_DIR}/${QUILLMARK_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLMARK_DATA_DIR}/${QUILLMARK_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The theme icons carry the application id, which the desktop entry and metainfo name.
install(FILES ${QUILLMARK_DATA_DIR}/icons/quillmark-32.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
    RENAME ${QUILLMARK_APP_ID}.png)
install(FILES ${QUILLMARK_DATA_DIR}/icons/quillmark.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${QUILLMARK_APP_ID}.svg)

# Debian ships manual pages compressed; -n keeps the archive free of time stamps. The Russian
# page goes where man looks under a Russian locale and for `man -L ru`.
set(QUILLMARK_MAN_PAGES
    "${QUILLMARK_DATA_DIR}/quillmark-cli.1|man1"
    "${PROJECT_SOURCE_DIR}/man/ru/man1/quillmark-cli.1|ru/man1")
set(QUILLMARK_COMPRESSED_MAN_PAGES)
foreach(page IN LISTS QUILLMARK_MAN_PAGES)
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 source)
    list(GET page 1 section)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${section}/quillmark-cli.1.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man/${section}
        COMMAND gzip -9 -n -c ${source} > ${compressed}
        DEPENDS ${source}
        COMMENT "Compressing the quillmark-cli manual page (${section})"
        VERBATIM)
    list(APPEND QUILLMARK_COMPRESSED_MAN_PAGES ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section})
endforeach()
add_custom_target(quillmark_man_page ALL DEPENDS ${QUILLMARK_COMPRESSED_MAN_PAGES})

# The licence in Debian's machine-readable format, where Debian packages keep it.
install(FILES ${QUILLMARK_DATA_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmark)

# Sample texts to try the window and the command line tool on.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmark/examples)

# Debian package: `cpack` in a build folder makes quillmark_<version>_amd64.deb.
set(QUILLMARK_PACKAGE_MAINTAINER "Quillmark developers <developers@quillmark.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "Quillmark developers")
set(CPACK_PACKAGE_CONTACT "${QUILLMARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find a text's frequent words and build a keyword web page")
# Lines of the long description as the control file shows them; "." is an empty line there.
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillmark helps to prepare a simple web page around the words a text uses
most. It lists every word longer than a chosen length that occurs more
often than a chosen number of times, most frequent first, and strips the
tags of HTML pages on the way in. Keywords gathered from that list, a
title, a description and a text then become a complete HTML page in
windows-1251.
.
The package holds the window program quillmark, whose interface is in
Russian, and the command line tool quillmark-cli for scripts.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLMARK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMARK_HOME_PAGE}")
# The library packages (Qt, ICU, the C++ runtime, lttoolbox, Hunspell, libstemmer, and
# Gumbo, libzip, libxml2 for web pages and documents) come
# from what the binaries link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Russian texts in Qt's own dialogs; the shell opener behind the home page link and the preview.
# The dictionaries behind word grouping (Hunspell's Russian dictionary, Apertium's Russian
# analyser) are recommended rather than required: without them the program still runs and
# groups word forms by the Snowball stem alone, and apertium-rus-ukr pulls in the whole
# translation engine, of which only one data file is read. The English dictionary lets the
# spelling check read Latin words too. apt installs them by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, xdg-utils, hunspell-ru, hunspell-en-us, apertium-rus-ukr")
include(CPack)
