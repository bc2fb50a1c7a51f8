/*
 * Turns a printer's portrait geometry into the oriented rectangle pages are laid out in, checks a
 * profile for usable values, and converts between millimetres and device dots. Geometry is stored
 * once for portrait; orientation is a field changed through oriented(), and printableRect
 * recomputes the landscape area on each call.
 */
#include "pageframework/PrinterProfile.h"

#include <cmath>
#include <utility>

namespace kvx::pageframework {

namespace {

// Upper bounds used by valid() and by the clamp in millimetresToDots.
constexpr std::int32_t kMaxDpi = 100000;
constexpr std::int32_t kMaxSheetDots = 10000000;

} // namespace

DotRect PrinterProfile::printableRect() const {
    if (!landscape())
        return portraitPrintable;
    const DotRect& p = portraitPrintable;
    // Quarter turn: a 100 x 200 portrait sheet with printable {10, 20, 90, 190} gives landscape
    // {200 - 190, 10, 200 - 20, 90} = {10, 10, 180, 90}.
    return {portraitHeightDots - p.bottom, p.left, portraitHeightDots - p.top, p.right};
}

PrinterProfile PrinterProfile::oriented(SheetOrientation newOrientation) const {
    PrinterProfile copy = *this;
    copy.orientation = newOrientation;
    return copy;
}

bool PrinterProfile::valid() const {
    const DotRect& p = portraitPrintable;
    return portraitDpiX > 0 && portraitDpiX <= kMaxDpi && portraitDpiY > 0 && portraitDpiY <= kMaxDpi &&
           portraitWidthDots > 0 && portraitWidthDots <= kMaxSheetDots && portraitHeightDots > 0 &&
           portraitHeightDots <= kMaxSheetDots && p.left >= 0 && p.top >= 0 && p.left < p.right &&
           p.top < p.bottom && p.right <= portraitWidthDots && p.bottom <= portraitHeightDots;
}

std::int32_t millimetresToDots(double millimetres, std::int32_t dpi) {
    const double dots = millimetres * dpi / 25.4;
    // NaN and infinite results become 0.
    if (!std::isfinite(dots))
        return 0;
    // Clamping before lround keeps the rounded value inside the 32-bit range.
    if (dots > kMaxSheetDots)
        return kMaxSheetDots;
    if (dots < -kMaxSheetDots)
        return -kMaxSheetDots;
    return static_cast<std::int32_t>(std::lround(dots));
}

double dotsToMillimetres(std::int32_t dots, std::int32_t dpi) {
    // A non-positive resolution yields 0 rather than dividing by it.
    return dpi > 0 ? dots * 25.4 / dpi : 0.0;
}

PrinterProfile profileFromMillimetres(std::string name, double widthMm, double heightMm, std::int32_t dpiX,
                                      std::int32_t dpiY, double marginMm) {
    PrinterProfile profile;
    profile.name = std::move(name);
    profile.portraitDpiX = dpiX;
    profile.portraitDpiY = dpiY;
    profile.portraitWidthDots = millimetresToDots(widthMm, dpiX);
    profile.portraitHeightDots = millimetresToDots(heightMm, dpiY);
    const std::int32_t marginX = millimetresToDots(marginMm, dpiX);
    const std::int32_t marginY = millimetresToDots(marginMm, dpiY);
    // Subtracting the margin from the sheet size keeps right and bottom exclusive; A4 width at 600
    // dpi is 210 * 600 / 25.4 = 4960.6, so 4961 dots.
    profile.portraitPrintable = {marginX, marginY, profile.portraitWidthDots - marginX,
                                 profile.portraitHeightDots - marginY};
    return profile;
}

PrinterProfile builtInPdfProfile() {
    // Margin left at 0, so the printable area is the whole sheet.
    return profileFromMillimetres(kBuiltInPdfPrinterName, 210, 297, 600, 600);
}

} // namespace kvx::pageframework
