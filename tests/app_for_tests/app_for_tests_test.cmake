# The test programs' shared app library on a small tree: configures the
# fixture and reads the link and compile lines it wrote.
#   cmake -DFIXTURE=<this folder> -DKADENZO_CMAKE_DIR=<cmake/> -DWORK=<scratch> -P app_for_tests_test.cmake
cmake_policy(SET CMP0007 NEW)
set(failures 0)
macro(fail text)
    message(SEND_ERROR "${text}")
    math(EXPR failures "${failures} + 1")
endmacro()

function(configure_fixture name outside result_out errors_out)
    set(build ${WORK}/${name})
    file(REMOVE_RECURSE ${build})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${build} -G Ninja -DKADENZO_CMAKE_DIR=${KADENZO_CMAKE_DIR}
                -DOUTSIDE=${outside}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    set(${result_out} ${result} PARENT_SCOPE)
    set(${errors_out} "${errors}" PARENT_SCOPE)
endfunction()

# The line of `variable` in the build statement of `output`.
function(statement_line ninja output variable out)
    string(REGEX MATCH "\nbuild ${output}:[^\n]*\n(  [^\n]*\n)*" statement "${ninja}")
    string(REGEX MATCH "\n  ${variable} = [^\n]*" line "${statement}")
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

configure_fixture(plain OFF result errors)
if(NOT result EQUAL 0)
    fail("the fixture should configure:\n${errors}")
else()
    file(READ ${WORK}/plain/build.ninja ninja)
    statement_line("${ninja}" "[^ :]*libapp_for_tests\\.so" LINK_LIBRARIES shared)
    statement_line("${ninja}" "tests/widget_test" LINK_LIBRARIES widget_test)
    statement_line("${ninja}" "tests/headless_test" LINK_LIBRARIES headless_test)
    statement_line("${ninja}" "[^ :]*widget_test[^ :]*\\.o" DEFINES widget_test_defines)
    statement_line("${ninja}" "[^ :]*widget_test[^ :]*\\.o" INCLUDES widget_test_includes)

    # Each archive once, whole, then what the libraries link outside.
    foreach(archive libmodels\\.a libwidgets\\.a)
        string(REGEX MATCHALL "--whole-archive[^\n]*--no-whole-archive" whole "${shared}")
        string(REGEX MATCHALL "${archive}" found "${whole}")
        list(LENGTH found count)
        if(NOT count EQUAL 1)
            fail("app_for_tests should hold ${archive} whole once, not ${count} times:${shared}")
        endif()
    endforeach()
    if(NOT shared MATCHES " -lm")
        fail("app_for_tests should link what models links privately:${shared}")
    endif()

    # The widget test: the shared library, no archive of the app; compiled
    # as against the static libraries.
    if(NOT widget_test MATCHES "libapp_for_tests\\.so" OR widget_test MATCHES "libmodels\\.a|libwidgets\\.a")
        fail("widget_test should link app_for_tests and no app archive:${widget_test}")
    endif()
    if(NOT widget_test MATCHES "libsupport\\.a")
        fail("widget_test should still link its test library:${widget_test}")
    endif()
    if(NOT widget_test_defines MATCHES "-DFIXTURE_WIDGETS=1")
        fail("widget_test should compile with what widgets passes on:${widget_test_defines}")
    endif()
    if(NOT widget_test_includes MATCHES "app/models/include")
        fail("widget_test should compile with what models passes on:${widget_test_includes}")
    endif()

    # The headless test keeps the static libraries, also those it reaches
    # through its test library, and links no QtWidgets through the shared one.
    if(headless_test MATCHES "libapp_for_tests\\.so" OR NOT headless_test MATCHES "libsupport\\.a[^\n]*libmodels\\.a")
        fail("headless_test should link its test library, then models, and not app_for_tests:${headless_test}")
    endif()
endif()

configure_fixture(outside ON result errors)
set(expected "widget_test links app_for_tests and, through a library outside tests, models")
string(REGEX REPLACE "[ \n]+" " " errors_flat "${errors}")
string(FIND "${errors_flat}" "${expected}" at)
if(result EQUAL 0 OR at EQUAL -1)
    fail("a library outside the test folder that links models should fail the configuration naming \"${expected}\":\n${errors}")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} check(s) of the test programs' shared app library went wrong")
endif()
