#pragma once

#include "base/Result.h"
#include "render/Sheet.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::render {

enum class OutputFormat { Pdf, Png, Svg, Emf };

// "pdf", "png", "svg" or "emf", letter case ignored.
std::optional<OutputFormat> outputFormatFromName(std::string_view name);
// The format named by the path's extension, if it is one of the four.
std::optional<OutputFormat> outputFormatFromPath(std::string_view path);

struct OutputOptions {
    OutputFormat format = OutputFormat::Pdf;
    // Pixels per inch of PNG images (1 to 2400); the other formats are vector
    // pictures in printer dots.
    std::int32_t dpi = 150;
    // The document's title (PDF and SVG title, metafile description).
    std::string title;
};

// The files written for sheetCount sheets: a PDF is one file with a page per
// sheet; PNG, SVG and EMF give one file per sheet, the path itself for a
// single sheet, else the path with "-1", "-2", ... before its extension
// (OUT.png, or OUT-1.png, OUT-2.png, ...).
std::vector<std::string> outputFileNames(const std::string& path, OutputFormat format, std::size_t sheetCount);

// Writes the sheets to the path in the chosen format. Every sheet shows the
// whole physical sheet of its printer profile, in its size and orientation,
// with its picture stretched over the printable area and clipped to it:
// vector PDF pages (fonts embedded, text selectable), PNG images on white at
// options.dpi, SVG pictures, enhanced metafiles. Files are written under
// temporary names and renamed into place once all are written, so a failure
// leaves what was there before. Returns the names written.
base::Result<std::vector<std::string>> writeSheets(std::span<const Sheet> sheets, const std::string& path,
                                                   const OutputOptions& options);

} // namespace kvx::render
