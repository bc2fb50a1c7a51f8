/*
 * Checks that TDocBox keeps the shown-page index consistent with its page list: selecting,
 * reading, deleting and zooming clamp or move the index instead of leaving it out of range. Pages
 * are named p0, p1 and so on, so each assertion can tell which page ends up shown.
 */
#include "documents/TDocBox.h"

#include <gtest/gtest.h>

namespace kvx::documents {
namespace {

TDocBox boxWithPages(int count) {
    TDocBox box;
    for (int i = 0; i < count; ++i)
        box.AddPage().pagename = "p" + std::to_string(i);
    return box;
}

// With three pages, SelectPage(7) shows p2 and SelectPage(-4) shows p0, while PageAt returns null
// outside the range rather than clamping.
TEST(PageContainer, SelectPageClampsToThePages) {
    TDocBox box = boxWithPages(3);
    EXPECT_EQ(box.ShownPage(), nullptr);  // added pages are not shown until selected
    box.SelectPage(7);
    ASSERT_NE(box.ShownPage(), nullptr);
    EXPECT_EQ(box.ShownPage()->pagename, "p2");
    box.SelectPage(-4);
    EXPECT_EQ(box.ShownPage()->pagename, "p0");
    EXPECT_EQ(box.PageAt(3), nullptr);
    EXPECT_EQ(box.PageAt(-1), nullptr);
}

TEST(PageContainer, ShownPageClampsAnIndexBeyondTheEnd) {
    TDocBox box = boxWithPages(2);
    // Writing CurrentIndex bypasses SelectPage; ShownPage then clamps 5 to 1 and stores that back.
    box.CurrentIndex = 5;
    ASSERT_NE(box.ShownPage(), nullptr);
    EXPECT_EQ(box.ShownPage()->pagename, "p1");
    EXPECT_EQ(box.CurrentIndex, 1);
}

TEST(PageContainer, DeletePageFollowsTheShownPageRules) {
    {
        SCOPED_TRACE("only page");
        TDocBox box = boxWithPages(1);
        box.SelectPage(0);
        box.DeletePage(0);
        EXPECT_EQ(box.PageCount(), 0);
        EXPECT_EQ(box.ShownPage(), nullptr);
    }
    {
        SCOPED_TRACE("first page while shown");
        TDocBox box = boxWithPages(3);
        box.SelectPage(0);
        box.DeletePage(0);
        EXPECT_EQ(box.ShownPage()->pagename, "p1");
    }
    {
        SCOPED_TRACE("out of range");
        TDocBox box = boxWithPages(2);
        box.DeletePage(2);
        box.DeletePage(-1);
        EXPECT_EQ(box.PageCount(), 2);
    }
    {
        SCOPED_TRACE("last page while shown");
        TDocBox box = boxWithPages(3);
        box.SelectPage(2);
        box.DeletePage(2);
        EXPECT_EQ(box.ShownPage()->pagename, "p1");
    }
}

// With no page shown the zoom reads 0; each page keeps its own zoom, 25 by default, and only the
// current one changes.
TEST(PageContainer, ZoomIsThatOfTheCurrentPage) {
    TDocBox box = boxWithPages(2);
    EXPECT_EQ(box.GetZoomPercent(), 0u);
    box.SelectPage(1);
    box.SetZoomPercent(150);
    EXPECT_EQ(box.PageAt(1)->ZoomPercent, 150u);
    EXPECT_EQ(box.PageAt(0)->ZoomPercent, 25u);
    EXPECT_EQ(box.GetZoomPercent(), 150u);
    EXPECT_EQ(box.unitadimisura, Tunitadimisura::UM_mm);
}

} // namespace
} // namespace kvx::documents
