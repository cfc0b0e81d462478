# Precompiled headers for the Qt-based code (glintel, host, app, their tests
# and tools): the Qt, GoogleTest and JSON headers that most of our units
# include, parsed once per kind of target instead of once per unit.
#
# A precompiled header only fits units compiled with the same options and
# the same value of every macro it saw. So each kind of target (which of Qt
# Gui, Widgets, Network and Test and of GoogleTest it uses) gets one header,
# built by a small object library of its own with exactly those usage
# requirements, and every target of that kind reuses it.
# Macros that differ per target (Qt Test's QT_TESTCASE_BUILDDIR, our path
# definitions) stay out of the shared header; the compiler accepts macros the
# header did not see.
#
# kadenzo_precompile_headers(<folder>...) is called once, after every target
# is declared. A target sets KADENZO_NO_PCH to keep out.
include_guard(GLOBAL)
include(KadenzoTargetGraph)

# CI's speed-up, and its alone: on by default in the sanitized build type
# with Clang, whose headers are small and load fast (a cold sanitized build
# of kadenzo_app_core takes 28% less CPU time with them). A header hides
# every include a unit forgot of what it holds, so the build a user makes
# (any other build type, or GCC) compiles without them, and CI builds that
# configuration too: every file of the program is compiled there without a
# precompiled header, and every test's and benchmark's file everywhere
# (below). GCC gains 20% on that library, but writes a header of 150-180 MB
# for each kind of target; turn it on with -DKADENZO_PCH=ON.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_BUILD_TYPE STREQUAL "Sanitize")
    set(_kadenzo_pch_default ON)
else()
    set(_kadenzo_pch_default OFF)
endif()
option(KADENZO_PCH "Precompile the common Qt, GoogleTest and JSON headers" ${_kadenzo_pch_default})
# Kinds of target with fewer compile units than this share a larger kind's
# header (kadenzo_precompile_headers).
set(KADENZO_PCH_MIN_UNITS 8 CACHE STRING "Compile units below which a kind of target shares a larger header")

if(KADENZO_PCH AND CCACHE_PROGRAM)
    # ccache serves units built with a precompiled header only with this
    # sloppiness (and a header built without timestamps, below).
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KADENZO_ENV_COMMAND} ${KADENZO_COMPILER_ENV} ${KADENZO_CCACHE_ENV}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

set(KADENZO_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFuture>
    <QHash> <QList> <QLocale> <QLoggingCategory> <QObject> <QPointer> <QString>
    <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QVariant> <QVariantAnimation>
    <nlohmann/json.hpp>)
set(KADENZO_PCH_GUI <QColor> <QFont> <QImage> <QMouseEvent> <QPainter> <QPainterPath>)
set(KADENZO_PCH_WIDGETS <QApplication> <QHBoxLayout> <QLabel> <QScrollArea> <QVBoxLayout> <QWidget>)
set(KADENZO_PCH_TEST <QTest>)
set(KADENZO_PCH_GTEST <gtest/gtest.h>)

function(_kadenzo_pch_real_name imported out)
    set(name "")
    if(TARGET ${imported})
        get_target_property(aliased ${imported} ALIASED_TARGET)
        if(aliased)
            set(name ${aliased})
        else()
            set(name ${imported})
        endif()
    endif()
    set(${out} ${name} PARENT_SCOPE)
endfunction()

