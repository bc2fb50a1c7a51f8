/*
 * Checks page geometry in dots. PrinterForPage turns a portrait printer profile to the page's
 * orientation, and FrameOf derives the printable offsets, size and margins from it. PlaceGraphPage
 * or PlaceReportPage then split the area inside the margins into header, main and footer
 * rectangles, which ApplyPlacement writes onto the page's elements. PercentOf is the rounding
 * percentage that those heights rely on.
 */
#include "documents/PageLayout.h"

#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kvx::documents {
namespace {

using pageframework::EdgeRect;

// A sheet of 2100 x 2970 dots at 254 dots per inch, so that one millimetre is
// ten dots; printable area inset by the given offsets on each side.
pageframework::PrinterProfile sheet254(std::int32_t insetX = 0, std::int32_t insetY = 0) {
    pageframework::PrinterProfile printer;
    printer.name = "test";
    // At 254 dots per inch a millimetre, 1/25.4 inch, is exactly 10 dots.
    printer.portraitDpiX = 254;
    printer.portraitDpiY = 254;
    printer.portraitWidthDots = 2100;
    printer.portraitHeightDots = 2970;
    // The inset is taken off both sides, so the printable width is 2100 minus twice insetX.
    printer.portraitPrintable = {insetX, insetY, 2100 - insetX, 2970 - insetY};
    return printer;
}

TEST(PageFrame, MarginsGoToDotsAtEachAxisResolutionAndLandscapeSwapsTheSheet) {
    TWPPage page;
    page.MarginsMm = {15, 12, 10, 8};
    pageframework::PrinterProfile printer = sheet254(30, 40);
    printer.portraitDpiY = 127;  // half the vertical resolution
    // In portrait the width is 2100 - 2*30 = 2040 and the height 2970 - 2*40 = 2890. The margins,
    // in left, top, right, bottom order, convert at 10 dots/mm across and 5 down, so 15, 12, 10, 8
    // mm give 150, 60, 100, 40.
    const PageFrame portrait = FrameOf(page, PrinterForPage(page, printer));
    EXPECT_EQ(portrait.offsetX, 30);
    EXPECT_EQ(portrait.offsetY, 40);
    EXPECT_EQ(portrait.width, 2040);
    EXPECT_EQ(portrait.height, 2890);
    EXPECT_EQ(portrait.marginDots, (PageMargins{150, 60, 100, 40}));

    page.printerorientation = TPrinterOrientation::poLandscape;
    const pageframework::PrinterProfile turned = PrinterForPage(page, printer);
    EXPECT_TRUE(turned.landscape());
    const PageFrame landscape = FrameOf(page, turned);
    // Turned, the printable width and height trade places: 2890 by 2040.
    EXPECT_EQ(landscape.width, 2890);
    EXPECT_EQ(landscape.height, 2040);
    // The axes swap their resolutions with the sheet.
    EXPECT_EQ(landscape.marginDots, (PageMargins{75, 120, 50, 80}));
}

TEST(PercentOf, RoundsToNearestWithoutOverflow) {
    // The result is value times percent over 100, rounded to nearest with halves going away from
    // zero.
    EXPECT_EQ(PercentOf(2770, 10), 277);
    EXPECT_EQ(PercentOf(2775, 10), 278);  // 277.5 rounds up
    EXPECT_EQ(PercentOf(-2775, 10), -278);
    // 2e9 times 150 does not fit in 32 bits, and the true result, 3e9, exceeds INT32_MAX, so the
    // result saturates.
    EXPECT_EQ(PercentOf(2000000000, 150), INT32_MAX);
    EXPECT_EQ(PercentOf(0, 80), 0);
}

TEST(GraphPagePlacement, StacksHeaderMainAndFooterBetweenTheMargins) {
    // Default margins of 10 mm are 100 dots; U = 2970 - 200 = 2770, 10 % = 277.
    struct Case {
        const char* name;
        bool header;
        bool footer;
        EdgeRect expectedHeader;
        EdgeRect expectedMain;
        EdgeRect expectedFooter;
    };
    // Header and footer each take 277 dots of the usable height: the header runs from 100 to 377
    // and the footer from 2870 - 277 = 2593 to 2870. When one is missing, main reaches the margin
    // on that side. Left and right are 100 and 2100 - 100.
    const Case cases[] = {
        {"both", true, true, {100, 100, 2000, 377}, {100, 377, 2000, 2593}, {100, 2593, 2000, 2870}},
        {"header only", true, false, {100, 100, 2000, 377}, {100, 377, 2000, 2870}, {}},
        {"footer only", false, true, {}, {100, 100, 2000, 2593}, {100, 2593, 2000, 2870}},
        {"neither", false, false, {}, {100, 100, 2000, 2870}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPPage page;
        page.SetKind(TPAGEKIND::PK_GRAPHIC);
        page.Header().setEnabled(c.header);
        page.Footer().setEnabled(c.footer);
        const PagePlacement placement = PlaceGraphPage(page, FrameOf(page, sheet254()));
        EXPECT_EQ(placement.headerShown, c.header);
        EXPECT_EQ(placement.footerShown, c.footer);
        if (c.header) {
            EXPECT_EQ(placement.header, c.expectedHeader);
        }
        EXPECT_EQ(placement.main, c.expectedMain);
        if (c.footer) {
            EXPECT_EQ(placement.footer, c.expectedFooter);
        }

        ApplyPlacement(page, placement);
        // ApplyPlacement gives the main element the main rectangle as its PageRect.
        EXPECT_EQ(page.MainElement()->PageRect, c.expectedMain);
    }
}

TEST(GraphPagePlacement, KeepsThePrintableOffsetsInThePageRectangles) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.AltezzaIntestazione = 12;
    page.Altezzapiepagina = 7;
    // X0 30, Y0 40, W 2040, H 2890; U = 2690, 12 % = 323 (322.8), 7 % = 188 (188.3).
    const PagePlacement placement = PlaceGraphPage(page, FrameOf(page, sheet254(30, 40)));
    // Edges: left 30 + 100 = 130, top 40 + 100 = 140, right 30 + 2040 - 100 = 1970, bottom 40 +
    // 2890 - 100 = 2830. The header bottom is 140 + 323 = 463 and the footer top 2830 - 188 =
    // 2642.
    EXPECT_EQ(placement.header, (EdgeRect{130, 140, 1970, 463}));
    EXPECT_EQ(placement.main, (EdgeRect{130, 463, 1970, 2642}));
    EXPECT_EQ(placement.footer, (EdgeRect{130, 2642, 1970, 2830}));
}

TEST(ReportPagePlacement, ShowsHeaderFirstAndFooterLastUnlessRepeated) {
    // Header and footer heights are 10 % of H = 297 on a report page.
    struct Case {
        const char* name;
        int reportPage;
        bool repeatHeader;
        bool repeatFooter;
        bool footerOnBottom;
        bool headerShown;
        bool footerShown;
        std::int32_t footerTop;
    };
    // Without repetition the header shows only on page 0 and the footer only on the last page,
    // here page 2 of 3. footerTop 500 is counted from the top margin, giving 600, unless
    // footerOnBottom places the footer from the bottom instead.
    const Case cases[] = {
        {"first of three", 0, false, false, false, true, false, 0},
        {"middle", 1, false, false, false, false, false, 0},
        {"last follows the table", 2, false, false, false, false, true, 100 + 500},
        {"last on the bottom", 2, false, false, true, false, true, 2870 - 277},
        {"middle repeated", 1, true, true, false, true, true, 2870 - 277},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPPage page;
        page.SetKind(TPAGEKIND::PK_REPORT);
        ReportPageState state;
        state.reportPage = c.reportPage;
        state.reportPageCount = 3;
        state.footerTop = 500;
        state.repeatHeader = c.repeatHeader;
        state.repeatFooter = c.repeatFooter;
        state.footerOnBottom = c.footerOnBottom;
        const PagePlacement placement = PlaceReportPage(page, FrameOf(page, sheet254()), state);
        // On a report page the main rectangle always covers the whole area inside the margins,
        // whatever else is shown.
        EXPECT_EQ(placement.main, (EdgeRect{100, 100, 2000, 2870}));
        EXPECT_EQ(placement.headerShown, c.headerShown);
        if (c.headerShown) {
            EXPECT_EQ(placement.header, (EdgeRect{100, 100, 2000, 397}));
        }
        EXPECT_EQ(placement.footerShown, c.footerShown);
        if (c.footerShown) {
            EXPECT_EQ(placement.footer, (EdgeRect{100, c.footerTop, 2000, c.footerTop + 297}));
        }
    }
}

TEST(ReportPagePlacement, DisabledHeaderAndFooterAreNeverShown) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_REPORT);
    page.Header().setEnabled(false);
    page.Footer().setEnabled(false);
    ReportPageState state;
    // Disabled elements stay hidden even with both repeat flags set.
    state.repeatHeader = true;
    state.repeatFooter = true;
    const PagePlacement placement = PlaceReportPage(page, FrameOf(page, sheet254()), state);
    EXPECT_FALSE(placement.headerShown);
    EXPECT_FALSE(placement.footerShown);
}

