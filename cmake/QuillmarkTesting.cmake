# One place that registers every test executable, so that all of them run
# with the same environment: the offscreen Qt platform, a fixed locale and no
# user data of the machine's user.
include(GoogleTest)

set(QUILLMARK_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "LC_ALL=C.UTF-8"
    "LANG=C.UTF-8"
    "LANGUAGE="
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    # The user's own function words: none, unless a test points it to a folder of its own.
    "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/no-user-data"
    # The dictionaries' answers kept between runs: the build's own, never the user's.
    "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/cache")

# quillmark_add_test(<name> SOURCES ... LIBRARIES ... [QT])
# QT: the test brings its own main() that creates a QApplication.
function(quillmark_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
    if(NOT ARG_QT)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${name} PRIVATE
        QUILLMARK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    set(environment ${QUILLMARK_TEST_ENVIRONMENT})
    if(ARG_QT)
        # Qt and fontconfig keep caches alive until exit on purpose.
        list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
    endif()
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "${environment}"
        DISCOVERY_TIMEOUT 120)
endfunction()
