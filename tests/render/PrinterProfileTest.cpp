/*
 * Checks printer profiles and the printer catalog. It covers the built-in PDF sheet and how
 * turning a profile to landscape swaps resolution and size and carries the margins round the
 * sheet. It also covers which geometries valid() rejects and how millimetres round or are capped
 * in dots. For the catalog it checks that PDF comes first, that an unknown name is an error, and
 * that each listed name gives a valid profile.
 */
#include "pageframework/PrinterProfile.h"
#include "render/PrinterCatalog.h"

#include <gtest/gtest.h>

namespace kvx::render {
namespace {

using pageframework::DotRect;
using pageframework::PrinterProfile;
using pageframework::SheetOrientation;

TEST(PrinterProfile, BuiltInPdfIsA4At600DpiWithTheWholeSheetPrintable) {
    const PrinterProfile pdf = pageframework::builtInPdfProfile();
    EXPECT_EQ(pdf.name, "PDF");
    EXPECT_EQ(pdf.dpiX(), 600);
    EXPECT_EQ(pdf.dpiY(), 600);
    EXPECT_EQ(pdf.physicalWidthDots(), 4961);   // 210 mm
    EXPECT_EQ(pdf.physicalHeightDots(), 7016);  // 297 mm
    EXPECT_EQ(pdf.printableRect(), (DotRect{0, 0, 4961, 7016}));
    EXPECT_FALSE(pdf.landscape());
    EXPECT_TRUE(pdf.valid());
}

TEST(PrinterProfile, LandscapeSwapsTheAxesAndTurnsTheMargins) {
    // Portrait 1000 x 2000 dots at 300 x 600 dpi; margins left 10, top 20, right 30, bottom 40.
    PrinterProfile printer;
    printer.portraitDpiX = 300;
    printer.portraitDpiY = 600;
    printer.portraitWidthDots = 1000;
    printer.portraitHeightDots = 2000;
    // The rect holds edges, not sizes, so the margins are left 10, top 20, right 1000 − 970 = 30
    // and bottom 2000 − 1960 = 40.
    printer.portraitPrintable = {10, 20, 970, 1960};
    ASSERT_TRUE(printer.valid());

    const PrinterProfile turned = printer.oriented(SheetOrientation::Landscape);
    EXPECT_EQ(turned.dpiX(), 600);
    EXPECT_EQ(turned.dpiY(), 300);
    EXPECT_EQ(turned.physicalWidthDots(), 2000);
    EXPECT_EQ(turned.physicalHeightDots(), 1000);
    // The portrait bottom margin becomes the left one, the portrait left margin the top one.
    EXPECT_EQ(turned.printableRect(), (DotRect{40, 10, 1980, 970}));
    EXPECT_EQ(turned.offsetXDots(), 40);
    EXPECT_EQ(turned.offsetYDots(), 10);
    // The right edge 2000 − 20 = 1980 comes from the portrait top margin, and the bottom 1000 − 30
    // = 970 from the portrait right margin. That leaves 1980 − 40 = 1940 by 970 − 10 = 960
    // printable dots.
    EXPECT_EQ(turned.printableWidthDots(), 1940);
    EXPECT_EQ(turned.printableHeightDots(), 960);
    // Turning back to portrait gives a profile equal to the original, so the portrait fields
    // survive the round trip.
    EXPECT_EQ(turned.oriented(SheetOrientation::Portrait), printer);
}

TEST(PrinterProfile, InvalidGeometryIsRecognised) {
    struct Case {
        const char* name;
        void (*spoil)(PrinterProfile&);
    };
    // Each case spoils one field of an otherwise valid profile, so a failure names the single rule
    // valid() let through.
    const Case cases[] = {
        {"zero dpi", [](PrinterProfile& p) { p.portraitDpiX = 0; }},
        {"negative height", [](PrinterProfile& p) { p.portraitHeightDots = -5; }},
        {"printable past the sheet", [](PrinterProfile& p) { p.portraitPrintable.right = p.portraitWidthDots + 1; }},
        {"empty printable area", [](PrinterProfile& p) { p.portraitPrintable.bottom = p.portraitPrintable.top; }},
        {"negative offset", [](PrinterProfile& p) { p.portraitPrintable.left = -1; }},
        {"absurd size", [](PrinterProfile& p) { p.portraitWidthDots = 2000000000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterProfile printer = pageframework::builtInPdfProfile();
        c.spoil(printer);
        EXPECT_FALSE(printer.valid());
    }
}

TEST(PrinterProfile, MillimetresConvertToTheNearestDot) {
    // 25.4 mm is exactly one inch, hence 360 dots. 10 mm at 600 dpi rounds down to 236, and a huge
    // length is capped at 10,000,000 dots.
    EXPECT_EQ(pageframework::millimetresToDots(25.4, 360), 360);
    EXPECT_EQ(pageframework::millimetresToDots(10, 600), 236);  // 236.22
    EXPECT_EQ(pageframework::millimetresToDots(1e300, 600), 10000000);
    EXPECT_DOUBLE_EQ(pageframework::dotsToMillimetres(600, 600), 25.4);
    // 215.9 × 279.4 mm is 8.5 × 11 inches, or 3060 × 3960 dots at 360 dpi. The 5 mm margin is
    // 70.87 dots, rounded to 71, so the printable rect ends at 3060 − 71 = 2989 and 3960 − 71 =
    // 3889.
    const PrinterProfile letter = pageframework::profileFromMillimetres("Letter", 215.9, 279.4, 360, 360, 5);
    EXPECT_EQ(letter.physicalWidthDots(), 3060);
    EXPECT_EQ(letter.physicalHeightDots(), 3960);
    EXPECT_EQ(letter.printableRect(), (DotRect{71, 71, 2989, 3889}));
}

TEST(PrinterCatalog, TheBuiltInPdfPrinterAlwaysComesFirstAndUnknownNamesAreErrors) {
    const std::vector<std::string> names = printerNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "PDF");
    EXPECT_FALSE(defaultPrinterName().empty());

    const auto pdf = findPrinter("PDF");
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(*pdf, pageframework::builtInPdfProfile());

    // A name no queue carries gives an error result, whose message mentions the unknown printer,
    // instead of a profile.
    const auto unknown = findPrinter("no such printer \xE8");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().message.find("unknown printer"), std::string::npos);

    // Every queue the system lists gives a usable profile.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto profile = findPrinter(name);
        ASSERT_TRUE(profile.ok());
        EXPECT_TRUE(profile->valid());
    }
}

} // namespace
} // namespace kvx::render
