#pragma once

#include "headers/TCella.h"

#include "pageframework/Canvas.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PersistentBitmap.h"
#include "pageframework/TMetaobj.h"
#include "pageframework/TextMetrics.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::headers {

// A range of cells by its two corner cells; the ends need not be ordered.
struct CellRange {
    std::int32_t firstColumn = -1;
    std::int32_t firstRow = -1;
    std::int32_t lastColumn = -1;
    std::int32_t lastRow = -1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Messages of the grid operations that refuse to make columns or rows
// narrower than 1 percent.
inline constexpr std::string_view kTooManyColumns =
    "Attenzione sono state inserite troppe colonne!\nPer ultimare l'operazione occorre allargare l'ultima colonna";
inline constexpr std::string_view kTooManyRows =
    "Attenzione sono state inserite troppe righe!\nPer ultimare l'operazione occorre allargare l'ultima riga";
inline constexpr std::string_view kMinimumColumns = "Il numero minimo di colonne \xE8 1";
inline constexpr std::string_view kMinimumRows = "Il numero minimo di righe \xE8 1";

// The header or footer of a page: a grid of `RowCount` rows of `ColCount`
// cells, sized in percent of the element (cell widths read from row 0,
// heights from column 0). Persisted after the `TMetaobj` properties with the
// unused background picture `SFONDO` and the binary extra property
// "Intestazione" that holds every cell as an embedded record, row by row.
// Grid invariants kept by every operation: each row has `ColCount` cells, the
// cells of a column share one `DIMW`, those of a row one `DIMH`.
class TIntestazione : public pageframework::TMetaobj {
public:
    // A visible, enabled grid of 5 x 5 cells of 20 by 20 percent.
    TIntestazione();
    ~TIntestazione() override;

    std::int32_t RowCount() const { return m_rowCount; }
    std::int32_t ColCount() const { return m_colCount; }

    // Persisted; stored and read but drawn nowhere.
    pageframework::PersistentBitmap SFONDO;

    // Not persisted.
    bool EditMode = false;
    CellRange Selection;
    bool ResizeEnabled = true;
    // The test set placeholder fields read from; set by the page. Not owned.
    const testdata::TDatabuffer* TestSet = nullptr;

    // Cell (col, row), both 0-based; null outside the grid.
    TCella* GetCell(int col, int row);
    const TCella* GetCell(int col, int row) const;

    // Asks for the content to be recorded again.
    void Refresh() { NeedsRedraw = true; }
    // Replaces every cell by a new one of 100 / ColCount by 100 / RowCount percent.
    void CreateDefaultCells();
    // Frees rows first .. first + count - 1 (cut to the grid) without fixing sizes.
    void DeleteRows(int first, int count);
    // Adds columns at the end or deletes the last ones; n below 1 is refused.
    base::Result<void> SetColCount(int n);
    // Adds rows at the end, or removes the rows just before the last one and
    // keeps the last; n below 1 is refused.
    base::Result<void> SetRowCount(int n);
    // Inserts n columns at pos (cut to 0 .. ColCount); they and the last
    // column share the last column's width. Refused when each would get less
    // than 1 percent; the grid is then unchanged.
    base::Result<void> InsertColumns(int pos, int n);
    // Deletes columns first .. first + n - 1 (cut to the grid); the last
    // column takes up the rest of the width.
    void DeleteColumns(int first, int n);
    // The last column takes 100 percent less the widths of the others.
    void FixLastColumn();
    // Deletes rows first .. first + n - 1 (cut to the grid); the last row
    // takes up the rest of the height.
    void RemoveRows(int first, int n);
    // Inserts n rows at pos (cut to 0 .. RowCount), each as high as the last
    // row's height divided by n + 1; the row before pos takes that height too,
    // and no other row changes (inserting at row 0 or with rows of unequal
    // heights leaves a total other than 100). Refused when that is less than
    // 1 percent; the grid is then unchanged.
    base::Result<void> InsertRows(int pos, int n);
    // Puts a new cell with the initial values in place of cell (col, row).
    void ResetCell(int col, int row);
    void SelectAll();

    // Building by code.
    void SetCellText(int col, int row, std::vector<std::string> lines);
    // Sets the width of every cell of a column, or the height of every cell of a row, in percent.
    void SetColumnWidth(int col, float percent);
    void SetRowHeight(int row, float percent);

    // Placeholder fields: the line with its fields filled from `TestSet`
    // (nothing without one), and the rows of the information-item fields of
    // every line of every cell that are at least firstRow moved by count.
    std::string ExpandFields(std::string_view line) const;
    void ShiftRowReferences(int firstRow, int count);

    // Drawing, in printer dots with the origin at the grid's top left corner.
    // Every cell's `Width` and `Height` from the grid's size in dots:
    // round(size / 100 x percent), halves to even, never below 0.
    void LayOutCells(std::int32_t widthDots, std::int32_t heightDots);
    // Draws the laid-out cells in three passes (backgrounds and pictures,
    // borders, texts with their fields filled) and, in edit mode, the dotted
    // outline of the grid and its inner boundaries.
    void RenderCells(pageframework::Canvas& canvas) const;
    // What a paint records: the selection pulled back into the grid, the
    // cells laid out to the `PageRect` size and rendered into a list of that
    // size at the given resolution; `NeedsRedraw` is cleared. An element
    // without area records an empty list.
    pageframework::DisplayList RecordContent(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                             std::int32_t dpiY);
    // The same into a list of the given size, without touching `PageRect`.
    pageframework::DisplayList RecordCells(const pageframework::TextMetrics& metrics, std::int32_t widthDots,
                                           std::int32_t heightDots, std::int32_t dpiX, std::int32_t dpiY);
    // Sum of the `Width` of cells 0 .. n - 1 of row 0, and of the `Height`
    // of the first cells of rows 0 .. n - 1 (n cut to the grid).
    std::int32_t ColumnOffset(int n) const;
    std::int32_t RowOffset(int n) const;
    // The rectangle in dots covering a range of cells (indexes clamped to
    // the grid, ends put in order); the "Error seltorect" message when the
    // grid has no cell there.
    base::Result<pageframework::EdgeRect> SelectionRect(const CellRange& range) const;
    // The cell under a point in the control's pixels: column and row are set
    // where the point lies within the grid, and left as they are otherwise.
    void HitTest(std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row) const;

    // Takes over the persisted state of other: the control and element
    // properties, `SFONDO` and a copy of every cell. What the page sets
    // (geometry in dots, test set, editing state) stays.
    void CopyContentFrom(const TIntestazione& other);

    void DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const override;
    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
    static std::unique_ptr<pageframework::PersistentComponent> create();

private:
    using Row = std::vector<std::unique_ptr<TCella>>;

    // "Ver 1,0", ColCount, RowCount, then the cell records row by row.
    void readCells(base::ByteReader& in);
    void writeCells(base::ByteWriter& out) const;

    std::int32_t m_rowCount = 5;
    std::int32_t m_colCount = 5;
    std::vector<Row> m_cells;
};

} // namespace kvx::headers
