#include "documents/PageLayout.h"

#include "headers/TIntestazione.h"

namespace kvx::documents {

namespace {

// In the classic picture the PageRect of an element counts from the sheet's
// printable corner plus the offsets; the sheet here is the printable area
// itself, so its rectangles are moved back by the offsets when drawn (see
// PageRendering). The placement keeps the offsets, as the page shows them.
pageframework::EdgeRect span(const PageFrame& frame, std::int32_t top, std::int32_t bottom) {
    return {frame.offsetX + frame.marginDots.Left, top, frame.offsetX + frame.width - frame.marginDots.Right,
            bottom};
}

} // namespace

pageframework::PrinterProfile PrinterForPage(const TWPPage& page, const pageframework::PrinterProfile& printer) {
    return printer.oriented(page.printerorientation == TPrinterOrientation::poLandscape
                                ? pageframework::SheetOrientation::Landscape
                                : pageframework::SheetOrientation::Portrait);
}

PageFrame FrameOf(const TWPPage& page, const pageframework::PrinterProfile& orientedPrinter) {
    PageFrame frame;
    const pageframework::DotRect printable = orientedPrinter.printableRect();
    frame.offsetX = printable.left;
    frame.offsetY = printable.top;
    frame.width = printable.width();
    frame.height = printable.height();
    frame.dpiX = orientedPrinter.dpiX() > 0 ? orientedPrinter.dpiX() : kDefaultPrinterDpi;
    frame.dpiY = orientedPrinter.dpiY() > 0 ? orientedPrinter.dpiY() : kDefaultPrinterDpi;
    frame.marginDots.Left = TWPPage::MillimetresToDots(page.MarginsMm.Left, frame.dpiX);
    frame.marginDots.Right = TWPPage::MillimetresToDots(page.MarginsMm.Right, frame.dpiX);
    frame.marginDots.Top = TWPPage::MillimetresToDots(page.MarginsMm.Top, frame.dpiY);
    frame.marginDots.Bottom = TWPPage::MillimetresToDots(page.MarginsMm.Bottom, frame.dpiY);
    return frame;
}

std::int32_t PercentOf(std::int32_t length, std::int32_t percent) {
    const std::int64_t product = static_cast<std::int64_t>(length) * percent;
    const std::int64_t rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    if (rounded > INT32_MAX)
        return INT32_MAX;
    if (rounded < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

PagePlacement PlaceGraphPage(const TWPPage& page, const PageFrame& frame) {
    PagePlacement placement;
    const PageMargins& m = frame.marginDots;
    const std::int32_t u = frame.heightBetweenMargins();
    const std::int32_t headerHeight = PercentOf(u, page.AltezzaIntestazione);
    const std::int32_t footerHeight = PercentOf(u, page.Altezzapiepagina);
    placement.headerShown = page.Header().enabled();
    placement.footerShown = page.Footer().enabled();

    const std::int32_t top = frame.offsetY + m.Top;
    if (placement.headerShown)
        placement.header = span(frame, top, top + headerHeight);
    const std::int32_t mainTop = top + (placement.headerShown ? headerHeight : 0);
    // With a footer: main top + H - footer - header - mT - mB, which is the
    // bottom margin less the footer's height.
    const std::int32_t mainBottom =
        placement.footerShown
            ? mainTop + frame.height - footerHeight - (placement.headerShown ? headerHeight : 0) - m.Top - m.Bottom
            : frame.offsetY + frame.height - m.Bottom;
    placement.main = span(frame, mainTop, mainBottom);
    if (placement.footerShown)
        placement.footer = span(frame, mainBottom, mainBottom + footerHeight);
    return placement;
}

PagePlacement PlaceReportPage(const TWPPage& page, const PageFrame& frame, const ReportPageState& state) {
    PagePlacement placement;
    const PageMargins& m = frame.marginDots;
    const std::int32_t u = frame.heightBetweenMargins();
    const bool lastPage = state.reportPage + 1 >= state.reportPageCount;
    placement.headerShown = page.Header().enabled() && (state.reportPage == 0 || state.repeatHeader);
    placement.footerShown = page.Footer().enabled() && (lastPage || state.repeatFooter);

    const std::int32_t top = frame.offsetY + m.Top;
    if (placement.headerShown)
        placement.header = span(frame, top, top + PercentOf(frame.height, page.AltezzaIntestazione));
    placement.main = span(frame, top, frame.offsetY + frame.height - m.Bottom);
    if (placement.footerShown) {
        const std::int32_t footerTop = state.footerOnBottom || !lastPage
                                           ? frame.offsetY + frame.height - m.Bottom - PercentOf(u, page.Altezzapiepagina)
                                           : top + state.footerTop;
        placement.footer = span(frame, footerTop, footerTop + PercentOf(frame.height, page.Altezzapiepagina));
    }
    return placement;
}

namespace {

void setEdges(pageframework::TMetaobj& element, const pageframework::EdgeRect& rect) {
    element.SetPos(pageframework::kPosLeft, rect.left);
    element.SetPos(pageframework::kPosTop, rect.top);
    element.SetPos(pageframework::kPosRight, rect.right);
    element.SetPos(pageframework::kPosBottom, rect.bottom);
}

} // namespace

void ApplyPlacement(TWPPage& page, const PagePlacement& placement) {
    if (placement.headerShown)
        setEdges(page.Header(), placement.header);
    if (pageframework::TMetaobj* main = page.MainElement())
        setEdges(*main, placement.main);
    if (placement.footerShown)
        setEdges(page.Footer(), placement.footer);
    page.Header().NeedsRedraw = true;
    page.Footer().NeedsRedraw = true;
}

} // namespace kvx::documents
