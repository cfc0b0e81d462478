# Test registration: every GoogleTest executable of the tree is registered
# through kadenzo_add_gtest(), so that a test's peers, environment and
# time-out are declared in one place.
#
#   add_executable(my_tests a_test.cpp b_test.cpp)
#   target_link_libraries(my_tests PRIVATE <support library> GTest::gtest_main kadenzo_warnings)
#   kadenzo_add_gtest(my_tests [ISOLATED] [USES_JACK] [USES_PIPEWIRE] [USES_KEYRING] [USES_DISPLAY] [NO_UNITY]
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
# - USES_PIPEWIRE: the test plays into the runner's private PipeWire graph (a
#   null sink and a session manager, in KADENZO_TEST_PIPEWIRE_DIR) as a stock
#   desktop session has it, with the system's ALSA configuration (PipeWire's
#   plug-in), and takes the `pipewire_server` lock. Every other test sees no
#   PipeWire server, also on a desktop that runs one.
# - USES_KEYRING: the test needs the Secret Service of the runner's private
#   D-Bus session and fails when there is none.
# - USES_DISPLAY: the test's windows go on the runner's private X server
#   (KADENZO_TEST_DISPLAY, tools/test-env.sh) through xcb, which the test's
#   main picks when the runner has a display (host/tests/test_main.cpp), and
#   it takes the `test_display` lock: a display has one keyboard focus, which
#   every program window takes when it opens, so the tests on it take turns.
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
# the backend's address is a closed loopback port. A HEADLESS test runs
# without a platform plugin set and may not link QtWidgets
# (kadenzo_check_headless_tests() fails the configuration if it does).
# A test that skips (GTEST_SKIP) fails: a missing peer is a failure.
#
# The app module's tests declare executable and registration in one call,
# kadenzo_add_app_test() (KadenzoAppTest.cmake); the benchmarks' smoke runs
# are registered by kadenzo_add_bench() (below).
include_guard(GLOBAL)
include(GoogleTest)

set(KADENZO_TEST_TIMEOUT 120)

# Called at the top of each folder of tests, benchmarks and their support:
# in the sanitized build their own units compile without line tables. At -O0
# a unit's line tables cost about an eighth of its compile time, and these
# units are half of a cold build's; a fault in a test's own code is still
# named by its test and function. The app's, the runtime's and the engine's
# libraries keep theirs, so a sanitizer's report gives file and line for
# their frames.
function(kadenzo_test_folder)
    add_compile_options($<$<CONFIG:Sanitize>:-g0>)
endfunction()
option(KADENZO_UNITY_TESTS "Compile each test program's sources in batches of eight" ON)

# A JACK server name of this build tree's own, so that neither a desktop's
# audio graph nor another tree's test run is ever used.
string(MD5 _kadenzo_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_kadenzo_build_hash}" 0 8 _kadenzo_build_hash)
set(KADENZO_TEST_JACK_SERVER "kadenzo-test-${_kadenzo_build_hash}" CACHE STRING
    "Name of the private JACK server that the test runner starts")
# The runtime folder of the runner's private PipeWire graph: its socket
# path must stay short, so it is in /tmp.
set(KADENZO_TEST_PIPEWIRE_DIR "/tmp/kadenzo-pipewire-${_kadenzo_build_hash}" CACHE STRING
    "Runtime folder of the private PipeWire graph that the test runner starts")
file(WRITE ${CMAKE_BINARY_DIR}/kadenzo-test-env.sh
    "# Written by CMake; read by tools/run-tests.sh.\nKADENZO_TEST_JACK_SERVER='${KADENZO_TEST_JACK_SERVER}'\n"
    "KADENZO_TEST_PIPEWIRE_DIR='${KADENZO_TEST_PIPEWIRE_DIR}'\n")

# The environment, labels and lock of a test with its peers: offscreen Qt,
# no ALSA devices, a closed backend port, and the runner's JACK server or
# PipeWire graph for one that uses it. ARGN: more VAR=value entries.
function(_kadenzo_test_peers env_out labels_out lock_out uses_jack uses_pipewire uses_keyring headless)
    set(env)
    if(NOT headless)
        list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    if(uses_pipewire)
        list(APPEND env PIPEWIRE_RUNTIME_DIR=${KADENZO_TEST_PIPEWIRE_DIR})
    else()
        list(APPEND env
            ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tools/alsa-no-devices.conf
            PIPEWIRE_RUNTIME_DIR=${CMAKE_BINARY_DIR}/no-pipewire)
    endif()
    list(APPEND env
        PIPEWIRE_REMOTE=pipewire-0
        JACK_NO_START_SERVER=1
        JACK_NO_AUDIO_RESERVATION=1
        # Never the real backend: a closed port on loopback. Tests that talk
        # to a server start their own and point the client at it.
        KADENZO_API_BASE_URL=http://127.0.0.1:9
        KADENZO_DOWNLOAD_BASE_URL=http://127.0.0.1:9
        KADENZO_STAGING_API_BASE_URL=http://127.0.0.1:9
        # Caches (the drum library's decoded samples among them) in the
        # build tree, never the user's.
        XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache)
    set(labels)
    set(lock)
    if(uses_jack)
        list(APPEND env JACK_DEFAULT_SERVER=${KADENZO_TEST_JACK_SERVER})
        list(APPEND labels jack)
        set(lock RESOURCE_LOCK jack_server)
    elseif(uses_pipewire)
        list(APPEND env JACK_DEFAULT_SERVER=kadenzo-no-such-server)
        list(APPEND labels pipewire)
        set(lock RESOURCE_LOCK pipewire_server)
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