# Whether <target> may reuse a precompiled header: a target of the program
# that compiles C++ units of its own, has not opted out (KADENZO_NO_PCH) and adds no
# compile option of its own but warnings. A shared header is built with the
# options its kind has in common; one that a target changes (a sanitizer of
# its own, another optimisation level) makes the compiler refuse the header
# in that target's units, in some configurations only.
function(_kadenzo_pch_may_reuse target out)
    get_target_property(type ${target} TYPE)
    get_target_property(opt_out ${target} KADENZO_NO_PCH)
    if(opt_out OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        set(${out} FALSE PARENT_SCOPE)
        return()
    endif()
    # The tests, their support and the benchmarks are built in one
    # configuration only in CI, the sanitized one: they never take a header,
    # so that a file of theirs that misses an include fails there as it
    # would in a user's `make test`.
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    if(folder MATCHES "(^|/)tests(/|$)" OR folder MATCHES "^bench(/|$)")
        set(${out} FALSE PARENT_SCOPE)
        return()
    endif()
    # The header's own object library is declared in this folder and
    # starts from its options; warnings and the amount of debug information
    # (the tests' folders ask for none) do not change what a header holds.
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_directory_property(shared COMPILE_OPTIONS)
    if(options AND shared)
        list(REMOVE_ITEM options ${shared})
    endif()
    if(options)
        list(FILTER options EXCLUDE REGEX "^(\\$<.*:)?-(W|g)[^>]*>?$")
    endif()
    if(options)
        set(${out} FALSE PARENT_SCOPE)
    else()
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Declares <owner>, the object library that builds a precompiled header of
# <headers> with the usage requirements of <links>.
function(_kadenzo_pch_owner owner)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "HEADERS;LINKS")
    set(source ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
    # Written only when it changes, so that configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "// The object that builds the ${owner} precompiled header.\n")
    add_library(${owner} OBJECT ${source})
    target_link_libraries(${owner} PRIVATE ${ARG_LINKS} kadenzo_warnings)
    if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without the sources' times in it, ccache can reuse a header.
        target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
endfunction()

function(kadenzo_precompile_headers)
    if(NOT KADENZO_PCH)
        return()
    endif()
    # The imported targets that the folders found for themselves, visible
    # here too.
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Test)
    find_package(nlohmann_json 3 REQUIRED)
    # Usage requirements that decide a header's contents, by name.
    set(parts Gui Widgets Network Test GTest)
    set(Gui_target Qt6::Gui)
    set(Widgets_target Qt6::Widgets)
    set(Network_target Qt6::Network)
    set(Test_target Qt6::Test)
    set(GTest_target GTest::gtest)
    _kadenzo_pch_real_name(Qt6::Core core_target)
    foreach(part IN LISTS parts)
        _kadenzo_pch_real_name(${${part}_target} ${part}_real)
    endforeach()

    set(targets)
    foreach(folder IN LISTS ARGN)
        kadenzo_targets_under(${CMAKE_SOURCE_DIR}/${folder} found)
        list(APPEND targets ${found})
    endforeach()

    # First the kind of each target and the compile units of each kind.
    set(kinds)
    set(users)
    foreach(target IN LISTS targets)
        _kadenzo_pch_may_reuse(${target} may_reuse)
        if(NOT may_reuse)
            continue()
        endif()
        # What reaches its compilation: what it links and what those pass on.
        kadenzo_linked_targets(${target} closure)
        if(NOT core_target IN_LIST closure)
            continue()
        endif()
        # Libraries and programs alike compile position-independent code
        # (Qt's usage requirements ask for -fPIC), so they share.
        set(key "")
        set(kind_parts)
        foreach(part IN LISTS parts)
            # Qt Network changes only what Qt Test declares.
            if(part STREQUAL "Network" AND NOT Test_real IN_LIST closure)
                continue()
            endif()
            if(${part}_real AND ${part}_real IN_LIST closure)
                string(APPEND key "_${part}")
                list(APPEND kind_parts ${part})
            endif()
        endforeach()
        string(TOLOWER "kadenzo_pch${key}" owner)
        if(NOT owner IN_LIST kinds)
            list(APPEND kinds ${owner})
            set(${owner}_parts ${kind_parts})
            set(${owner}_units 0)
        endif()
        _kadenzo_pch_units(${target} units)
        math(EXPR ${owner}_units "${${owner}_units} + ${units}")
        list(APPEND users ${target} ${owner})
    endforeach()

    # A kind of a few units reuses the header of the most used kind that
    # has all of its parts: building a header and its object costs 5-9
    # CPU-s, a unit that loads a larger header than its own about 0.1 s
    # more. Its units then see some macros and declarations they do not ask
    # for (Qt Test's helpers for the widgets, GoogleTest's); what they
    # include is still found on their own paths only. Six headers fewer in
    # the CI build.
    foreach(kind IN LISTS kinds)
        set(${kind}_header ${kind})
        if(${kind}_units GREATER_EQUAL KADENZO_PCH_MIN_UNITS)
            continue()
        endif()
        set(best_units 0)
        foreach(other IN LISTS kinds)
            if(${other}_units LESS KADENZO_PCH_MIN_UNITS OR ${other}_units LESS_EQUAL best_units)
                continue()
            endif()
            set(covers TRUE)
            foreach(part IN LISTS ${kind}_parts)
                if(NOT part IN_LIST ${other}_parts)
                    set(covers FALSE)
                endif()
            endforeach()
            if(covers)
                set(${kind}_header ${other})
                set(best_units ${${other}_units})
            endif()
        endforeach()
    endforeach()

    while(users)
        list(POP_FRONT users target kind)
        set(owner ${${kind}_header})
        if(NOT TARGET ${owner})
            set(links Qt6::Core nlohmann_json::nlohmann_json)
            set(headers ${KADENZO_PCH_CORE})
            foreach(part IN LISTS ${owner}_parts)
                string(TOUPPER ${part} upper)
                list(APPEND headers ${KADENZO_PCH_${upper}})
                # Qt Test's own target would define QT_TESTCASE_BUILDDIR
                # with this folder; the programs that reuse the header
                # define their own.
                if(NOT part STREQUAL "Test")
                    list(APPEND links ${${part}_target})
                endif()
            endforeach()
            _kadenzo_pch_owner(${owner} HEADERS ${headers} LINKS ${links})
            if("Test" IN_LIST ${owner}_parts)
                target_include_directories(${owner} SYSTEM PRIVATE
                    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
                target_compile_definitions(${owner} PRIVATE QT_TESTLIB_LIB)
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endwhile()
endfunction()

# The compile units of <target>'s C++ sources: one per source, or one per
# batch in a unity build.
function(_kadenzo_pch_units target out)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources units)
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity AND units GREATER 0)
        get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
        if(batch GREATER 0)
            math(EXPR units "(${units} + ${batch} - 1) / ${batch}")
        endif()
    endif()
    set(${out} ${units} PARENT_SCOPE)
