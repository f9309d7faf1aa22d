# The libraries behind the lemmatiser, as imported targets:
#   Quillmark::lttoolbox  Apertium's transducer library (reads the Russian analyser)
#   Quillmark::hunspell   Hunspell (reads the Russian dictionary)
#   Quillmark::stemmer    Snowball's libstemmer
# Each is required: a missing one stops the configure step with the package to install.
include(${CMAKE_CURRENT_LIST_DIR}/QuillmarkPackages.cmake)

if(NOT TARGET Quillmark::lttoolbox)
    quillmark_require_pkg(lttoolbox lttoolbox lttoolbox-dev)
    quillmark_require_pkg(hunspell hunspell libhunspell-dev)

    # libstemmer ships no pkg-config file.
    find_path(STEMMER_INCLUDE_DIR libstemmer.h)
    find_library(STEMMER_LIBRARY stemmer)
    if(NOT STEMMER_INCLUDE_DIR OR NOT STEMMER_LIBRARY)
        message(FATAL_ERROR "libstemmer not found: install the libstemmer-dev package (scripts/setup)")
    endif()
    add_library(Quillmark::stemmer UNKNOWN IMPORTED GLOBAL)
    set_target_properties(Quillmark::stemmer PROPERTIES
        IMPORTED_LOCATION ${STEMMER_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${STEMMER_INCLUDE_DIR})
endif()
