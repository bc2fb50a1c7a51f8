#include "output/FontMapping.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace kvx::render {
namespace {

using pageframework::Font;

class QtTextMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureGuiApplication()); }

    // A font whose em is 2048 dots at 2048 dpi, so that widths come out in
    // the font units of the faces (2048 to the em).
    static Font fontUnits(const char* family, std::uint8_t style = 0) {
        Font font;
        font.family = family;
        font.sizePoints = 72;
        font.style = style;
        return font;
    }

    QtTextMetrics metrics;
};

TEST_F(QtTextMetricsTest, WindowsFamiliesMeasureLikeTheirMetricCompatibleFaces) {
    // Advance widths in font units of the classic faces, which the installed
    // metric-compatible faces share.
    struct Case {
        const char* family;
        const char* text;
        std::int32_t width;
    };
    const Case cases[] = {
        {"Arial", "H", 1479},
        {"Arial", "a", 1139},
        {"Arial", " ", 569},
        {"Arial", "0123456789", 11390},
        {"Arial", "\x80", 1139},            // the euro sign, from Windows-1252
        {"Orvane", "a", 1139},              // the program's default font is a sans face
        {"no such family", "a", 1139},      // so is any unknown family
        {"ARIAL", "a", 1139},               // letter case is ignored
        {"Times New Roman", "a", 909},
        {"Times New Roman", "H", 1479},
        {"Courier New", "a", 1229},
        {"Courier New", "iiii", 4 * 1229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " \"" + c.text + "\"");
        EXPECT_NEAR(metrics.textWidth(fontUnits(c.family), c.text, 2048), c.width, 1);
    }
    EXPECT_GT(metrics.textWidth(fontUnits("Arial", pageframework::kBold), "r", 2048),
              metrics.textWidth(fontUnits("Arial"), "r", 2048));
}

TEST_F(QtTextMetricsTest, HeightIsTheFullCellAtTheRequestedResolution) {
    // Arial's cell: ascent 1854 and descent 434 font units.
    EXPECT_NEAR(metrics.ascent(fontUnits("Arial"), 2048), 1854, 2);
    EXPECT_NEAR(metrics.textHeight(fontUnits("Arial"), 2048), 1854 + 434, 2);

    // 8 points at 600 dpi: an em of 67 dots; the cell is 2288/2048 of it.
    Font small;
    const std::int32_t at600 = metrics.textHeight(small, 600);
    const std::int32_t at300 = metrics.textHeight(small, 300);
    EXPECT_NEAR(at600, 75, 1);
    EXPECT_NEAR(at600, 2 * at300, 2);
    // Widths follow the em, which is whole dots (67 at 600 dpi, 33 at 300).
    EXPECT_NEAR(metrics.textWidth(small, "Pressione", 600) / 67.0, metrics.textWidth(small, "Pressione", 300) / 33.0,
                0.05);
}

TEST_F(QtTextMetricsTest, WidthsAddUpWithoutKerningOrLigatures) {
    const Font font = fontUnits("Arial");
    // "AV" kerns and "fi" ligates in the faces; the classic canvas does neither.
    EXPECT_EQ(metrics.textWidth(font, "AV", 2048), metrics.textWidth(font, "A", 2048) + metrics.textWidth(font, "V", 2048));
    EXPECT_EQ(metrics.textWidth(font, "fi", 2048), metrics.textWidth(font, "f", 2048) + metrics.textWidth(font, "i", 2048));
    EXPECT_EQ(metrics.textWidth(font, "", 2048), 0);
}

TEST_F(QtTextMetricsTest, HugeAndTinyFontsStayFiniteAndProportional) {
    Font huge = fontUnits("Arial");
    huge.sizePoints = 1e6;  // far beyond what a font engine draws directly
    const std::int32_t width = metrics.textWidth(huge, "H", 600);
    EXPECT_GT(width, 0);
    EXPECT_NEAR(static_cast<double>(width) / pageframework::emHeightDots(huge, 600), 1479.0 / 2048, 0.01);
    EXPECT_GT(metrics.textHeight(huge, 600), 0);

    Font tiny = fontUnits("Arial");
    tiny.sizePoints = -3;
    EXPECT_GE(metrics.textHeight(tiny, 600), 1);
    EXPECT_GE(metrics.textWidth(tiny, "H", 600), 0);
}

TEST(FontMapping, OneTableMapsFamiliesToInstalledAndPortableFaces) {
    struct Case {
        const char* family;
        const char* installed;
        const char* portable;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", "Arial"},
        {"Orvane", "Liberation Sans", "Arial"},
        {"times new roman", "Liberation Serif", "Times New Roman"},
        {"Courier New", "Liberation Mono", "Courier New"},
        {"Unknown Face 12", "Liberation Sans", "Unknown Face 12"},
    };
    ASSERT_TRUE(ensureGuiApplication());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(QtTextMetrics::installedFace(c.family).toStdString(), c.installed);
        EXPECT_EQ(output::portableFaceName(c.family), c.portable);
        // The face really is installed: Qt does not fall back to another one.
        const QFontInfo info(QtTextMetrics::qtFont(Font{c.family}, 40));
        EXPECT_EQ(info.family().toStdString(), c.installed);
    }
}

} // namespace
} // namespace kvx::render
