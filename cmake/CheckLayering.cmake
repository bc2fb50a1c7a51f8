cmake_minimum_required(VERSION 3.25)

# Checks that the libraries under src/ keep their layers, reading what each
# one declares from its own CMakeLists.txt (kvx_library(NAME DEPENDS ...)):
#   - a core library (every library except the edge ones below) neither
#     includes a Qt header nor declares a Qt6:: dependency, nor reaches Qt
#     or an edge library through the libraries it declares, at any depth;
#   - a library includes headers ("lib/File.h") only of itself and of the
#     libraries it reaches through its declared dependencies, directly or
#     through theirs (dependencies are linked PUBLIC, so what a dependency
#     declares is part of what the library may use);
#   - no include climbs out of a library with "../".
# A new library is covered by its kvx_library line alone.
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayering.cmake
#
# Prints one line per fault, "file:line: what", and fails when there is any.

# The folders where Qt may live: the players and outputs, and the windows.
set(edge_folders render app)

if(NOT SOURCE_DIR)
    get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(src "${SOURCE_DIR}/src")
if(NOT IS_DIRECTORY "${src}")
    message(FATAL_ERROR "layering: no folder ${src}")
endif()

# Declared libraries: folder -> library name, library -> its DEPENDS.
set(folders "")
# The libraries of the edge folders, those made with add_library included.
set(edge_libraries "")
foreach(folder IN LISTS edge_folders)
    if(EXISTS "${src}/${folder}/CMakeLists.txt")
        file(READ "${src}/${folder}/CMakeLists.txt" text)
        string(REGEX MATCHALL "add_library[ \t\r\n]*\\([ \t\r\n]*[A-Za-z0-9_]+" made "${text}")
        foreach(call IN LISTS made)
            string(REGEX REPLACE ".*\\([ \t\r\n]*" "" made_name "${call}")
            list(APPEND edge_libraries "${made_name}")
        endforeach()
    endif()
endforeach()
file(GLOB lists RELATIVE "${src}" "${src}/*/CMakeLists.txt")
foreach(list IN LISTS lists)
    get_filename_component(folder "${list}" DIRECTORY)
    file(READ "${src}/${list}" text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX MATCH "kvx_library[ \t\r\n]*\\(([^)]*)\\)" call "${text}")
    if(NOT call)
        continue()
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" ";" words "${CMAKE_MATCH_1}")
    list(FILTER words EXCLUDE REGEX "^$")
    list(POP_FRONT words name)
    list(REMOVE_ITEM words DEPENDS)
    list(APPEND folders "${folder}")
    if(folder IN_LIST edge_folders)
        list(APPEND edge_libraries "${name}")
    endif()
    set(library_of_${folder} "${name}")
    set(folder_of_${name} "${folder}")
    set(depends_${name} "${words}")
endforeach()

# What each library reaches: itself and the closure of its dependencies.
foreach(folder IN LISTS folders)
    set(name "${library_of_${folder}}")
    set(reached "${name}")
    set(pending "${depends_${name}}")
    while(pending)
        list(POP_FRONT pending next)
        if(next IN_LIST reached OR NOT DEFINED depends_${next})
            continue()
        endif()
        list(APPEND reached "${next}")
        list(APPEND pending ${depends_${next}})
    endwhile()
    set(reached_${name} "${reached}")
endforeach()

set(faults "")
foreach(folder IN LISTS folders)
    set(name "${library_of_${folder}}")
    set(core TRUE)
    if(folder IN_LIST edge_folders)
        set(core FALSE)
    endif()
    if(core)
        foreach(dependency IN LISTS depends_${name})
            if(dependency MATCHES "^Qt")
                list(APPEND faults "src/${folder}/CMakeLists.txt: core library ${name} declares ${dependency}")
            elseif(dependency IN_LIST edge_libraries)
                list(APPEND faults "src/${folder}/CMakeLists.txt: core library ${name} reaches Qt through ${dependency}")
            elseif(DEFINED reached_${dependency})
                # What the dependency links, at any depth, is linked into
                # this library too: name the first library there that
                # declares Qt or an edge library.
                set(through "")
                foreach(further IN LISTS reached_${dependency})
                    foreach(linked IN LISTS depends_${further})
                        if(NOT through AND (linked MATCHES "^Qt" OR linked IN_LIST edge_libraries))
                            set(through "${further} declares ${linked}")
                        endif()
                    endforeach()
                endforeach()
                if(through)
                    list(APPEND faults "src/${folder}/CMakeLists.txt: core library ${name} reaches Qt through ${dependency} (${through})")
                endif()
            endif()
        endforeach()
    endif()

    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${src}/${folder}/*.h" "${src}/${folder}/*.hpp"
         "${src}/${folder}/*.cpp" "${src}/${folder}/*.cc")
    list(SORT sources)
    foreach(source IN LISTS sources)
        # Only the include lines are read as a list: other lines may hold
        # brackets, which would run list items together.
        file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
                continue()
            endif()
            set(quote "${CMAKE_MATCH_1}")
            set(header "${CMAKE_MATCH_2}")
            set(fault "")
            if(core AND header MATCHES "^(Q[A-Z][A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*|q[a-z0-9_]+\\.h)$")
                set(fault "core library ${name} includes the Qt header <${header}>")
            elseif(quote STREQUAL "\"" AND header MATCHES "(^|/)\\.\\./")
                set(fault "include \"${header}\" climbs out of its library")
            elseif(quote STREQUAL "\"" AND header MATCHES "^([^/]+)/")
                set(target_folder "${CMAKE_MATCH_1}")
                if(DEFINED library_of_${target_folder})
                    set(target "${library_of_${target_folder}}")
                    if(NOT target IN_LIST reached_${name})
                        set(fault "${name} includes \"${header}\" but does not declare ${target} (DEPENDS in src/${folder}/CMakeLists.txt)")
                    endif()
                endif()
            endif()
            if(fault)
                file(READ "${SOURCE_DIR}/${source}" text)
                string(FIND "${text}" "${line}" offset)
                string(SUBSTRING "${text}" 0 ${offset} before)
                string(REGEX MATCHALL "\n" breaks "${before}")
                list(LENGTH breaks number)
                math(EXPR number "${number} + 1")
                list(APPEND faults "${source}:${number}: ${fault}")
            endif()
        endforeach()
    endforeach()
endforeach()

list(LENGTH folders library_count)
if(faults)
    list(LENGTH faults fault_count)
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    message(FATAL_ERROR "layering: ${fault_count} fault(s) in ${library_count} libraries")
endif()
message("layering: ${library_count} libraries keep their layers")
