# One call declares a test executable of the app module and registers it:
#
#   kadenzo_add_app_test(<target>
#       SOURCES <file>...
#       [LIBRARIES <target>...]        linked PRIVATE, with kadenzo_warnings
#       [INCLUDE_DIRS <dir>...]        PRIVATE, relative to the calling folder
#       [DEFINITIONS <NAME=value>...]  PRIVATE compile definitions
#       [DEPENDS <target>...]          built before the test
#       [ASSETS]        KADENZO_TEST_ASSET_DIR: the app's drawn assets
#                       (kadenzo_app_assets), for screens offscreen
#       [SCREENSHOTS]   KADENZO_SCREENSHOT_DIR: build/screenshots/, where a
#                       screen test saves what it shows
#       [REAL_LIBRARY]  KADENZO_LIBRARY_PATH: the real native library
#                       (kadenzo_library), for end-to-end tests
#       [TEST_SONGS]    KADENZO_TEST_SONGS_DIR: the songs made at build time
#                       (kadenzo_test_songs)
#       [AUTOMOC]       the test's own sources declare QObjects
#       [ISOLATED] [USES_JACK] [USES_KEYRING]
#       [TIMEOUT <seconds> REASON "<why>"] [ENVIRONMENT <VAR=value>...])
#
# The last line goes to kadenzo_add_gtest() as it stands (see
# KadenzoTesting.cmake). Fixtures come as libraries, not as sources:
#   kadenzo_app_test_support         QCoreApplication main (tests/support)
#   kadenzo_bridge_test_support      the bridge fixture with a QCoreApplication main
#   kadenzo_bridge_fixture           the same without a main, for a test whose
#                                    own main starts a (widget) application
#   kadenzo_play_along_test_support  the session fixture and the test MIDI file
#   kadenzo_app_shell_test_support   the started app (shell_fixture.h)
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KadenzoTesting.cmake)

function(kadenzo_add_app_test target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG
        "ASSETS;SCREENSHOTS;REAL_LIBRARY;TEST_SONGS;AUTOMOC;ISOLATED;USES_JACK;USES_KEYRING"
        "TIMEOUT;REASON"
        "SOURCES;LIBRARIES;INCLUDE_DIRS;DEFINITIONS;DEPENDS;ENVIRONMENT")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_app_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "kadenzo_add_app_test(${target}): no SOURCES")
    endif()

    set(definitions ${ARG_DEFINITIONS})
    set(depends ${ARG_DEPENDS})
    if(ARG_ASSETS)
        list(APPEND definitions KADENZO_TEST_ASSET_DIR="${KADENZO_ASSETS_OUT}")
        list(APPEND depends kadenzo_app_assets)
    endif()
    if(ARG_SCREENSHOTS)
        list(APPEND definitions KADENZO_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
    endif()
    if(ARG_REAL_LIBRARY)
        list(APPEND definitions KADENZO_LIBRARY_PATH="$<TARGET_FILE:kadenzo_library>")
        list(APPEND depends kadenzo_library)
    endif()
    if(ARG_TEST_SONGS)
        list(APPEND definitions KADENZO_TEST_SONGS_DIR="${KADENZO_TEST_SONGS_DIR}")
        list(APPEND depends kadenzo_test_songs)
    endif()

    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} kadenzo_warnings)
    if(ARG_INCLUDE_DIRS)
        target_include_directories(${target} PRIVATE ${ARG_INCLUDE_DIRS})
    endif()
    if(definitions)
        target_compile_definitions(${target} PRIVATE ${definitions})
    endif()
    if(depends)
        add_dependencies(${target} ${depends})
    endif()
    if(ARG_AUTOMOC)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()

    set(registration)
    foreach(flag ISOLATED USES_JACK USES_KEYRING)
        if(ARG_${flag})
            list(APPEND registration ${flag})
        endif()
    endforeach()
    if(ARG_TIMEOUT)
        list(APPEND registration TIMEOUT ${ARG_TIMEOUT} REASON "${ARG_REASON}")
    endif()
    if(ARG_ENVIRONMENT)
        list(APPEND registration ENVIRONMENT ${ARG_ENVIRONMENT})
    endif()
    kadenzo_add_gtest(${target} ${registration})
endfunction()
