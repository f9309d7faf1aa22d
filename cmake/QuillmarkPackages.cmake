# quillmark_require_pkg(<target> <pkg-config module> <Debian package>): the
# library as the imported target Quillmark::<target>; a missing one stops the
# configure step with the package to install.
find_package(PkgConfig REQUIRED)

function(quillmark_require_pkg target module package)
    if(TARGET Quillmark::${target})
        return()
    endif()
    pkg_check_modules(${target} QUIET IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${target}_FOUND)
        message(FATAL_ERROR "${module} not found: install the ${package} package (scripts/setup)")
    endif()
    add_library(Quillmark::${target} ALIAS PkgConfig::${target})
endfunction()
