#pragma once

#include "documents/TWPPage.h"

#include "pageframework/PrinterProfile.h"
#include "pageframework/TMetaobj.h"

#include <cstdint>

namespace kvx::documents {

// The printer's sheet as a page is laid out on it, in printer dots: the
// printable area's offsets (X0, Y0) and size (W, H) in the page's own
// orientation, and the page's margins converted at the printer's resolution.
struct PageFrame {
    std::int32_t offsetX = 0;  // X0
    std::int32_t offsetY = 0;  // Y0
    std::int32_t width = 0;    // W
    std::int32_t height = 0;   // H
    std::int32_t dpiX = kDefaultPrinterDpi;
    std::int32_t dpiY = kDefaultPrinterDpi;
    PageMargins marginDots;

    // U: the height between the top and bottom margins.
    std::int32_t heightBetweenMargins() const { return height - marginDots.Top - marginDots.Bottom; }
};

// Where the parts of a page go, in printer dots of the sheet (left, top,
// right, bottom), and whether the header and footer are shown.
struct PagePlacement {
    bool headerShown = false;
    pageframework::EdgeRect header;
    pageframework::EdgeRect main;
    bool footerShown = false;
    pageframework::EdgeRect footer;
};

// The printer as the page is shown and printed: the profile turned to the
// page's `printerorientation`.
pageframework::PrinterProfile PrinterForPage(const TWPPage& page, const pageframework::PrinterProfile& printer);

// The frame of the page on the printer (already turned to the page's
// orientation): offsets, printable size, resolution and `MarginsMm` in dots
// (horizontal margins at the horizontal resolution, vertical ones at the
// vertical resolution).
PageFrame FrameOf(const TWPPage& page, const pageframework::PrinterProfile& orientedPrinter);

// percent % of a length, multiplied then divided with 64-bit intermediates,
// rounded to nearest (halves away from zero).
std::int32_t PercentOf(std::int32_t length, std::int32_t percent);

// The parts of a graph (or spreadsheet report, or kind-less) page: header,
// main element and footer stacked between the margins, the header and
// footer `AltezzaIntestazione` and `Altezzapiepagina` percent of the height
// between the margins. A disabled header or footer takes no room.
PagePlacement PlaceGraphPage(const TWPPage& page, const PageFrame& frame);

// What a report page's placement depends on besides the page: the report
// page being shown, the report's page count and its `FooterTop`.
struct ReportPageState {
    std::int32_t reportPage = 0;
    std::int32_t reportPageCount = 1;
    std::int32_t footerTop = 0;
    bool repeatHeader = false;    // `RipetiINT`
    bool repeatFooter = false;    // `RipetiPie`
    bool footerOnBottom = false;  // `piepagina_on_bottom`
};

// The parts of a report page: the header on the first report page (or on
// all with `RipetiINT`), `AltezzaIntestazione` percent of the printable
// height; the report from the top to the bottom margin; the footer on the
// last report page (or on all with `RipetiPie`), `Altezzapiepagina` percent
// of the printable height, at the bottom margin, or right after the table
// (`FooterTop`) on the last report page unless `piepagina_on_bottom`.
PagePlacement PlaceReportPage(const TWPPage& page, const PageFrame& frame, const ReportPageState& state);

// Gives each part its rectangle with the edge setters, Left, Top, Right,
// Bottom in that order.
void ApplyPlacement(TWPPage& page, const PagePlacement& placement);

} // namespace kvx::documents
