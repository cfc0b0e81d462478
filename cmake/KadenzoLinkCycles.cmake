# The link order of the project's own libraries, checked when the tree is
# configured: a library may link only what is below it, so no library may
# reach itself through the libraries it links.
#
#   kadenzo_check_link_cycles(
#       [KNOWN "<a>,<b>,..." ...])   cycles that are still being taken
#                                   apart, each as its members
#
# Called once, at the end of the top-level CMakeLists.txt, when every target
# exists. Every group of libraries that link each other in a circle fails the
# configuration with the circle named, unless it lies within one of the KNOWN
# groups (a known circle may only shrink).
include_guard(GLOBAL)
include(KadenzoTargetGraph)

# The project libraries `target` links (publicly, privately or as part of
# its interface).
function(_kadenzo_linked_libraries target libraries out)
    kadenzo_target_links(${target} items OWN PASSED_ON)
    set(result)
    foreach(item IN LISTS items)
        kadenzo_link_item_name("${item}" item)
        if(item IN_LIST libraries AND NOT item STREQUAL target)
            list(APPEND result ${item})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The libraries reachable from `start` through the edges in variables
# _kadenzo_edges_<target>.
function(_kadenzo_reachable start out)
    set(seen)
    set(queue ${_kadenzo_edges_${start}})
    while(queue)
        list(POP_FRONT queue next)
        if(NOT next IN_LIST seen)
            list(APPEND seen ${next})
            list(APPEND queue ${_kadenzo_edges_${next}})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# One path from `start` back to itself, as "a -> b -> ... -> a".
function(_kadenzo_cycle_path start out)
    set(queue ${start})
    set(seen)
    while(queue)
        list(POP_FRONT queue node)
        foreach(next IN LISTS _kadenzo_edges_${node})
            if(next STREQUAL start)
                set(path ${start})
                set(step ${node})
                while(NOT step STREQUAL start)
                    list(INSERT path 1 ${step})
                    set(step ${_kadenzo_from_${step}})
                endwhile()
                list(APPEND path ${start})
                list(JOIN path " -> " text)
                set(${out} "${text}" PARENT_SCOPE)
                return()
            endif()
            if(NOT next IN_LIST seen)
                list(APPEND seen ${next})
                set(_kadenzo_from_${next} ${node})
                list(APPEND queue ${next})
            endif()
        endforeach()
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

function(kadenzo_check_link_cycles)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "KNOWN")
    kadenzo_targets_under(${CMAKE_SOURCE_DIR} libraries
        TYPES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
    foreach(library IN LISTS libraries)
        _kadenzo_linked_libraries(${library} "${libraries}" edges)
        set(_kadenzo_edges_${library} ${edges})
    endforeach()
    foreach(library IN LISTS libraries)
        _kadenzo_reachable(${library} reach)
        set(_kadenzo_reach_${library} ${reach})
    endforeach()

    # Groups of libraries that reach each other, each named once.
    set(placed)
    set(problems)
    foreach(library IN LISTS libraries)
        if(library IN_LIST placed OR NOT library IN_LIST _kadenzo_reach_${library})
            continue()
        endif()
        set(group ${library})
        foreach(other IN LISTS _kadenzo_reach_${library})
            if(NOT other STREQUAL library AND library IN_LIST _kadenzo_reach_${other})
                list(APPEND group ${other})
            endif()
        endforeach()
        list(SORT group)
        list(APPEND placed ${group})

        set(known FALSE)
        foreach(allowed IN LISTS ARG_KNOWN)
            string(REPLACE "," ";" allowed "${allowed}")
            set(inside TRUE)
            foreach(member IN LISTS group)
                if(NOT member IN_LIST allowed)
                    set(inside FALSE)
                endif()
            endforeach()
            if(inside)
                set(known TRUE)
            endif()
        endforeach()
        if(NOT known)
            _kadenzo_cycle_path(${library} path)
            list(JOIN group ", " members)
            string(APPEND problems "\n  ${path}\n    (the circle's libraries: ${members})")
        endif()
    endforeach()
    if(problems)
        message(FATAL_ERROR
            "These libraries link each other in a circle; a library may link only what is below it "
            "(the README's library order):${problems}")
    endif()
endfunction()