# The COST that orders a test in a parallel run without cost data (a fresh
# build, as CI's: ctest then starts tests by falling cost, in the order of
# registration among equals). The tests that take the JACK server or the
# display in turn form chains, one test at a time, of some 500 and 350 s of
# a two-core run's 580; started as their turn in registration came, the
# chain ran past the other tests and a benchmark of it ran alone at the end.
# They go first, then the tests that declare a longer time-out, longest
# first, so that no long test starts near the end. Once a run has recorded
# the tests' times, ctest orders by those instead.
function(_kadenzo_test_cost cost_out lock uses_display timeout)
    set(cost 0)
    if("jack_server" IN_LIST lock OR uses_display)
        set(cost 1000)
    endif()
    if(timeout GREATER KADENZO_TEST_TIMEOUT)
        math(EXPR cost "${cost} + ${timeout}")
    endif()
    set(${cost_out} ${cost} PARENT_SCOPE)
endfunction()

function(kadenzo_add_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "ISOLATED;USES_JACK;USES_PIPEWIRE;USES_KEYRING;USES_DISPLAY;NO_UNITY;HEADLESS" "TIMEOUT;REASON" "ENVIRONMENT;PARTS")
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
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KADENZO_UNITY_BATCH})
        # GCC warns when a type of a file's anonymous namespace (a test
        # fixture) is the base of a test class and the file is included, as
        # a batch includes its files: meant for headers, not for these.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()

    if(ARG_HEADLESS)
        set_property(GLOBAL APPEND PROPERTY KADENZO_HEADLESS_TESTS ${target})
    endif()
    _kadenzo_test_peers(env labels lock "${ARG_USES_JACK}" "${ARG_USES_PIPEWIRE}" "${ARG_USES_KEYRING}" "${ARG_HEADLESS}"
        ${ARG_ENVIRONMENT})
    if(ARG_USES_DISPLAY)
        if(ARG_HEADLESS)
            message(FATAL_ERROR "kadenzo_add_gtest(${target}): USES_DISPLAY of a HEADLESS test")
        endif()
        list(REMOVE_ITEM labels plain)
        list(APPEND labels display)
    endif()
    set(tests)

    # A test never skips: one that calls GTEST_SKIP() fails.
    set(skipped "\\[  SKIPPED \\]")
    string(REPLACE ";" " " lock_text "${lock}")
    _kadenzo_test_cost(cost "${lock}" "${ARG_USES_DISPLAY}" ${ARG_TIMEOUT})

    if(ARG_ISOLATED)
        # Discovered once, when the executable is linked. The discovery
        # script loses list-valued properties, so a script of ours, read by
        # ctest after it, sets them on every test it found.
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
        file(WRITE ${script}
            "if(${target}_TESTS)\n"
            "    set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
            "        ENVIRONMENT [==[${env}]==] LABELS [==[${labels}]==] TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${lock_text}\n"
            "        FAIL_REGULAR_EXPRESSION [==[${skipped}]==] SKIP_REGULAR_EXPRESSION [==[^kadenzo: tests never skip$]==])\n"
            "endif()\n")
        if(ARG_USES_DISPLAY)
            file(APPEND ${script}
                "if(${target}_TESTS)\n"
                "    set_property(TEST \${${target}_TESTS} APPEND PROPERTY RESOURCE_LOCK test_display)\n"
                "endif()\n")
        endif()
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    elseif(ARG_PARTS)
        # One program, several ctest tests: each runs the program's tests
        # that its filter selects. A filter that selects nothing fails.
        set(parts ${ARG_PARTS})
        while(parts)
            list(POP_FRONT parts name filter)
            add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
            list(APPEND tests ${name})
            set_tests_properties(${name} PROPERTIES
                ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${lock}
                FAIL_REGULAR_EXPRESSION "${skipped};\\] 0 tests from 0 test suites ran")
        endwhile()
    else()
        add_test(NAME ${target} COMMAND ${target})
        set(tests ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${lock}
            FAIL_REGULAR_EXPRESSION "${skipped}")
    endif()
    if(ARG_USES_DISPLAY AND tests)
        set_property(TEST ${tests} APPEND PROPERTY RESOURCE_LOCK test_display)
    endif()
