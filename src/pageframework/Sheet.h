#pragma once

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"

#include <memory>

namespace kvx::pageframework {

// One printed sheet: the picture of its printable area, recorded in printer
// dots, and the printer it is laid out for (resolution, physical sheet size,
// printable offsets and orientation). Outputs show the whole physical sheet
// with the picture stretched over the printable area.
struct Sheet {
    std::shared_ptr<const DisplayList> content;
    PrinterProfile printer;
};

} // namespace kvx::pageframework