endfunction()

# The native library's units spend most of their time on the JUCE module
# headers (six sevenths of a cold sanitized compile is the front end). The
# engine and every C++ target of the native folder that sees JUCE's headers
# reuse one precompiled header of the five modules; the tests' has
# GoogleTest too. Called at the end of native/CMakeLists.txt, so that the
# headers are built with that folder's options.
function(kadenzo_precompile_juce_headers)
    if(NOT KADENZO_PCH)
        return()
    endif()
    set(juce_headers
        <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_audio_basics/juce_audio_basics.h>
        <juce_audio_formats/juce_audio_formats.h> <juce_audio_devices/juce_audio_devices.h>)
    _kadenzo_pch_real_name(GTest::gtest gtest_real)
    kadenzo_targets_under(${CMAKE_CURRENT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        _kadenzo_pch_may_reuse(${target} may_reuse)
        if(NOT may_reuse OR target STREQUAL "kadenzo_juce")
            continue()
        endif()
        # C units (the library's entry) have no header to share; the C++
        # units beside them still do.
        get_target_property(sources ${target} SOURCES)
        set(c_sources ${sources})
        list(FILTER c_sources INCLUDE REGEX "\\.c$")
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        if(NOT sources)
            continue()
        endif()
        if(c_sources)
            set_source_files_properties(${c_sources} TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        # What reaches its compilation: what it links and what those pass on.
        kadenzo_linked_targets(${target} closure)
        if(NOT kadenzo_juce IN_LIST closure)
            continue()
        endif()
        set(owner kadenzo_pch_juce)
        set(headers ${juce_headers})
        set(links kadenzo_juce)
        if(gtest_real AND gtest_real IN_LIST closure)
            set(owner kadenzo_pch_juce_gtest)
            list(APPEND headers <gtest/gtest.h>)
            list(APPEND links GTest::gtest)
        endif()
        # The engine's symbols are hidden, and a header must be built so too.
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        get_target_property(inlines_hidden ${target} VISIBILITY_INLINES_HIDDEN)
        if(visibility)
            string(APPEND owner "_${visibility}")
        endif()
        if(inlines_hidden)
            string(APPEND owner "_inlines_hidden")
        endif()
        if(NOT TARGET ${owner})
            _kadenzo_pch_owner(${owner} HEADERS ${headers} LINKS ${links})
            if(visibility)
                set_target_properties(${owner} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
            endif()
            if(inlines_hidden)
                set_target_properties(${owner} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
            endif()
        endif()
        # One header serves libraries and programs: programs compile
        # position-independent code as the libraries do (and as Qt's usage
        # requirements make the Qt-based programs do).
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_compile_options(${target} PRIVATE -fPIC)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endforeach()
endfunction()
