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
#       [PARTS <name> <file>... [<name> <file>...]]
#       [ISOLATED] [USES_JACK] [USES_KEYRING] [USES_DISPLAY] [NO_UNITY] [HEADLESS]
#       [TIMEOUT <seconds> REASON "<why>"] [ENVIRONMENT <VAR=value>...])
#
# PARTS puts several test programs of the same set-up (flags, libraries,
# main) into one program, linked once: each <name> stays one ctest test,
# running the suites of the files listed after it (added to the sources).
# The last part also runs any test no other part names, so none is lost.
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
        "ASSETS;SCREENSHOTS;REAL_LIBRARY;TEST_SONGS;AUTOMOC;ISOLATED;USES_JACK;USES_KEYRING;USES_DISPLAY;NO_UNITY;HEADLESS"
        "TIMEOUT;REASON"
        "SOURCES;LIBRARIES;INCLUDE_DIRS;DEFINITIONS;DEPENDS;ENVIRONMENT;PARTS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_app_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_SOURCES AND NOT ARG_PARTS)
        message(FATAL_ERROR "kadenzo_add_app_test(${target}): no SOURCES")
    endif()
    set(parts)
    if(ARG_PARTS)
        _kadenzo_app_test_parts(${target} parts "${ARG_PARTS}")
        foreach(item IN LISTS ARG_PARTS)
            if(item MATCHES "\\.cpp$")
                list(APPEND ARG_SOURCES ${item})
            endif()
        endforeach()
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
    if(NOT ARG_HEADLESS)
        # The context its main installs, as the app's start does.
        target_link_libraries(${target} PRIVATE kadenzo_app_test_context)
    endif()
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
    foreach(flag ISOLATED USES_JACK USES_KEYRING USES_DISPLAY NO_UNITY HEADLESS)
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
    if(parts)
        list(APPEND registration PARTS ${parts})
    endif()
    kadenzo_add_gtest(${target} ${registration})
endfunction()

# The gtest filter of each part: the suites its files declare. Editing one
# of the files configures again, so that a new suite is never left out.
function(_kadenzo_app_test_parts target out spec)
    set(names)
    set(current)
    foreach(item IN LISTS spec)
        if(item MATCHES "\\.cpp$")
            if(NOT current)
                message(FATAL_ERROR "kadenzo_add_app_test(${target}): PARTS must start with a name")
            endif()
            set(path ${item})
            if(NOT IS_ABSOLUTE "${path}")
                set(path ${CMAKE_CURRENT_SOURCE_DIR}/${item})
            endif()
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
            file(STRINGS ${path} lines
                REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]+")
            foreach(line IN LISTS lines)
                string(REGEX MATCH "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*([A-Za-z0-9_]+)" _ "${line}")
                set(suite ${CMAKE_MATCH_2})
                if(CMAKE_MATCH_1 STREQUAL "TEST_P")
                    set(pattern "${suite}.*" "*/${suite}.*")
                elseif(CMAKE_MATCH_1 STREQUAL "TYPED_TEST")
                    set(pattern "${suite}/*")
                elseif(CMAKE_MATCH_1 STREQUAL "TYPED_TEST_P")
                    set(pattern "${suite}/*" "*/${suite}/*")
                else()
                    set(pattern "${suite}.*")
                endif()
                if(DEFINED _suite_${suite} AND NOT _suite_${suite} STREQUAL current)
                    message(FATAL_ERROR "kadenzo_add_app_test(${target}): suite ${suite} is in parts ${_suite_${suite}} and ${current}")
                endif()
                set(_suite_${suite} ${current})
                list(APPEND _patterns_${current} ${pattern})
            endforeach()
        else()
            set(current ${item})
            list(APPEND names ${item})
            set(_patterns_${current})
        endif()
    endforeach()
    set(result)
    list(GET names -1 last)
    set(others)
    foreach(name IN LISTS names)
        list(REMOVE_DUPLICATES _patterns_${name})
        if(NOT _patterns_${name})
            message(FATAL_ERROR "kadenzo_add_app_test(${target}): part ${name} declares no tests")
        endif()
        if(NOT name STREQUAL last)
            list(APPEND others ${_patterns_${name}})
            string(REPLACE ";" ":" filter "${_patterns_${name}}")
            list(APPEND result ${name} "${filter}")
        endif()
    endforeach()
    string(REPLACE ";" ":" filter "${others}")
    list(APPEND result ${last} "-${filter}")
    set(${out} ${result} PARENT_SCOPE)
endfunction()
