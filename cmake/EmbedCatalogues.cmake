cmake_minimum_required(VERSION 3.25)

# Writes a C++ source that holds compiled catalogues (.mo) as bytes, so that
# the program carries its translations inside it.
#
#   cmake -DOUTPUT=<file.cpp> -DCATALOGUES=<code=file.mo|code=file.mo|...> -P cmake/EmbedCatalogues.cmake
#
# The source implements embeddedCatalogue() of shell/EmbeddedCatalogues.h.
# It is written under a fresh name and renamed into place.

if(NOT OUTPUT OR NOT CATALOGUES)
    message(FATAL_ERROR "embed catalogues: OUTPUT and CATALOGUES are needed")
endif()

string(REPLACE "|" ";" CATALOGUES "${CATALOGUES}")
list(FILTER CATALOGUES EXCLUDE REGEX "^$")
set(arrays "")
set(cases "")
foreach(pair IN LISTS CATALOGUES)
    if(NOT pair MATCHES "^([a-z_A-Z]+)=(.+)$")
        message(FATAL_ERROR "embed catalogues: '${pair}' is not code=file")
    endif()
    set(code "${CMAKE_MATCH_1}")
    set(file "${CMAKE_MATCH_2}")
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" digits)
    if(digits EQUAL 0)
        message(FATAL_ERROR "embed catalogues: ${file} is empty")
    endif()
    # Sixteen bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "constexpr std::uint8_t k_${code}[] = {\n    ${bytes}\n};\n")
    string(APPEND cases "    if (languageCode == \"${code}\")\n        return k_${code};\n")
endforeach()

set(text "// Made by cmake/EmbedCatalogues.cmake from the compiled catalogues of po/.\n")
string(APPEND text "#include \"shell/EmbeddedCatalogues.h\"\n\nnamespace kvx::shell {\n\nnamespace {\n\n")
string(APPEND text "${arrays}\n} // namespace\n\n")
string(APPEND text "std::span<const std::uint8_t> embeddedCatalogue(std::string_view languageCode) {\n")
string(APPEND text "${cases}    return {};\n}\n\n} // namespace kvx::shell\n")

string(RANDOM LENGTH 12 suffix)
file(WRITE "${OUTPUT}.${suffix}.tmp" "${text}")
file(RENAME "${OUTPUT}.${suffix}.tmp" "${OUTPUT}")
