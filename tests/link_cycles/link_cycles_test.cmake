# The link-cycle check on a table of small projects: each configures the
# fixture and expects it to pass, or to fail naming the circle.
#   cmake -DFIXTURE=<this folder> -DKADENZO_CMAKE_DIR=<cmake/> -DWORK=<scratch> -P link_cycles_test.cmake
cmake_policy(SET CMP0007 NEW)
set(cases
    # links            known      private  expected ("" = configures)
    "a>b+b>c|||"
    "a>b+b>a|||a -> b -> a"
    "a>b+b>c+c>a|||a -> b -> c -> a"
    "a>b+b>a|a,b||"
    "a>b+b>a+c>d|a,b,c||"
    "a>b+b>c+c>a|a,b||a -> b -> c -> a"
    "a>b+c>d+d>c|a,b||c -> d -> c"
    "b>c+c>d|||"
    "a>b+b>c+c>d||1|a -> b -> c -> d -> a")
set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 links)
    list(GET fields 1 known)
    list(GET fields 2 private)
    list(GET fields 3 expected)
    math(EXPR index "${index} + 1")
    set(build ${WORK}/case_${index})
    file(REMOVE_RECURSE ${build})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${build} -DKADENZO_CMAKE_DIR=${KADENZO_CMAKE_DIR}
                "-DCASE=${links}" "-DKNOWN=${known}" "-DPRIVATE_STYLE=${private}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "links ${links} (known: ${known}) should configure:\n${errors}")
            math(EXPR failures "${failures} + 1")
        endif()
    else()
        string(FIND "${errors}" "${expected}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            message(SEND_ERROR "links ${links} (known: ${known}) should fail naming \"${expected}\":\n${errors}")
            math(EXPR failures "${failures} + 1")
        endif()
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) of the link-cycle check went wrong")
endif()
