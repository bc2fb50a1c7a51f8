/*
 * Tests the cell grid's edits, meaning column and row insertion, deletion, count changes, cell
 * reset and selection, through TIntestazione's public methods. markedGrid tags each row in column
 * 0 and each column in row 0, so that columnMarks and rowMarks show which columns and rows survive
 * an edit. After each edit keepsGridInvariants checks the grid. The tests expect the last column
 * or row to absorb any room freed by a deletion, and they expect each insertion to take its room
 * from an existing column or row. Insertions that would leave a share under 1 percent are refused,
 * and the grid is left unchanged.
 */
#include "GridTestSupport.h"

#include "headers/TIntestazione.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvx::headers {
namespace {

using testing::columnMarks;
using testing::columnWidths;
using testing::keepsGridInvariants;
using testing::rowHeights;
using testing::rowMarks;

// A grid whose rows and columns are marked "rN" and "cN" in their first cells.
std::unique_ptr<TIntestazione> markedGrid(int cols, int rows) {
    auto owned = std::make_unique<TIntestazione>();
    TIntestazione& grid = *owned;
    EXPECT_TRUE(grid.SetColCount(cols).ok());
    EXPECT_TRUE(grid.SetRowCount(rows).ok());
    // Column 0 holds "rN" in each row. Row 0 then gets "cN" for columns 1 and up, so cell (0, 0)
    // keeps "r0".
    for (int r = 0; r < rows; ++r)
        grid.SetCellText(0, r, {"r" + std::to_string(r)});
    for (int c = 1; c < cols; ++c)
        grid.SetCellText(c, 0, {"c" + std::to_string(c)});
    return owned;
}

// A selection of all -1 marks no selection. GetCell returns null for an index past either end or
// below zero.
TEST(CellGrid, NewGridIsFiveByFiveCellsOfTwentyPercentWithoutBorders) {
    const TIntestazione grid;
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_TRUE(grid.visible());
    EXPECT_TRUE(grid.enabled());
    EXPECT_TRUE(grid.NeedsRedraw);
    EXPECT_EQ(grid.Selection, (CellRange{-1, -1, -1, -1}));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const TCella& cell = *grid.GetCell(c, r);
            EXPECT_EQ(cell.DIMW, 20.0f);
            EXPECT_EQ(cell.DIMH, 20.0f);
            EXPECT_EQ(cell.Border, kBorderNone);
        }
    }
    EXPECT_EQ(grid.GetCell(5, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, -1), nullptr);
}

