# The app's code for its test programs: one shared library instead of a
# copy of the app's static libraries in every test and benchmark program.
# Each of those programs used to link the whole app (about 125 MB each in the
# sanitized build); now they link their own sources and this library, and
# editing one of the app's sources relinks one library instead of all of them.
# The program and its module (kadenzo_app_module) link the static libraries
# as before.
#
#   kadenzo_add_app_for_tests(<target>)
#       In app/CMakeLists.txt, once every app library is declared: <target>
#       holds every static library of the app's folders whole, so each
#       object's static objects exist once, whichever test uses them.
#
#   kadenzo_link_tests_to_app_for_tests(<target> <folder>...)
#       At the top level, once every target is declared: each program
#       under <folder>... that links an app library links <target> in its
#       place, also through the test libraries it links. A HEADLESS test
#       keeps the static libraries: <target> links QtWidgets. The test
#       libraries themselves compile as before. A program that would still
#       reach an app library beside <target> fails the configuration.
#       (kadenzo_app_for_tests_check tests both on tests/app_for_tests.)
include_guard(GLOBAL)
include(KadenzoTargetGraph)

# <items> with each of the app's <libraries> named by its _interface target.
# A library linked privately ($<LINK_ONLY:...>) is left out: only its code
# needs it, and that is in the shared library.
function(_kadenzo_interfaces_in items libraries out)
    set(result)
    foreach(item IN LISTS items)
        kadenzo_link_item_name("${item}" name)
        if(name IN_LIST libraries)
            if(item MATCHES "^\\$<LINK_ONLY:")
                continue()
            endif()
            set(item ${name}_interface)
        endif()
        list(APPEND result "${item}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(kadenzo_add_app_for_tests target)
    kadenzo_targets_under(${CMAKE_CURRENT_SOURCE_DIR} libraries TYPES "^STATIC_LIBRARY$")

    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    # Written only when it changes, so that configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "// ${target}: the app's static libraries, linked whole.\n")
    add_library(${target} SHARED ${source})
    set_target_properties(${target} PROPERTIES KADENZO_NO_PCH ON)
    # Each archive once, whole (CMake's own order would name some twice, and
    # an archive linked whole twice defines its symbols twice). The
    # libraries follow as CMake links them, for what they link outside the
    # app: their archives add nothing then, every symbol being defined.
    set(archives)
    foreach(library IN LISTS libraries)
        list(APPEND archives $<TARGET_FILE:${library}>)
    endforeach()
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${libraries})

    # For each library <name>, <name>_interface: what compiling against it
    # takes (its own include folders, definitions and options, and what it
    # passes on, in the same order), and the link dependencies it passes on
    # outside the app, without its code. A test program compiles with these
    # exactly as it did with the static libraries.
    foreach(library IN LISTS libraries)
        set(facade ${library}_interface)
        add_library(${facade} INTERFACE)
        foreach(property INCLUDE_DIRECTORIES SYSTEM_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
                         COMPILE_FEATURES)
            get_target_property(values ${library} INTERFACE_${property})
            if(values)
                set_property(TARGET ${facade} PROPERTY INTERFACE_${property} ${values})
            endif()
        endforeach()
        get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            continue()
        endif()
        # What the library links privately only its code needs, and that is
        # in ${target}.
        list(FILTER links EXCLUDE REGEX "^(::@|\\$<LINK_ONLY:)")
        _kadenzo_interfaces_in("${links}" "${libraries}" passed)
        foreach(name IN LISTS passed)
            # Qt's modules that only a folder below found for itself.
            if(NOT TARGET ${name} AND name MATCHES "^Qt6::(.+)$")
                find_package(Qt6 6.4 REQUIRED COMPONENTS ${CMAKE_MATCH_1})
            endif()
            if(NOT TARGET ${name} AND name MATCHES "::")
                message(FATAL_ERROR "${facade}: ${library} passes on ${name}, which ${CMAKE_CURRENT_SOURCE_DIR} does not know")
            endif()
        endforeach()
        set_property(TARGET ${facade} PROPERTY INTERFACE_LINK_LIBRARIES "${passed}")
    endforeach()
    set_property(GLOBAL PROPERTY KADENZO_APP_LIBRARIES ${libraries})
endfunction()

# The app's static libraries that <program> reaches through what it links.
function(_kadenzo_app_libraries_of program libraries out)
    kadenzo_linked_targets(${program} linked LINK_ONLY NOT_PAST_IMPORTED STOP_AT ${libraries})
    set(reached)
    foreach(item IN LISTS linked)
        if(item IN_LIST libraries)
            list(APPEND reached ${item})
        endif()
    endforeach()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

function(kadenzo_link_tests_to_app_for_tests target)
    get_property(libraries GLOBAL PROPERTY KADENZO_APP_LIBRARIES)
    get_property(headless GLOBAL PROPERTY KADENZO_HEADLESS_TESTS)
    set(targets)
    foreach(folder IN LISTS ARGN)
        kadenzo_targets_under(${CMAKE_SOURCE_DIR}/${folder} found)
        list(APPEND targets ${found})
    endforeach()

    # The programs first, while the test libraries still name the app's
    # libraries.
    set(libraries_of_tests)
    set(shared_programs)
    foreach(program IN LISTS targets)
        get_target_property(type ${program} TYPE)
        if(NOT type STREQUAL "EXECUTABLE")
            if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
                list(APPEND libraries_of_tests ${program})
            endif()
            continue()
        endif()
        _kadenzo_app_libraries_of(${program} "${libraries}" reached)
        if(NOT reached)
            continue()
        endif()
        get_target_property(links ${program} LINK_LIBRARIES)
        if(program IN_LIST headless)
            # The test libraries below pass on only what compiling against
            # the app's libraries takes: the code comes from these.
            list(APPEND links ${reached})
        else()
            _kadenzo_interfaces_in("${links}" "${libraries}" relinked)
            set(links ${relinked} ${target})
            list(APPEND shared_programs ${program})
            # Built before the program, but a new build of the shared
            # library does not link the program again: it binds to the
            # library's symbols when it starts.
            set_property(TARGET ${program} PROPERTY LINK_DEPENDS_NO_SHARED ON)
        endif()
        set_property(TARGET ${program} PROPERTY LINK_LIBRARIES "${links}")
    endforeach()

    # A test library passes on what compiling against the app's libraries
    # takes; the programs link the code.
    foreach(library IN LISTS libraries_of_tests)
        get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        if(links)
            _kadenzo_interfaces_in("${links}" "${libraries}" relinked)
            set_property(TARGET ${library} PROPERTY INTERFACE_LINK_LIBRARIES "${relinked}")
        endif()
    endforeach()

    # A library outside the folders could still bring a static copy of the
    # app into a program beside the shared one: two of every static object.
    list(JOIN ARGN ", " folders)
    foreach(program IN LISTS shared_programs)
        _kadenzo_app_libraries_of(${program} "${libraries}" reached)
        if(reached)
            list(JOIN reached ", " reached)
            message(FATAL_ERROR "${program} links ${target} and, through a library outside ${folders}, ${reached}")
        endif()
    endforeach()
endfunction()
