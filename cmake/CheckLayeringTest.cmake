cmake_minimum_required(VERSION 3.25)

# Tests cmake/CheckLayering.cmake on a copy of src/: the copy as it is must
# pass, and the copy with faults planted in it must fail naming each one.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P cmake/CheckLayeringTest.cmake

set(check "${CMAKE_CURRENT_LIST_DIR}/CheckLayering.cmake")
set(tree "${WORK_DIR}/layering-fixture")
file(REMOVE_RECURSE "${tree}")
file(MAKE_DIRECTORY "${tree}")
file(COPY "${SOURCE_DIR}/src" DESTINATION "${tree}")

function(run_check result_var output_var)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${check}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# Puts a line after the first line of a file.
function(plant file line)
    file(READ "${tree}/${file}" text)
    string(FIND "${text}" "\n" first)
    math(EXPR first "${first} + 1")
    string(SUBSTRING "${text}" 0 ${first} head)
    string(SUBSTRING "${text}" ${first} -1 rest)
    file(WRITE "${tree}/${file}" "${head}${line}\n${rest}")
endfunction()

run_check(result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the unchanged tree fails the check:\n${output}")
endif()

plant(src/graphs/TAsse.h "#include <QPainter>")
plant(src/pageframework/Canvas.cpp "  #  include <QtGui/QImage>")
plant(src/reports/TWPReport.cpp "#include \"shell/TraceLog.h\"")
plant(src/base/Result.h "#include \"testdata/TdataProva.h\"")
plant(src/headers/TCella.cpp "#include \"../render/QtCanvas.h\"")
file(READ "${tree}/src/headers/CMakeLists.txt" headers_list)
string(REPLACE "DEPENDS" "DEPENDS Qt6::Core" headers_list "${headers_list}")
file(WRITE "${tree}/src/headers/CMakeLists.txt" "${headers_list}")
# A library added later is covered by its kvx_library line alone.
file(WRITE "${tree}/src/plantedlibrary/CMakeLists.txt" "kvx_library(plantedlibrary DEPENDS base)\n")
file(WRITE "${tree}/src/plantedlibrary/Protocol.cpp"
     "#include \"plantedlibrary/Protocol.h\"\n#include <qstring.h>\n#include \"documents/TDocBox.h\"\n#include <vector>\n")
file(WRITE "${tree}/src/plantedlibrary/Protocol.h" "#pragma once\n")
# A core library that declares the drawing system reaches Qt through it, and
# so does every core library above it; the desktop's library likewise.
file(READ "${tree}/src/server/CMakeLists.txt" server_list)
string(REPLACE "DEPENDS" "DEPENDS render" server_list "${server_list}")
file(WRITE "${tree}/src/server/CMakeLists.txt" "${server_list}")
file(READ "${tree}/src/tools/CMakeLists.txt" tools_list)
string(REPLACE "DEPENDS" "DEPENDS desktop" tools_list "${tools_list}")
file(WRITE "${tree}/src/tools/CMakeLists.txt" "${tools_list}")
# Qt stays allowed where it belongs.
plant(src/render/QtCanvas.cpp "#include <QPainterPath>")

run_check(result output)
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with planted faults")
endif()
set(expected
    "src/graphs/TAsse.h:2: core library graphs includes the Qt header <QPainter>"
    "src/pageframework/Canvas.cpp:2: core library pageframework includes the Qt header <QtGui/QImage>"
    "src/reports/TWPReport.cpp:2: reports includes \"shell/TraceLog.h\" but does not declare shell"
    "src/base/Result.h:2: base includes \"testdata/TdataProva.h\" but does not declare testdata"
    "src/headers/TCella.cpp:2: include \"../render/QtCanvas.h\" climbs out of its library"
    "src/headers/CMakeLists.txt: core library headers declares Qt6::Core"
    "src/plantedlibrary/Protocol.cpp:2: core library plantedlibrary includes the Qt header <qstring.h>"
    "src/plantedlibrary/Protocol.cpp:3: plantedlibrary includes \"documents/TDocBox.h\" but does not declare documents"
    "src/server/CMakeLists.txt: core library server reaches Qt through render"
    "src/cli/CMakeLists.txt: core library cli reaches Qt through server (server declares render)"
    "src/tools/CMakeLists.txt: core library tools reaches Qt through desktop"
    "src/cli/CMakeLists.txt: core library cli reaches Qt through tools (tools declares desktop)"
    "src/application/CMakeLists.txt: core library application reaches Qt through documents (headers declares Qt6::Core)"
    "layering: 19 fault(s) in ")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing from the check's output: ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${tree}")
message("layering check test: passed")
