/*
 * Checks the integer list and TMatrix from the testdata containers against their error types and
 * exact messages. messageOf runs an action and returns the text of the std::exception it throws.
 * MatrixTest fills four rows with one cell each, named A to D, so firstCells can show the row
 * order as a string, with "-" for an empty row.
 */
#include "testdata/TMatrix.h"
#include "testdata/TWPintegerArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kvx::testdata {
namespace {

// Returns "no error" when nothing is thrown, so a missing throw shows up as a differing message.
template <class Action>
std::string messageOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

TEST(IntegerList, KeepsOrderAndChecksEveryIndex) {
    TWPintegerArray list;
    EXPECT_EQ(list.Add(7), 0);
    EXPECT_EQ(list.Add(-3), 1);
    EXPECT_EQ(list.Add(12), 2);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1), 12);
    list.SetItem(0, 99);
    EXPECT_EQ(list.Item(0), 99);

    EXPECT_EQ(messageOf([&] { list.Item(2); }), "List index out of bounds (2)");
    EXPECT_EQ(messageOf([&] { list.Item(-1); }), "List index out of bounds (-1)");
    EXPECT_THROW(list.SetItem(2, 0), EListError);
    // Delete with a bad index throws std::out_of_range, unlike Item and SetItem, which throw
    // EListError.
    EXPECT_THROW(list.Delete(5), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Item(0), EListError);
}

struct Cell {
    std::string name;
};

// A matrix whose rows are told apart by their first cell.
class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        matrix.AddRows(4);
        for (int row = 0; row < 4; ++row)
            matrix.AddCell(row, &cells[row]);
    }
    std::string firstCells() const {
        std::string names;
        for (int row = 0; row < matrix.RowCount(); ++row)
            names += matrix.Row(row).empty() ? std::string("-") : matrix.GetCell(row, 0)->name;
        return names;
    }

    Cell cells[4] = {{"A"}, {"B"}, {"C"}, {"D"}};
    TMatrix<Cell> matrix;
};

// Shrinking keeps the last rows, so 2 leaves C and D; growing back adds empty rows, and -1 leaves
// none.
TEST_F(MatrixTest, SetRowCountDropsRowsFromTheFront) {
    matrix.SetRowCount(2);
    EXPECT_EQ(firstCells(), "CD");
    matrix.SetRowCount(4);
    EXPECT_EQ(firstCells(), "CD--");
    matrix.SetRowCount(-1);
    EXPECT_EQ(matrix.RowCount(), 0);
}

// InsertRows accepts an index equal to the row count, as with 6 on six rows, but rejects 4 when
// there are only 3 rows. DeleteRows(3, 100) removes only the one row from 3 on, and deleting at
// the end or deleting zero rows changes nothing.
TEST_F(MatrixTest, InsertsAndDeletesRows) {
    matrix.InsertRows(1, 2);
    EXPECT_EQ(firstCells(), "A--BCD");
    matrix.InsertRows(6, 1);
    EXPECT_EQ(firstCells(), "A--BCD-");
    matrix.DeleteRows(1, 2);
    EXPECT_EQ(firstCells(), "ABCD-");
    matrix.DeleteRows(3, 100);  // at most as many as exist from there on
    EXPECT_EQ(firstCells(), "ABC");
    matrix.DeleteRows(3, 1);
    matrix.DeleteRows(0, 0);
    EXPECT_EQ(firstCells(), "ABC");
    EXPECT_THROW(matrix.InsertRows(4, 1), EListError);
    EXPECT_THROW(matrix.InsertRows(-1, 1), EListError);
    EXPECT_THROW(matrix.DeleteRows(-1, 1), EListError);
}

// Inserting at index 2 in a row of two cells appends, so the row holds X, A, X.
TEST_F(MatrixTest, CellOperations) {
    Cell extra{"X"};
    matrix.InsertCell(0, 0, &extra);
    matrix.InsertCell(0, 2, &extra);  // at the end
    EXPECT_EQ(matrix.Row(0).size(), 3u);
    EXPECT_EQ(matrix.GetCell(0, 1)->name, "A");
    matrix.SetCell(1, 0, &extra);
    EXPECT_EQ(matrix.GetCell(1, 0), &extra);
    EXPECT_EQ(cells[1].name, "B");  // cells are referenced, not owned
}

// SetRowCount(3) drops row A, leaving rows B, C and D with one cell each. A bad column raises the
// same "riga non valida" message with the row number, as with 0 for GetCell(0, 1).
TEST_F(MatrixTest, BadIndicesRaiseTheMatrixMessages) {
    matrix.SetRowCount(3);
    Cell extra{"X"};
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    const Case cases[] = {
        {"GetCell row", [&] { matrix.GetCell(3, 0); }, "3: riga non valida - Get"},
        {"GetCell col", [&] { matrix.GetCell(0, 1); }, "0: riga non valida - Get"},
        {"GetCell negative", [&] { matrix.GetCell(-1, 0); }, "-1: riga non valida - Get"},
        {"SetCell row", [&] { matrix.SetCell(5, 0, &extra); }, "5: riga non valida - Set"},
        {"SetCell col", [&] { matrix.SetCell(1, 1, &extra); }, "1: riga non valida - Set"},
        {"AddCell row", [&] { matrix.AddCell(3, &extra); }, "3: riga non valida - Add"},
        {"InsertCell row", [&] { matrix.InsertCell(7, 0, &extra); }, "7: riga non valida - Ins"},
        {"Row", [&] { matrix.Row(3); }, "Riga non valido"},
        {"Row negative", [&] { matrix.Row(-1); }, "Riga non valido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.action(), EInvalidelement);
        EXPECT_EQ(messageOf(c.action), c.message);
    }
    // A column beyond the row's end on insert is a list error.
    EXPECT_EQ(messageOf([&] { matrix.InsertCell(0, 2, &extra); }), "List index out of bounds (2)");
    // None of the failed calls changed any row.
    EXPECT_EQ(firstCells(), "BCD");  // nothing changed by the failures
}

} // namespace
} // namespace kvx::testdata
