/*
 * Maps format names and file extensions to output formats, and derives the file names an output
 * writes for its sheets. outputFormatFromPath takes the text after the last dot of the last path
 * component and leaves the rest to outputFormatFromName. outputFileNames inserts a sheet number
 * before that extension.
 */
#include "application/SheetOutput.h"

#include "base/AsciiText.h"

namespace kvx::application {

std::optional<OutputFormat> outputFormatFromName(std::string_view name) {
    const std::string lower = base::toLowerAscii(name);
    if (lower == "pdf")
        return OutputFormat::Pdf;
    if (lower == "png")
        return OutputFormat::Png;
    if (lower == "svg")
        return OutputFormat::Svg;
    if (lower == "emf")
        return OutputFormat::Emf;
    return std::nullopt;
}

std::optional<OutputFormat> outputFormatFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // Only '/' separates components, and a dot before the last slash belongs to a directory, so
    // "out.d/sheet" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    return outputFormatFromName(path.substr(dot + 1));
}

std::vector<std::string> outputFileNames(const std::string& path, OutputFormat format, std::size_t sheetCount) {
    // For any other format, a sheetCount of 0 leaves the loop below empty and returns no names.
    if (format == OutputFormat::Pdf || sheetCount == 1)
        return {path};
    const std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        dot = path.size();
    std::vector<std::string> names;
    names.reserve(sheetCount);
    for (std::size_t i = 1; i <= sheetCount; ++i)
        names.push_back(path.substr(0, dot) + "-" + std::to_string(i) + path.substr(dot));
    return names;
}

} // namespace kvx::application
