# One call declares the library of an app folder (app/CMakeLists.txt says
# which folder builds which):
#
#   kadenzo_add_app_library(<target>
#       SOURCES <file>...          the folder's own sources (and the headers
#                                  of QObjects without a source of their name)
#       [PUBLIC <target>...]       what its headers and sources need
#       [PRIVATE <target>...]      what only its sources need
#       [UNITY])                   compiled in batches of eight
#
# A static library with AUTOMOC, its includes starting at app/, built with
# the project's warnings.
include_guard(GLOBAL)

function(kadenzo_add_app_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "UNITY" "" "SOURCES;PUBLIC;PRIVATE")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kadenzo_add_app_library(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${target} STATIC ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # Compiled in batches of eight: the units mostly parse the same Qt and
    # JSON headers, so a batch costs little more than one of its files.
    # Helpers local to one source need names of their own across the library.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KADENZO_UNITY_BATCH})
    target_include_directories(${target} PUBLIC ${KADENZO_APP_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} kadenzo_warnings)
endfunction()
