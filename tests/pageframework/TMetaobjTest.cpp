/*
 * Checks the page-positioned control. GetPos reads edges and sizes from PageRect, and SetPos
 * converts page dots to pixels through the PageConversions given by setPage, so tests that convert
 * must call setPage first. PaintBase and UpdateBoundsFromPage reconcile pixel bounds with PageRect
 * through LastBounds and LayoutLocked. WriteObject and ReadObject round-trip the control's record.
 * FakePage scales its two axes differently, so every expected number shows which axis was used.
 */
#include "RecordBytes.h"

#include "pageframework/ObjectStream.h"
#include "pageframework/TMetaobj.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

using testing::RecordBytes;
using R = RecordBytes;

// A page at an unusual zoom: 4 dots to a pixel across, 5 down, so that a
// mix-up of the two directions shows.
class FakePage : public PageConversions {
public:
    // Integer division truncates, so 1203 dots would still give 300 pixels; the expected values
    // use multiples of 4 and 5 to stay exact.
    std::int32_t dotsToPixelsX(std::int32_t dots) const override { return dots / 4; }
    std::int32_t dotsToPixelsY(std::int32_t dots) const override { return dots / 5; }
    std::int32_t pixelsToDotsX(std::int32_t pixels) const override { return pixels * 4; }
    std::int32_t pixelsToDotsY(std::int32_t pixels) const override { return pixels * 5; }
};

TEST(TMetaobj, GetPosGivesEdgesAndSizesAndZeroForOtherKinds) {
    TMetaobj element;
    element.PageRect = {100, 200, 700, 1000};
    // Width and height are differences of edges: 700 - 100 = 600 and 1000 - 200 = 800. Kinds
    // outside the six give 0 rather than failing.
    const std::pair<int, std::int32_t> cases[] = {
        {kPosLeft, 100}, {kPosTop, 200}, {kPosRight, 700}, {kPosBottom, 1000},
        {kPosWidth, 600}, {kPosHeight, 800}, {-1, 0}, {6, 0},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(element.GetPos(kind), expected);
    }
}

TEST(TMetaobj, SetPosMovesTheControlAndRecordsEachEdgeWithItsOwnDirection) {
    FakePage page;
    TMetaobj element;
    element.setPage(&page);
    element.SetPos(kPosLeft, 400);
    element.SetPos(kPosTop, 500);
    EXPECT_EQ(element.left(), 100);
    EXPECT_EQ(element.top(), 100);
    // Left and Top alone keep the pixel size of a new control.
    EXPECT_EQ(element.width(), 20);
    EXPECT_EQ(element.height(), 20);
    element.SetPos(kPosRight, 1200);
    EXPECT_EQ(element.width(), 200);  // 1200 / 4 - 400 / 4
    // Bottom has not been set yet, so the recorded height is still 0 while left, top and width
    // already match the control.
    EXPECT_EQ(element.LastBounds, (SizeRect{100, 100, 200, 0}));
    element.SetPos(kPosBottom, 1500);
    EXPECT_EQ(element.height(), 200);  // vertical: 1500 / 5 - 500 / 5
    EXPECT_EQ(element.LastBounds, (SizeRect{100, 100, 200, 200}));
    // PageRect keeps the dot values passed to SetPos, not values rounded back from pixels.
    EXPECT_EQ(element.PageRect, (EdgeRect{400, 500, 1200, 1500}));

    // A paint finds the bounds recorded: the page rectangle stays.
    element.PaintBase();
    EXPECT_EQ(element.PageRect, (EdgeRect{400, 500, 1200, 1500}));
}

