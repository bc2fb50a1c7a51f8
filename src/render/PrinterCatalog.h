#pragma once

#include "base/Result.h"
#include "pageframework/PrinterProfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvx::render {

// The printers pages can be laid out for: the built-in "PDF" profile, always
// first, then the print queues of the system (CUPS) as Qt's print support
// lists them. A queue whose resolution cannot be asked gets 360 dots per
// inch. These call ensureGuiApplication.
std::vector<std::string> printerNames();
// The system's default queue, or "PDF" when there is none.
std::string defaultPrinterName();
// The profile of the printer with exactly this name, in the orientation the
// printer is set to; an error names an unknown printer.
base::Result<pageframework::PrinterProfile> findPrinter(std::string_view name);

} // namespace kvx::render
