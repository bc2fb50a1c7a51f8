#pragma once

#include "base/Result.h"

#include <string>

namespace kvx::render {

// Sends a PDF file to a CUPS print queue with the system's "lp" command,
// every page, the job named title, copies copies of it. Returns once the
// queue has the job (the file may be removed then); an error when lp cannot
// run or refuses it.
base::Result<void> sendPdfToPrintQueue(const std::string& pdfPath, const std::string& queue,
                                       const std::string& title, int copies = 1);

} // namespace kvx::render
