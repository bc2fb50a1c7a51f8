#pragma once

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"

#include <memory>
#include <string>

namespace kvx::render {

// One printed sheet: the picture of its printable area, recorded in printer
// dots, and the printer it is laid out for (resolution, physical sheet size,
// printable offsets and orientation). Outputs show the whole physical sheet
// with the picture stretched over the printable area.
struct Sheet {
    std::shared_ptr<const pageframework::DisplayList> content;
    pageframework::PrinterProfile printer;
};

} // namespace kvx::render
