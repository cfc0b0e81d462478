# Test registration: every GoogleTest executable of the tree is registered
# through kadenzo_add_gtest(), so that a test's peers, environment and
# time-out are declared in one place.
#
#   add_executable(my_tests a_test.cpp b_test.cpp)
#   target_link_libraries(my_tests PRIVATE <support library> GTest::gtest_main kadenzo_warnings)
#   kadenzo_add_gtest(my_tests [ISOLATED] [USES_JACK] [USES_KEYRING] [NO_UNITY]
#                     [TIMEOUT <seconds> REASON "<why>"] [ENVIRONMENT VAR=value...])
#
# - By default the executable is one ctest test: all its tests in one process.
# - ISOLATED: one process per test (discovered from the executable when it
#   is linked). Only where process-wide state demands it, such as the native
#   library's one controller.
# - USES_JACK: the test plays into the runner's private JACK server (named
#   KADENZO_TEST_JACK_SERVER) and takes the `jack_server` lock. Every other
#   test sees no audio output at all. The test fails, naming the server, when
#   it is not running.
# - USES_KEYRING: the test needs the Secret Service of the runner's private
#   D-Bus session and fails when there is none.
# - TIMEOUT: raises the 120 s limit; say why in REASON.
# - PARTS <name> <gtest filter> ...: instead of one ctest test named after
#   the program, one per name, each running the tests its filter selects
#   (kadenzo_add_app_test() builds these from its PARTS).
# - NO_UNITY: compile the sources one by one. By default a test program's
#   sources are compiled in batches of eight, one unit per batch
#   (KADENZO_UNITY_TESTS): the units spend their time on the headers and
#   templates the files share, so a batch costs little more than one file.
#   File-local names must then be unique across the program's sources.
#
# Every test runs with QT_QPA_PLATFORM=offscreen, ALSA sees no devices and
# the backend's address is a closed loopback port.
# A test that skips (GTEST_SKIP) fails: a missing peer is a failure.
#
# The app module's tests declare executable and registration in one call,
# kadenzo_add_app_test() (KadenzoAppTest.cmake); the benchmarks' smoke runs
# are registered by kadenzo_add_bench() (below).
include_guard(GLOBAL)
include(GoogleTest)

set(KADENZO_TEST_TIMEOUT 120)
option(KADENZO_UNITY_TESTS "Compile each test program's sources in batches of eight" ON)

# A JACK server name of this build tree's own, so that neither a desktop's
# audio graph nor another tree's test run is ever used.
string(MD5 _kadenzo_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_kadenzo_build_hash}" 0 8 _kadenzo_build_hash)
set(KADENZO_TEST_JACK_SERVER "kadenzo-test-${_kadenzo_build_hash}" CACHE STRING
    "Name of the private JACK server that the test runner starts")
file(WRITE ${CMAKE_BINARY_DIR}/kadenzo-test-env.sh
    "# Written by CMake; read by tools/run-tests.sh.\nKADENZO_TEST_JACK_SERVER='${KADENZO_TEST_JACK_SERVER}'\n")

