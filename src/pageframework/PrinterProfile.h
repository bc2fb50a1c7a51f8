#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <string>

namespace kvx::pageframework {

// Resolution assumed when a printer cannot be asked, in dots per inch.
inline constexpr std::int32_t kFallbackPrinterDpi = 360;
// The name of the built-in profile that always exists.
inline constexpr const char* kBuiltInPdfPrinterName = "PDF";

enum class SheetOrientation : std::uint8_t { Portrait = 0, Landscape = 1 };

// A printer as pages are laid out for it: its resolution and its sheet in its
// own device dots, with the printable area inside the sheet. The geometry is
// held as the printer reports it for portrait sheets; the accessors answer for
// the current orientation. Landscape swaps the axes the way the classic
// printer drivers turn the picture (a quarter turn counter-clockwise onto the
// paper): the landscape left margin is the portrait bottom margin and the
// landscape top margin the portrait left margin.
struct PrinterProfile {
    std::string name;
    std::int32_t portraitDpiX = kFallbackPrinterDpi;
    std::int32_t portraitDpiY = kFallbackPrinterDpi;
    std::int32_t portraitWidthDots = 0;
    std::int32_t portraitHeightDots = 0;
    // The printable area in portrait sheet dots; right and bottom exclusive.
    DotRect portraitPrintable;
    SheetOrientation orientation = SheetOrientation::Portrait;

    bool landscape() const { return orientation == SheetOrientation::Landscape; }
    std::int32_t dpiX() const { return landscape() ? portraitDpiY : portraitDpiX; }
    std::int32_t dpiY() const { return landscape() ? portraitDpiX : portraitDpiY; }
    std::int32_t physicalWidthDots() const { return landscape() ? portraitHeightDots : portraitWidthDots; }
    std::int32_t physicalHeightDots() const { return landscape() ? portraitWidthDots : portraitHeightDots; }
    // The printable area in dots of the sheet as oriented.
    DotRect printableRect() const;
    std::int32_t offsetXDots() const { return printableRect().left; }
    std::int32_t offsetYDots() const { return printableRect().top; }
    std::int32_t printableWidthDots() const { return printableRect().width(); }
    std::int32_t printableHeightDots() const { return printableRect().height(); }

    // The same printer with another orientation.
    PrinterProfile oriented(SheetOrientation newOrientation) const;
    // Positive resolutions and sizes within sane bounds, a non-empty printable
    // area inside the sheet.
    bool valid() const;

    bool operator==(const PrinterProfile&) const = default;
};

// Millimetres to dots at the resolution, rounded to the nearest dot.
std::int32_t millimetresToDots(double millimetres, std::int32_t dpi);
// Dots to millimetres at the resolution.
double dotsToMillimetres(std::int32_t dots, std::int32_t dpi);

// A profile for a sheet given in millimetres (portrait width and height) with
// equal margins on the four sides, in millimetres.
PrinterProfile profileFromMillimetres(std::string name, double widthMm, double heightMm, std::int32_t dpiX,
                                      std::int32_t dpiY, double marginMm = 0);

// The printer that always exists: "PDF", A4 (210 x 297 mm) at 600 dots per
// inch, the whole sheet printable, portrait.
PrinterProfile builtInPdfProfile();

} // namespace kvx::pageframework