TEST(TMetaobj, PixelBoundsChangedBehindItsBackCountUntilTheLayoutIsLocked) {
    FakePage page;
    TMetaobj element;
    element.setPage(&page);
    element.SetPos(kPosLeft, 400);
    element.SetPos(kPosTop, 500);
    element.SetPos(kPosRight, 1200);
    element.SetPos(kPosBottom, 1500);

    // The pixel bounds are moved without SetPos, so they no longer match LastBounds and the paint
    // rebuilds PageRect from them. Left is 10*4 = 40, top 20*5 = 100, right (10+30)*4 = 160 and
    // bottom (20+40)*5 = 300.
    element.setBounds(10, 20, 30, 40);
    element.PaintBase();
    EXPECT_EQ(element.PageRect, (EdgeRect{40, 100, 160, 300}));
    EXPECT_FALSE(element.LayoutLocked);

    // The bounds are current, so the re-layout locks; it then follows the page.
    element.UpdateBoundsFromPage();
    EXPECT_TRUE(element.LayoutLocked);
    EXPECT_EQ(element.left(), 10);
    EXPECT_EQ(element.top(), 20);
    EXPECT_EQ(element.width(), 30);
    EXPECT_EQ(element.height(), 40);

    // Once locked, a paint still records the new pixel bounds in LastBounds but leaves PageRect
    // alone.
    element.setBounds(1, 2, 3, 4);
    element.PaintBase();
    EXPECT_EQ(element.PageRect, (EdgeRect{40, 100, 160, 300}));
    EXPECT_EQ(element.LastBounds, (SizeRect{1, 2, 3, 4}));
}

TEST(TMetaobj, ReLayoutWithStaleBoundsDoesNotLock) {
    FakePage page;
    TMetaobj element;
    element.setPage(&page);
    // Without a paint, LastBounds does not match the control, so the re-layout finds the bounds
    // stale.
    element.setBounds(8, 8, 8, 8);  // not yet recorded in LastBounds
    element.UpdateBoundsFromPage();
    EXPECT_FALSE(element.LayoutLocked);
}

TEST(TMetaobj, RectConversionsGoThroughThePage) {
    FakePage page;
    TMetaobj element;
    element.setPage(&page);
    EdgeRect rect{40, 50, 80, 100};
    // Each edge is divided by its own axis factor (40/4, 50/5, 80/4, 100/5); converting back
    // multiplies and restores the exact values.
    element.PageRectToScreen(rect);
    EXPECT_EQ(rect, (EdgeRect{10, 10, 20, 20}));
    element.ScreenRectToPage(rect);
    EXPECT_EQ(rect, (EdgeRect{40, 50, 80, 100}));
}

// Serialises one component into a fresh byte vector so that whole records can be compared with
// RecordBytes.
std::vector<std::uint8_t> write(const PersistentComponent& object) {
    base::ByteWriter out;
    WriteObject(out, object);
    return out.take();
}

TEST(TMetaobj, RecordHoldsTheControlPropertiesAndVisibleAndEnabledOnlyWhenFalse) {
    TMetaobj element;
    element.setName("Elemento");
    // A new control writes only the four integer properties, each in the smallest int form.
    // Visible and enabled are left out while they are true.
    const R shown = R().header("TMetaobj", "Elemento")
                        .name("Left").int8(0).name("Top").int8(0)
                        .name("Width").int8(20).name("Height").int8(20)
                        .end();
    EXPECT_EQ(write(element), shown.bytes());

    element.setVisible(false);
    element.setEnabled(false);
    // Each value picks its integer width by range: -5 fits int8, 300 needs int16 and 100000 needs
    // int32.
    element.setBounds(-5, 300, 100000, 20);
    const R hidden = R().header("TMetaobj", "Elemento")
                         .name("Left").int8(-5).name("Top").int16(300)
                         .name("Width").int32(100000).name("Height").int8(20)
                         .name("Visible").tag(R::False).name("enabled").tag(R::False)
                         .end();
    EXPECT_EQ(write(element), hidden.bytes());

    TMetaobj read;
    base::ByteReader in(hidden.bytes());
    ASSERT_TRUE(ReadObject(in, read).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.name(), "Elemento");
    EXPECT_FALSE(read.visible());
    EXPECT_FALSE(read.enabled());
    EXPECT_EQ(read.top(), 300);
    // Rewriting what was read gives identical bytes, so the round trip neither loses nor reorders
    // anything.
    EXPECT_EQ(write(read), hidden.bytes());
}

} // namespace
} // namespace kvx::pageframework