TEST(CellGrid, InsertedColumnsShareTheLastColumnsWidth) {
    struct Case { const char* what; float lastWidth; int pos; int n; bool accepted; float expected; };
    const Case cases[] = {
        {"1.5 percent leaves 0.75", 1.5f, 4, 1, false, 1.5f},
        {"2 percent gives 1 each", 2.0f, 4, 1, true, 1.0f},
        {"three into 40 percent", 40.0f, 4, 3, true, 10.0f},
        {"at the front, still from the last", 30.0f, 0, 2, true, 10.0f},
        {"after the last", 30.0f, 5, 1, true, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIntestazione grid;
        grid.SetColumnWidth(0, 20.0f + (20.0f - c.lastWidth));
        grid.SetColumnWidth(4, c.lastWidth);
        grid.SetRowHeight(1, 35.0f);
        grid.SetRowHeight(2, 5.0f);
        grid.NeedsRedraw = false;
        const std::vector<float> before = columnWidths(grid);

        const base::Result<void> inserted = grid.InsertColumns(c.pos, c.n);
        ASSERT_EQ(inserted.ok(), c.accepted);
        ASSERT_TRUE(keepsGridInvariants(grid));
        if (!c.accepted) {
            EXPECT_EQ(inserted.error().message,
                      "Attenzione sono state inserite troppe colonne!\n"
                      "Per ultimare l'operazione occorre allargare l'ultima colonna");
            EXPECT_EQ(columnWidths(grid), before);
            EXPECT_FALSE(grid.NeedsRedraw);
            continue;
        }
        EXPECT_TRUE(grid.NeedsRedraw);
        ASSERT_EQ(grid.ColCount(), 5 + c.n);
        // At pos 5 the new columns go after the old last column, which stays at index 4. Otherwise
        // it moves right by n.
        const int last = c.pos == 5 ? 4 : 4 + c.n;  // where the old last column ends up
        EXPECT_EQ(grid.GetCell(last, 0)->DIMW, c.expected);
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(grid.GetCell(c.pos + i, 0)->DIMW, c.expected);
        // New cells take the height of their row.
        EXPECT_EQ(rowHeights(grid), (std::vector<float>{20, 35, 5, 20, 20}));
    }
}

// Columns 1 and 2 go. The last column then takes 100 - 10 - 20 = 70, and the selection is rebased
// onto the columns that remain.
TEST(CellGrid, DeletingColumnsGivesTheRestToTheLastColumn) {
    const auto owned = markedGrid(5, 2);
    TIntestazione& grid = *owned;
    grid.SetColumnWidth(0, 10.0f);
    grid.Selection = {1, 1, 3, 1};
    grid.DeleteColumns(1, 2);
    ASSERT_TRUE(keepsGridInvariants(grid));
    EXPECT_EQ(columnMarks(grid), (std::vector<std::string>{"r0", "c3", "c4"}));
    EXPECT_EQ(columnWidths(grid), (std::vector<float>{10, 20, 70}));
    EXPECT_EQ(grid.Selection, (CellRange{0, 1, 0, 1}));

    // A count past the end is cut to the columns that exist, so only c4 goes and c3 takes 100 - 10
    // = 90. A start past the end changes nothing.
    grid.DeleteColumns(2, 10);  // cut to the grid
    EXPECT_EQ(columnMarks(grid), (std::vector<std::string>{"r0", "c3"}));
    EXPECT_EQ(columnWidths(grid), (std::vector<float>{10, 90}));
    grid.DeleteColumns(5, 1);
    EXPECT_EQ(grid.ColCount(), 2);
}

// Shrinking the column count drops columns from the end. Shrinking the row count removes rows
// before the last row, so r3 survives with 80. Counts below 1 are refused with a message and leave
// both counts unchanged.
TEST(CellGrid, ColumnCountDropsTheLastColumnsButRowCountKeepsTheLastRow) {
    const auto owned = markedGrid(4, 4);
    TIntestazione& grid = *owned;
    ASSERT_TRUE(grid.SetColCount(2).ok());
    EXPECT_EQ(columnMarks(grid), (std::vector<std::string>{"r0", "c1"}));
    EXPECT_EQ(columnWidths(grid), (std::vector<float>{20, 80}));

    ASSERT_TRUE(grid.SetRowCount(2).ok());
    EXPECT_EQ(rowMarks(grid), (std::vector<std::string>{"r0", "r3"}));
    EXPECT_EQ(rowHeights(grid), (std::vector<float>{20, 80}));
    EXPECT_TRUE(keepsGridInvariants(grid));

    EXPECT_EQ(grid.SetRowCount(0).error().message, "Il numero minimo di righe \xE8 1");
    EXPECT_EQ(grid.SetColCount(-3).error().message, "Il numero minimo di colonne \xE8 1");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 2);
}

// Rows r1 and r2 go, and r4 takes 100 - 10 - 20 = 70. The selection's rows 2 to 4 become row 0.
TEST(CellGrid, RemovedRowsLeaveTheRestToTheLastRow) {
    const auto owned = markedGrid(3, 5);
    TIntestazione& grid = *owned;
    grid.SetRowHeight(0, 10.0f);
    grid.Selection = {0, 2, 2, 4};
    grid.RemoveRows(1, 2);
    ASSERT_TRUE(keepsGridInvariants(grid));
    EXPECT_EQ(rowMarks(grid), (std::vector<std::string>{"r0", "r3", "r4"}));
    EXPECT_EQ(rowHeights(grid), (std::vector<float>{10, 20, 70}));
    EXPECT_EQ(grid.Selection, (CellRange{0, 0, 2, 0}));

    grid.RemoveRows(0, 2);  // one row left: it takes the whole height
    EXPECT_EQ(rowMarks(grid), (std::vector<std::string>{"r4"}));
    EXPECT_EQ(rowHeights(grid), (std::vector<float>{100}));
}

