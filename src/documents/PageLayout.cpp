#include "documents/PageLayout.h"

#include "headers/TIntestazione.h"

#include <algorithm>

namespace kvx::documents {

namespace {

// Margins and placed edges are held within this many dots either way: far
// beyond any sheet, and a sum of a few of them stays within 32 bits whatever
// margins and heights a damaged page holds.
constexpr std::int64_t kMaxLayoutDots = std::int64_t{1} << 24;

std::int32_t layoutDots(std::int64_t dots) {
    return static_cast<std::int32_t>(std::clamp(dots, -kMaxLayoutDots, kMaxLayoutDots));
}

// In the classic picture the PageRect of an element counts from the sheet's
// printable corner plus the offsets; the sheet here is the printable area
// itself, so its rectangles are moved back by the offsets when drawn (see
// PageRendering). The placement keeps the offsets, as the page shows them.
pageframework::EdgeRect span(const PageFrame& frame, std::int64_t top, std::int64_t bottom) {
    return {layoutDots(std::int64_t{frame.offsetX} + frame.marginDots.Left), layoutDots(top),
            layoutDots(std::int64_t{frame.offsetX} + frame.width - frame.marginDots.Right), layoutDots(bottom)};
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
    frame.marginDots.Left = layoutDots(TWPPage::MillimetresToDots(page.MarginsMm.Left, frame.dpiX));
    frame.marginDots.Right = layoutDots(TWPPage::MillimetresToDots(page.MarginsMm.Right, frame.dpiX));
    frame.marginDots.Top = layoutDots(TWPPage::MillimetresToDots(page.MarginsMm.Top, frame.dpiY));
    frame.marginDots.Bottom = layoutDots(TWPPage::MillimetresToDots(page.MarginsMm.Bottom, frame.dpiY));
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
    const std::int64_t headerHeight = PercentOf(u, page.AltezzaIntestazione);
    const std::int64_t footerHeight = PercentOf(u, page.Altezzapiepagina);
    placement.headerShown = page.Header().enabled();
    placement.footerShown = page.Footer().enabled();

    const std::int64_t top = std::int64_t{frame.offsetY} + m.Top;
    if (placement.headerShown)
        placement.header = span(frame, top, top + headerHeight);
    const std::int64_t mainTop = top + (placement.headerShown ? headerHeight : 0);
    // With a footer: main top + H - footer - header - mT - mB, which is the
    // bottom margin less the footer's height.
    const std::int64_t mainBottom =
        placement.footerShown
            ? mainTop + frame.height - footerHeight - (placement.headerShown ? headerHeight : 0) - m.Top - m.Bottom
            : std::int64_t{frame.offsetY} + frame.height - m.Bottom;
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

    const std::int64_t top = std::int64_t{frame.offsetY} + m.Top;
    if (placement.headerShown)
        placement.header = span(frame, top, top + PercentOf(frame.height, page.AltezzaIntestazione));
    placement.main = span(frame, top, std::int64_t{frame.offsetY} + frame.height - m.Bottom);
    if (placement.footerShown) {
        const std::int64_t footerTop =
            state.footerOnBottom || !lastPage
                ? std::int64_t{frame.offsetY} + frame.height - m.Bottom - PercentOf(u, page.Altezzapiepagina)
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
}

} // namespace kvx::documents