TEST(PagePlacement, ExtremeMarginsAndHeightsFromADamagedPagePlaceWithoutOverflow) {
    // Margins and heights at the ends of their range: every edge stays
    // within 2^24 dots of the sheet, and applying the placement to the
    // page's elements measures them without overflow.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const std::int32_t margin : {kMin, -1, kMax}) {
        for (const std::int32_t percent : {kMin, -300, kMax}) {
            SCOPED_TRACE(::testing::Message() << margin << " mm, " << percent << " %");
            for (const TPAGEKIND kind : {TPAGEKIND::PK_GRAPHIC, TPAGEKIND::PK_REPORT}) {
                TWPPage page;
                page.SetKind(kind);
                page.MarginsMm = {margin, margin, margin, margin};
                page.AltezzaIntestazione = percent;
                page.Altezzapiepagina = percent;
                const PageFrame frame = FrameOf(page, sheet254());
                ReportPageState state;
                // footerTop is also at its largest, so a footer placed after the table starts from
                // an extreme.
                state.footerTop = kMax;
                const PagePlacement placement =
                    kind == TPAGEKIND::PK_GRAPHIC ? PlaceGraphPage(page, frame) : PlaceReportPage(page, frame, state);
                for (const EdgeRect& r : {placement.header, placement.main, placement.footer}) {
                    for (const std::int32_t edge : {r.left, r.top, r.right, r.bottom}) {
                        EXPECT_LE(edge, (1 << 24) + 3000);
                        EXPECT_GE(edge, -(1 << 24) - 3000);
                    }
                }
                // Applying writes the extreme rectangles into the elements, which the two GetPos
                // calls then measure.
                ApplyPlacement(page, placement);
                (void)page.Footer().GetPos(pageframework::kPosHeight);
                (void)page.Header().GetPos(pageframework::kPosWidth);
            }
        }
    }
}

} // namespace
} // namespace kvx::documents
