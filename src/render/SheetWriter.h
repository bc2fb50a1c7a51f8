#pragma once

#include "application/SheetOutput.h"
#include "base/Result.h"
#include "documents/Sheets.h"

#include <span>
#include <string>
#include <vector>

namespace kvx::render {

// Writes the sheets to the path in the chosen format (the names
// application::outputFileNames gives). Every sheet shows the
// whole physical sheet of its printer profile, in its size and orientation,
// with its picture stretched over the printable area and clipped to it:
// vector PDF pages (fonts embedded, text selectable), PNG images on white at
// options.dpi, SVG pictures, enhanced metafiles. Files are written under
// temporary names and renamed into place once all are written, so a failure
// leaves what was there before. Returns the names written.
base::Result<std::vector<std::string>> writeSheets(std::span<const documents::PageSheet> sheets,
                                                   const std::string& path,
                                                   const application::OutputOptions& options);

} // namespace kvx::render
