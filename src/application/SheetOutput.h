#pragma once

#include "documents/Sheets.h"

#include "pageframework/PrinterProfile.h"
#include "pageframework/TextMetrics.h"

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::application {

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
    // The document's title (PDF and SVG title, metafile description), in
    // Windows-1252.
    std::string title;
};

// The files written for sheetCount sheets: a PDF is one file with a page per
// sheet; PNG, SVG and EMF give one file per sheet, the path itself for a
// single sheet, else the path with "-1", "-2", ... before its extension
// (OUT.png, or OUT-1.png, OUT-2.png, ...).
std::vector<std::string> outputFileNames(const std::string& path, OutputFormat format, std::size_t sheetCount);

// Where finished sheets go: files of the four formats, or a print queue of
// the system, with the printers pages can be laid out for and the text
// metrics the outputs draw with (lay the sheets out with the same ones, so
// that texts fit as they are drawn). Implemented at the edge, by the drawing
// system (render/). start is called once, on the application's thread,
// before anything else; writeSheets and textMetrics may then be used from
// any thread, the sheets being display lists no one changes any more.
class SheetOutput {
public:
    virtual ~SheetOutput() = default;

    // Makes the drawing system ready; false when it cannot start (nothing
    // can be drawn then).
    virtual bool start() = 0;
    virtual const pageframework::TextMetrics& textMetrics() = 0;

    // The profile of the printer with exactly this name: the built-in "PDF"
    // printer or a print queue, in the orientation the queue is set to; an
    // error names an unknown printer.
    virtual base::Result<pageframework::PrinterProfile> findPrinter(std::string_view name) = 0;
    // The system's default print queue, or "PDF" when there is none.
    virtual std::string defaultPrinterName() = 0;

    // Writes the sheets to the path (outputFileNames gives the names) in the
    // chosen format. Every sheet shows the whole physical sheet of its
    // printer profile, in its size and orientation, with its picture
    // stretched over the printable area and clipped to it. Files are written
    // under temporary names and renamed into place once all are written, so a
    // failure leaves what was there before. Returns the names written.
    virtual base::Result<std::vector<std::string>> writeSheets(std::span<const documents::PageSheet> sheets,
                                                               const std::string& path,
                                                               const OutputOptions& options) = 0;
    // Prints the sheets on the print queue as one job named jobTitle (a PDF
    // titled documentTitle handed to the queue), copies times; done once the
    // queue has the job.
    virtual base::Result<void> printSheets(std::span<const documents::PageSheet> sheets, const std::string& queue,
                                           const std::string& jobTitle, const std::string& documentTitle,
                                           int copies) = 0;
};

} // namespace kvx::application
