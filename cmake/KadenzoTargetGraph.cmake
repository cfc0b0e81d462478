# Walks over the build's targets, for the checks and generators that run once
# every target is declared: the targets declared below a folder, and the
# targets that one reaches through what it links.
#
#   kadenzo_targets_under(<folder> <out> [TYPES <regex>])
#   kadenzo_target_links(<target> <out> [OWN] [PASSED_ON])
#   kadenzo_link_item_name(<item> <out>)
#   kadenzo_linked_targets(<target> <out> [LINK_ONLY] [NOT_PAST_IMPORTED] [STOP_AT <target>...])
include_guard(GLOBAL)

# The build-system targets declared in <folder> and the folders below it,
# each folder's own first; with TYPES, only those whose TYPE matches <regex>.
function(kadenzo_targets_under folder out)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "TYPES" "")
    get_property(declared DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    set(targets)
    foreach(target IN LISTS declared)
        get_target_property(type ${target} TYPE)
        if(NOT ARG_TYPES OR type MATCHES "${ARG_TYPES}")
            list(APPEND targets ${target})
        endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subfolders)
        kadenzo_targets_under(${sub} more TYPES "${ARG_TYPES}")
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# What <target> links: OWN, what it links for itself (LINK_LIBRARIES; an
# interface library has none), PASSED_ON, what it passes on to those that
# link it (INTERFACE_LINK_LIBRARIES), in that order; empty for none.
function(kadenzo_target_links target out)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "OWN;PASSED_ON" "" "")
    set(items)
    get_target_property(type ${target} TYPE)
    if(ARG_OWN AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
            list(APPEND items ${own})
        endif()
    endif()
    if(ARG_PASSED_ON)
        get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
        if(passed)
            list(APPEND items ${passed})
        endif()
    endif()
    set(${out} "${items}" PARENT_SCOPE)
endfunction()

# A link item without its $<LINK_ONLY:...> (as CMake writes what a static
# library links privately), or "" for the markers CMake puts around the
# items that another folder linked (::@...).
function(kadenzo_link_item_name item out)
    string(REGEX REPLACE "^\\$<LINK_ONLY:([^<>]+)>$" "\\1" item "${item}")
    if(item MATCHES "^::@")
        set(item "")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

# The targets that <target> reaches through what it links and what those
# pass on (their INTERFACE_LINK_LIBRARIES), each once, nearest first, an
# alias as the target it stands for. Other generator expressions, flags and
# files are passed over.
#   LINK_ONLY           follows what static libraries link privately too: the
#                       code a program links, beyond what its compilation sees
#   NOT_PAST_IMPORTED   an imported target is reached, what it links not
#   STOP_AT <target>... these are reached, what they link not
function(kadenzo_linked_targets target out)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "LINK_ONLY;NOT_PAST_IMPORTED" "" "STOP_AT")
    set(seen)
    kadenzo_target_links(${target} queue OWN)
    while(queue)
        list(POP_FRONT queue item)
        if(ARG_LINK_ONLY)
            kadenzo_link_item_name("${item}" item)
        endif()
        if(item STREQUAL "" OR item MATCHES "^\\$<" OR NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item IN_LIST ARG_STOP_AT)
            continue()
        endif()
        if(ARG_NOT_PAST_IMPORTED)
            get_target_property(imported ${item} IMPORTED)
            if(imported)
                continue()
            endif()
        endif()
        kadenzo_target_links(${item} more PASSED_ON)
        list(APPEND queue ${more})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()
