/*
 * Test helpers that read a TIntestazione grid back through GetCell, RowCount and ColCount.
 * keepsGridInvariants walks the whole grid and reports the first broken rule as a gtest failure.
 * The other helpers pull one value per column or row out of row 0 or column 0, so they assume the
 * invariants already hold. A null cell from GetCell is taken as the edge of the grid.
 */
#pragma once

#include "headers/TIntestazione.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::headers::testing {

// Checks the grid invariants: every row has ColCount cells, the cells of a
// column share one width and those of a row one height.
inline ::testing::AssertionResult keepsGridInvariants(const TIntestazione& grid) {
    for (int r = 0; r < grid.RowCount(); ++r) {
        // A row must have its last cell and nothing one column further, so a short row and a long
        // row both fail here.
        if (grid.GetCell(grid.ColCount() - 1, r) == nullptr || grid.GetCell(grid.ColCount(), r) != nullptr)
            return ::testing::AssertionFailure() << "row " << r << " does not have " << grid.ColCount() << " cells";
        for (int c = 0; c < grid.ColCount(); ++c) {
            // Widths are compared with row 0 and heights with column 0, so one mismatch is blamed
            // on the cell that differs from that first row or column.
            if (grid.GetCell(c, r)->DIMW != grid.GetCell(c, 0)->DIMW)
                return ::testing::AssertionFailure() << "cell " << c << "," << r << " has another width";
            if (grid.GetCell(c, r)->DIMH != grid.GetCell(0, r)->DIMH)
                return ::testing::AssertionFailure() << "cell " << c << "," << r << " has another height";
        }
    }
    // The row loop cannot notice extra rows, so the first cell one row past RowCount must be null.
    // With zero rows, this checks cell 0,0.
    if (grid.GetCell(0, grid.RowCount()) != nullptr)
        return ::testing::AssertionFailure() << "more rows than RowCount";
    return ::testing::AssertionSuccess();
}

// Reads row 0 only, which is valid once keepsGridInvariants has passed.
inline std::vector<float> columnWidths(const TIntestazione& grid) {
    std::vector<float> widths;
    for (int c = 0; c < grid.ColCount(); ++c)
        widths.push_back(grid.GetCell(c, 0)->DIMW);
    return widths;
}

inline std::vector<float> rowHeights(const TIntestazione& grid) {
    std::vector<float> heights;
    for (int r = 0; r < grid.RowCount(); ++r)
        heights.push_back(grid.GetCell(0, r)->DIMH);
    return heights;
}

// The first text line of column 0 in every row, to follow rows around.
inline std::vector<std::string> rowMarks(const TIntestazione& grid) {
    std::vector<std::string> marks;
    for (int r = 0; r < grid.RowCount(); ++r) {
        const auto& lines = grid.GetCell(0, r)->text.lines();
        // A cell with no text lines gives an empty mark, so the vector still has one entry per
        // row.
        marks.push_back(lines.empty() ? "" : lines.front());
    }
    return marks;
}

inline std::vector<std::string> columnMarks(const TIntestazione& grid) {
    std::vector<std::string> marks;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const auto& lines = grid.GetCell(c, 0)->text.lines();
        marks.push_back(lines.empty() ? "" : lines.front());
    }
    return marks;
}

} // namespace kvx::headers::testing
