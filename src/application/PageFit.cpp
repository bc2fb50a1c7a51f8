/*
 * Converts between a page's printer dots and screen pixels at a zoom, and picks zooms for the
 * toolbar steps, the zoom list and the fit commands. Every conversion scales by the
 * printer-to-screen resolution ratio with a single rounding in mulDivRounded. When either
 * resolution is not positive it falls back to scaling by the zoom alone. The fit functions first
 * turn the printer to the page's orientation with PrinterForPage, then solve the size formula for
 * the zoom. FitPage compares the page's on-screen shape with the client area's to choose between
 * fitting width and fitting height.
 */
#include "application/PageFit.h"

#include "documents/PageLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kvx::application {

namespace {

// value * numerator / denominator rounded to nearest; 0 for a zero denominator.
std::int64_t mulDivRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0)
        return 0;
    // Computed in double, so the product of value and numerator cannot overflow 64 bits; llround
    // rounds halves away from zero.
    return static_cast<std::int64_t>(
        std::llround(static_cast<double>(value) * static_cast<double>(numerator) / static_cast<double>(denominator)));
}

std::uint32_t asZoom(std::int64_t zoom) {
    // A page is never shown below 1 % nor above what 32 bits of pixels hold.
    if (zoom < 1)
        return 1;
    if (zoom > 100000)
        return 100000;
    return static_cast<std::uint32_t>(zoom);
}

// The zoom that fits a sheet side of physicalDots into the room a client
// side leaves beside its scroll bar, less 2 pixels of border:
// room x 100 x (printer dpi / screen dpi) / physical size.
std::uint32_t fitZoom(std::int64_t roomPixels, std::int32_t printerDpi, std::int32_t screenDpi,
                      std::int32_t physicalDots) {
    // Example: room 802 pixels, printer 600 dpi, screen 96 dpi, sheet 4800 dots gives 800 × 100 ×
    // 600 / (96 × 4800) = 104.17, so 104. A zero screen dpi or sheet size makes the denominator 0,
    // and asZoom turns that 0 into 1.
    return asZoom(mulDivRounded((roomPixels - 2) * 100 * printerDpi, 1,
                                static_cast<std::int64_t>(screenDpi) * physicalDots));
}

} // namespace

std::uint32_t ZoomStepIn(std::uint32_t zoomPercent) {
    // From 191 up the zoom goes straight to 200, as does 190 plus 10. A zoom above 200, such as
    // one from a fit, also comes back to 200.
    return zoomPercent > 190 ? 200 : zoomPercent + 10;
}

std::uint32_t ZoomStepOut(std::uint32_t zoomPercent) {
    // 35 gives 25 and 36 gives 26, so the result never falls below 25. Handling small values first
    // keeps the unsigned subtraction from wrapping.
    return zoomPercent < 36 ? 25 : zoomPercent - 10;
}

std::uint32_t ZoomOfListItem(int item) {
    // The item is checked against the array's size, so an item outside the list gives 0 instead of
    // reading past its end.
    if (item < 0 || item >= static_cast<int>(std::size(kZoomListSteps)))
        return 0;
    return kZoomListSteps[item];
}

pageframework::DotPoint ScreenToPage(std::int32_t pixelX, std::int32_t pixelY, std::uint32_t zoomPercent,
                                     const pageframework::PrinterProfile& printer, std::int32_t screenDpi) {
    // A zero zoom is read as 100 %, which keeps the divisor below non-zero.
    const std::int64_t zoom = zoomPercent == 0 ? 100 : zoomPercent;
    const auto side = [&](std::int32_t pixels, std::int32_t printerDpi) {
        if (printerDpi <= 0 || screenDpi <= 0)
            return static_cast<std::int32_t>(mulDivRounded(pixels, 100, zoom));
        return static_cast<std::int32_t>(
            mulDivRounded(static_cast<std::int64_t>(pixels) * 100, printerDpi, zoom * screenDpi));
    };
    // Each direction uses the printer's own resolution, so a printer with unequal horizontal and
    // vertical dpi is mapped per axis.
    return {side(pixelX, printer.dpiX()), side(pixelY, printer.dpiY())};
}

int ZoomListItemOf(std::uint32_t zoomPercent) {
    const auto* step = std::find(std::begin(kZoomListSteps), std::end(kZoomListSteps), zoomPercent);
    // A zoom such as 104 after a fit matches no step and gives -1.
    return step == std::end(kZoomListSteps) ? -1 : static_cast<int>(step - std::begin(kZoomListSteps));
}

ScreenSize PageSizeOnScreen(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                            const Viewport& viewport) {
    const pageframework::PrinterProfile oriented = documents::PrinterForPage(page, printer);
    // Width = physical width x zoom / (printer dpi / screen dpi) / 100.
    const auto side = [&](std::int32_t dots, std::int32_t printerDpi, std::int32_t screenDpi) {
        if (printerDpi <= 0 || screenDpi <= 0)
            return static_cast<std::int32_t>(mulDivRounded(dots, page.ZoomPercent, 100));
        return static_cast<std::int32_t>(
            mulDivRounded(static_cast<std::int64_t>(dots) * page.ZoomPercent, screenDpi,
                          static_cast<std::int64_t>(printerDpi) * 100));
    };
    return {side(oriented.physicalWidthDots(), oriented.dpiX(), viewport.screenDpiX),
            side(oriented.physicalHeightDots(), oriented.dpiY(), viewport.screenDpiY)};
}

std::int32_t PageLeftOnScreen(std::int32_t pageWidth, std::int32_t clientWidth) {
    // Integer halving: a 768-pixel page in a 1000-pixel client starts at 116.
    return pageWidth < clientWidth ? (clientWidth - pageWidth) / 2 : 0;
}

std::uint32_t FitWidth(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                       const Viewport& viewport) {
    const pageframework::PrinterProfile oriented = documents::PrinterForPage(page, printer);
    // The vertical scroll bar takes its width from the horizontal room, and the horizontal bar
    // takes its height from the vertical room in FitHeight.
    return fitZoom(viewport.clientWidth - viewport.verticalScrollBarWidth, oriented.dpiX(), viewport.screenDpiX,
                   oriented.physicalWidthDots());
}

std::uint32_t FitHeight(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                        const Viewport& viewport) {
    const pageframework::PrinterProfile oriented = documents::PrinterForPage(page, printer);
    return fitZoom(viewport.clientHeight - viewport.horizontalScrollBarHeight, oriented.dpiY(), viewport.screenDpiY,
                   oriented.physicalHeightDots());
}

std::uint32_t FitPage(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                      const Viewport& viewport) {
    const ScreenSize size = PageSizeOnScreen(page, printer, viewport);
    if (size.height <= 0 || viewport.clientHeight <= 0)
        return page.ZoomPercent;
    // A page wider in shape than the client is limited by width. A 768 × 994 page (0.77) in a 1000
    // × 600 client (1.67) is not, so its height is fitted.
    const double pageShape = static_cast<double>(size.width) / size.height;
    const double clientShape = static_cast<double>(viewport.clientWidth) / viewport.clientHeight;
    return pageShape > clientShape ? FitWidth(page, printer, viewport) : FitHeight(page, printer, viewport);
}

} // namespace kvx::application
