#pragma once

#include "base/Result.h"
#include "documents/Sheets.h"

#include <span>
#include <string>
#include <vector>

class QPrinter;

namespace kvx::app {

// Sends sheets to a printer set up by the print dialog, one print job per
// job of the plan: each job is turned to its orientation and titled, and its
// sheets are drawn at the printer's resolution from their display lists.
// A printer that writes a file (the built-in "PDF") writes one file per
// job: the chosen name for the first, then the name with "-2", "-3", ...
// before its extension. Returns the number of sheets printed.
base::Result<int> printJobs(QPrinter& printer, std::span<const documents::PageSheet> sheets,
                            const std::vector<documents::PrintJob>& jobs);

// The file a later job of a file-writing printer goes to (job from 0).
std::string jobFileName(const std::string& path, std::size_t job);

} // namespace kvx::app