endfunction()

# A benchmark's smoke test: kadenzo_add_bench(<target> [USES_JACK]
# [USES_PIPEWIRE] [TIMEOUT <seconds> REASON "<why>"]) registers the test
# <target>_smoke, the benchmark run once with --smoke (bench/support/smoke.h):
# one short round that fails when the benchmark no longer runs or measures
# nothing. Its figures are not checked: speed is not judged on a shared
# machine. Peers and environment as kadenzo_add_gtest() gives them; with
# USES_PIPEWIRE the benchmark runs under pw-jack, so that its JACK clients
# are PipeWire's; with USES_JACK it runs under kadenzo_bench_jack_exit_check
# (bench/support/jack_exit_check.cpp), which fails it when it ends with its
# JACK clients open: the runner's synchronous server would stall on them for
# the next test.
function(kadenzo_add_bench target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "USES_JACK;USES_PIPEWIRE" "TIMEOUT;REASON" "")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_bench(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_TIMEOUT AND NOT ARG_REASON)
        message(FATAL_ERROR "kadenzo_add_bench(${target}): TIMEOUT ${ARG_TIMEOUT} needs a REASON")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${KADENZO_TEST_TIMEOUT})
    endif()
    _kadenzo_test_peers(env labels lock "${ARG_USES_JACK}" "${ARG_USES_PIPEWIRE}" FALSE FALSE)
    list(APPEND labels bench)
    set(command ${target} --smoke)
    if(ARG_USES_PIPEWIRE)
        find_program(KADENZO_PW_JACK pw-jack REQUIRED)
        set(command ${KADENZO_PW_JACK} $<TARGET_FILE:${target}> --smoke)
    elseif(ARG_USES_JACK)
        set(command kadenzo_bench_jack_exit_check $<TARGET_FILE:${target}> --smoke)
    endif()
    add_test(NAME ${target}_smoke COMMAND ${command})
    _kadenzo_test_cost(cost "${lock}" FALSE ${ARG_TIMEOUT})
    set_tests_properties(${target}_smoke PROPERTIES
        ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${lock})
endfunction()

# A test that runs the program itself, as a user starts it, from a script:
# kadenzo_add_program_test(<name> COMMAND <command>...) on the runner's X
# server (the `test_display` lock, as a USES_DISPLAY test), with the peers'
# environment of a test that plays into no audio output.
function(kadenzo_add_program_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "COMMAND")
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_COMMAND)
        message(FATAL_ERROR "kadenzo_add_program_test(${name}): COMMAND <command>... only")
    endif()
    _kadenzo_test_peers(env labels lock FALSE FALSE FALSE FALSE)
    _kadenzo_test_cost(cost "${lock}" TRUE ${KADENZO_TEST_TIMEOUT})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}" LABELS display TIMEOUT ${KADENZO_TEST_TIMEOUT} COST ${cost}
        RESOURCE_LOCK test_display)
endfunction()

# The test that every header of the tree compiles on its own
# (tools/check-headers.sh), with the commands of this build's units. Called
# once, after every target is declared.
function(kadenzo_add_header_check)
    # Some 1000 syntax-only compiles: about 320 s of CPU in the sanitized
    # Clang build on two busy cores (650 s before the compiler's heap went
    # on huge pages, tools/check-headers.sh). At the lowest priority, started
    # first: it takes the time the other tests leave while they wait on the
    # audio server, the network and their clocks, and never delays them. On
    # two busy cores that left it less than half a core: 900 s were not
    # enough, hence the half hour.
    add_test(NAME kadenzo_headers_compile_alone
        COMMAND nice -n 19 sh ${PROJECT_SOURCE_DIR}/tools/check-headers.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(kadenzo_headers_compile_alone PROPERTIES LABELS plain TIMEOUT 1800 COST 100000)
endfunction()

# Fails the configuration when a HEADLESS test links QtWidgets, directly or
# through the libraries it links. Called once, after every target is
# declared.
function(kadenzo_check_headless_tests)
    get_property(tests GLOBAL PROPERTY KADENZO_HEADLESS_TESTS)
    foreach(test IN LISTS tests)
        set(seen)
        get_target_property(queue ${test} LINK_LIBRARIES)
        while(queue)
            list(POP_FRONT queue item)
            # Named before the target test: an imported target is seen only
            # in the folder that found it.
            if(item STREQUAL "Qt6::Widgets")
                message(FATAL_ERROR "${test} is HEADLESS but links QtWidgets")
            endif()
            if(item MATCHES "^\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${item})
            get_target_property(imported ${item} IMPORTED)
            if(imported)
                get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
            else()
                get_target_property(more ${item} LINK_LIBRARIES)
            endif()
            if(more)
                list(APPEND queue ${more})
            endif()
        endwhile()
    endforeach()
endfunction()