// The new cells start with no text and take the existing column widths, even when inserted at row
// 0.
TEST(CellGrid, InsertedRowsTakeTheirRoomFromTheRowBeforeThem) {
    struct Case { const char* what; int pos; int n; std::vector<float> heights; };
    // Rows of 30, 30 and 40 percent; the new height is 40 / (n + 1).
    const Case cases[] = {
        {"at the end", 3, 1, {30, 30, 20, 20}},
        {"at the end, three", 3, 3, {30, 30, 10, 10, 10, 10}},
        {"before the last row", 2, 1, {30, 20, 20, 40}},
        {"at row 0 nothing gives room", 0, 1, {20, 30, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto owned = markedGrid(3, 3);
        TIntestazione& grid = *owned;
        grid.SetColumnWidth(0, 50.0f);
        grid.SetColumnWidth(1, 30.0f);
        grid.SetColumnWidth(2, 20.0f);
        grid.SetRowHeight(0, 30.0f);
        grid.SetRowHeight(1, 30.0f);
        grid.SetRowHeight(2, 40.0f);
        ASSERT_TRUE(grid.InsertRows(c.pos, c.n).ok());
        ASSERT_TRUE(keepsGridInvariants(grid));
        EXPECT_EQ(rowHeights(grid), c.heights);
        // New cells copy the column widths, also at row 0.
        EXPECT_EQ(testing::columnWidths(grid), (std::vector<float>{50, 30, 20}));
        EXPECT_EQ(grid.GetCell(0, c.pos)->text.lines().size(), 0u);
    }
}

// A last row of 1.5 split in two gives 0.75, under 1, so the insert is refused. Growing the row
// count is refused too.
TEST(CellGrid, InsertingRowsThinnerThanOnePercentIsRefused) {
    const auto owned = markedGrid(2, 2);
    TIntestazione& grid = *owned;
    grid.SetRowHeight(1, 1.5f);
    const base::Result<void> inserted = grid.InsertRows(2, 1);
    ASSERT_FALSE(inserted.ok());
    EXPECT_EQ(inserted.error().message,
              "Attenzione sono state inserite troppe righe!\nPer ultimare l'operazione occorre allargare l'ultima riga");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(rowHeights(grid), (std::vector<float>{20, 1.5f}));
    EXPECT_FALSE(grid.SetRowCount(5).ok());
}

// Once no rows are left, new rows share 100 between them: 100 / 101 is under 1 and is refused,
// while 2 rows give 50 each.
TEST(CellGrid, RowsInsertedIntoAGridWithoutRowsShareTheWholeElement) {
    TIntestazione grid;
    grid.DeleteRows(0, grid.RowCount());
    ASSERT_EQ(grid.RowCount(), 0);
    EXPECT_FALSE(grid.InsertRows(0, 101).ok());
    ASSERT_TRUE(grid.InsertRows(0, 2).ok());
    EXPECT_TRUE(keepsGridInvariants(grid));
    EXPECT_EQ(rowHeights(grid), (std::vector<float>{50, 50}));
    EXPECT_EQ(columnWidths(grid), (std::vector<float>{20, 20, 20, 20, 20}));
}

// The reset cell has the sizes expected of a freshly built cell, 10 by 10, with no border and no
// text. Its neighbours keep their marks, a reset outside the grid does nothing, and SelectAll
// spans the cells from (0, 0) to the last column and row.
TEST(CellGrid, ResetCellPutsAFreshCellInPlace) {
    const auto owned = markedGrid(3, 3);
    TIntestazione& grid = *owned;
    TCella& cell = *grid.GetCell(1, 1);
    cell.Border = kBorderAll;
    cell.text.setLines({"x"});
    grid.ResetCell(1, 1);
    const TCella& fresh = *grid.GetCell(1, 1);
    EXPECT_EQ(fresh.DIMW, 10.0f);
    EXPECT_EQ(fresh.DIMH, 10.0f);
    EXPECT_EQ(fresh.Border, kBorderNone);
    EXPECT_TRUE(fresh.text.lines().empty());
    EXPECT_EQ(grid.GetCell(0, 1)->text.lines(), std::vector<std::string>{"r1"});
    grid.ResetCell(3, 0);  // outside: nothing happens
    grid.SelectAll();
    EXPECT_EQ(grid.Selection, (CellRange{0, 0, 2, 2}));
}

// After a mix of edits the widths must still total 100, allowing for float rounding.
TEST(CellGrid, MixedOperationsKeepTheInvariants) {
    TIntestazione grid;
    ASSERT_TRUE(grid.InsertColumns(2, 2).ok());
    ASSERT_TRUE(grid.InsertRows(1, 3).ok());
    grid.DeleteColumns(0, 3);
    grid.RemoveRows(2, 4);
    ASSERT_TRUE(grid.SetColCount(6).ok());
    ASSERT_TRUE(grid.SetRowCount(7).ok());
    ASSERT_TRUE(keepsGridInvariants(grid));
    float total = 0;
    for (const float width : columnWidths(grid))
        total += width;
    EXPECT_FLOAT_EQ(total, 100.0f);
}

} // namespace
} // namespace kvx::headers