# The environment, labels and lock of a test with its peers: offscreen Qt,
# no ALSA devices, a closed backend port, and the runner's JACK server for
# one that uses it. ARGN: more VAR=value entries.
function(_kadenzo_test_peers env_out labels_out lock_out uses_jack uses_keyring)
    set(env
        QT_QPA_PLATFORM=offscreen
        ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tools/alsa-no-devices.conf
        JACK_NO_START_SERVER=1
        JACK_NO_AUDIO_RESERVATION=1
        # Never the real backend: a closed port on loopback. Tests that talk
        # to a server start their own and point the client at it.
        KADENZO_API_BASE_URL=http://127.0.0.1:9
        KADENZO_DOWNLOAD_BASE_URL=http://127.0.0.1:9
        KADENZO_STAGING_API_BASE_URL=http://127.0.0.1:9)
    set(labels)
    set(lock)
    if(uses_jack)
        list(APPEND env JACK_DEFAULT_SERVER=${KADENZO_TEST_JACK_SERVER})
        list(APPEND labels jack)
        set(lock RESOURCE_LOCK jack_server)
    else()
        list(APPEND env JACK_DEFAULT_SERVER=kadenzo-no-such-server)
    endif()
    if(uses_keyring)
        list(APPEND labels keyring)
    endif()
    list(APPEND env ${ARGN})
    if(NOT labels)
        set(labels plain)
    endif()

    set(${env_out} "${env}" PARENT_SCOPE)
    set(${labels_out} "${labels}" PARENT_SCOPE)
    set(${lock_out} "${lock}" PARENT_SCOPE)
endfunction()

function(kadenzo_add_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "ISOLATED;USES_JACK;USES_KEYRING;NO_UNITY" "TIMEOUT;REASON" "ENVIRONMENT;PARTS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_gtest(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_TIMEOUT AND NOT ARG_REASON)
        message(FATAL_ERROR "kadenzo_add_gtest(${target}): TIMEOUT ${ARG_TIMEOUT} needs a REASON")
    endif()
    if(ARG_PARTS AND ARG_ISOLATED)
        message(FATAL_ERROR "kadenzo_add_gtest(${target}): PARTS of an ISOLATED program")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${KADENZO_TEST_TIMEOUT})
    endif()
    if(KADENZO_UNITY_TESTS AND NOT ARG_NO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # GCC warns when a type of a file's anonymous namespace (a test
        # fixture) is the base of a test class and the file is included, as
        # a batch includes its files: meant for headers, not for these.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()

    _kadenzo_test_peers(env labels lock "${ARG_USES_JACK}" "${ARG_USES_KEYRING}" ${ARG_ENVIRONMENT})

    # A test never skips: one that calls GTEST_SKIP() fails.
    set(skipped "\\[  SKIPPED \\]")
    string(REPLACE ";" " " lock_text "${lock}")

    if(ARG_ISOLATED)
        # Discovered once, when the executable is linked. The discovery
        # script loses list-valued properties, so a script of ours, read by
        # ctest after it, sets them on every test it found.
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
        file(WRITE ${script}
            "if(${target}_TESTS)\n"
            "    set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
            "        ENVIRONMENT [==[${env}]==] LABELS [==[${labels}]==] TIMEOUT ${ARG_TIMEOUT} ${lock_text}\n"
            "        FAIL_REGULAR_EXPRESSION [==[${skipped}]==] SKIP_REGULAR_EXPRESSION [==[^kadenzo: tests never skip$]==])\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    elseif(ARG_PARTS)
        # One program, several ctest tests: each runs the program's tests
        # that its filter selects. A filter that selects nothing fails.
        set(parts ${ARG_PARTS})
        while(parts)
            list(POP_FRONT parts name filter)
            add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
            set_tests_properties(${name} PROPERTIES
                ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ${lock}
                FAIL_REGULAR_EXPRESSION "${skipped};\\] 0 tests from 0 test suites ran")
        endwhile()
    else()
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ${lock}
            FAIL_REGULAR_EXPRESSION "${skipped}")
    endif()
endfunction()

# A benchmark's smoke test: kadenzo_add_bench(<target> [USES_JACK]
# [TIMEOUT <seconds> REASON "<why>"]) registers the test <target>_smoke,
# the benchmark run once with --smoke (bench/support/smoke.h): one short
# round that fails when the benchmark no longer runs or measures nothing.
# Its figures are not checked: speed is not judged on a shared machine.
# Peers and environment as kadenzo_add_gtest() gives them.
function(kadenzo_add_bench target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "USES_JACK" "TIMEOUT;REASON" "")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_bench(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_TIMEOUT AND NOT ARG_REASON)
        message(FATAL_ERROR "kadenzo_add_bench(${target}): TIMEOUT ${ARG_TIMEOUT} needs a REASON")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${KADENZO_TEST_TIMEOUT})
    endif()
    _kadenzo_test_peers(env labels lock "${ARG_USES_JACK}" FALSE)
    list(APPEND labels bench)
    add_test(NAME ${target}_smoke COMMAND ${target} --smoke)
    set_tests_properties(${target}_smoke PROPERTIES
        ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ${lock})
endfunction()

# The test that every header of the tree compiles on its own
# (tools/check-headers.sh), with the commands of this build's units. Called
# once, after every target is declared.
function(kadenzo_add_header_check)
    # Some 650 syntax-only compiles: about 150 s of CPU in the sanitized
    # Clang build. At the lowest priority, started first: it takes the time
    # the other tests leave while they wait on the audio server, the network
    # and their clocks, and never delays them.
    add_test(NAME kadenzo_headers_compile_alone
        COMMAND nice -n 19 sh ${PROJECT_SOURCE_DIR}/tools/check-headers.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(kadenzo_headers_compile_alone PROPERTIES LABELS plain TIMEOUT 900 COST 100000)
endfunction()
