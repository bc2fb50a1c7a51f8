// Reads arbitrary bytes as a document file and draws whatever pages were
// read (all of them when the file reads to the end, the ones before the
// error otherwise) into sheets on the built-in printer, then replays every
// sheet shrunk onto a second display list, as an image output would.
// Drawing must go on with what makes sense: crashes, leaks, undefined
// behaviour and runaway memory are findings.
#include "documents/DocumentFile.h"
#include "documents/Sheets.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"
#include "pageframework/TextMetrics.h"

#include "base/Separators.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool separators = [] {
        kvx::base::setSystemDecimalSeparator('.');
        kvx::base::setFileDecimalSeparator('.');
        return true;
    }();
    (void)separators;
    kvx::documents::DocumentReadOutcome read =
        kvx::documents::ReadDocumentBytes(std::span<const std::uint8_t>(data, size));
    if (!read.document)
        return 0;
    const kvx::pageframework::FixedTextMetrics metrics;
    const kvx::pageframework::PrinterProfile printer = kvx::pageframework::builtInPdfProfile();
    const std::vector<kvx::documents::PageSheet> sheets =
        kvx::documents::RenderDocumentSheets(read.document->PageBox, printer, metrics);
    for (const kvx::documents::PageSheet& sheet : sheets) {
        if (!sheet.content)
            continue;
        kvx::pageframework::DisplayList shrunk(600, 400, 72, 72);
        kvx::pageframework::RecordingCanvas canvas(shrunk, metrics);
        sheet.content->replay(canvas, {0, 0, 600, 400});
    }
    return 0;
}
