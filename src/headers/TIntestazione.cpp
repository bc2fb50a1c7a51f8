/*
 * Keeps the header or footer grid as rows of owned TCella cells and edits it while keeping the
 * size percentages consistent. An insertion takes its room from the last column or row, and is
 * refused with the grid untouched when a share would fall below 1 percent. RemoveRows and
 * DeleteColumns hand the freed room to the new last row or column. m_rowCount and m_colCount
 * follow the shape of m_cells, and Refresh marks the element for redrawing. The cells persist
 * through the binary "Intestazione" property, where writeCells and readCells share one layout and
 * readCells checks the counts before replacing the grid.
 */
#include "headers/TIntestazione.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStream.h"

#include <algorithm>
#include <string>

namespace kvx::headers {

namespace {

// Written at the head of every block by writeCells; readCells reads past it without comparing it.
constexpr std::string_view kBlockVersion = "Ver 1,0";
// The least a cell record can take: "TPF0", two empty names and two end markers.
constexpr std::size_t kMinRecordBytes = 8;

// Wraps a refusal message in the base::Error that the Result-returning grid operations give back,
// with code 0.
base::Error refusal(std::string_view message) {
    return base::Error{std::string(message), 0};
}

// The grid and its cells can be created by name while the program runs.
const pageframework::ScopedClassRegistration gridRegistration("TIntestazione", &TIntestazione::create);
const pageframework::ScopedClassRegistration cellRegistration("TCella", &TCella::create);

} // namespace

// NeedsRedraw starts set so the first paint records content; the cells come from the member
// counts, 5 by 5, so each is 20 by 20 percent.
TIntestazione::TIntestazione() {
    setVisible(true);
    setEnabled(true);
    NeedsRedraw = true;
    CreateDefaultCells();
}

TIntestazione::~TIntestazione() = default;

const pageframework::ClassDescription& TIntestazione::description() {
    static const pageframework::ClassDescription description(
        "TIntestazione", &TMetaobj::description(),
        {
            pageframework::PropertyDescriptor::object<&TIntestazione::SFONDO>("SFONDO"),
        });
    return description;
}

std::unique_ptr<pageframework::PersistentComponent> TIntestazione::create() {
    return std::make_unique<TIntestazione>();
}

// The row is checked before its size is read, so m_cells[row] is never indexed out of range; (2,
// 7) on a 5 x 5 grid returns null.
TCella* TIntestazione::GetCell(int col, int row) {
    if (row < 0 || row >= static_cast<int>(m_cells.size()) || col < 0 ||
        col >= static_cast<int>(m_cells[row].size()))
        return nullptr;
    return m_cells[row][col].get();
}

const TCella* TIntestazione::GetCell(int col, int row) const {
    // The non-const overload only reads the grid, so casting away const here changes nothing.
    return const_cast<TIntestazione*>(this)->GetCell(col, row);
}

void TIntestazione::CreateDefaultCells() {
    // Shares 100 percent evenly, e.g. 4 columns give 25 each; the sizes come from the counts
    // before the old cells are freed.
    const float width = 100.0f / static_cast<float>(m_colCount);
    const float height = 100.0f / static_cast<float>(m_rowCount);
    m_cells.clear();
    // A negative row count makes no rows rather than a huge resize.
    m_cells.resize(static_cast<std::size_t>(std::max(m_rowCount, 0)));
    for (Row& row : m_cells) {
        for (int c = 0; c < m_colCount; ++c) {
            auto cell = std::make_unique<TCella>();
            cell->Border = kBorderNone;
            cell->DIMW = width;
            cell->DIMH = height;
            row.push_back(std::move(cell));
        }
    }
}

void TIntestazione::DeleteRows(int first, int count) {
    if (first < 0 || first >= m_rowCount || count <= 0)
        return;
    // Cuts the count to the rows that exist: first 3 and count 10 on 5 rows deletes 2.
    count = std::min(count, m_rowCount - first);
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + first + count);
    m_rowCount -= count;
}

// Growing goes through InsertColumns at the end and passes on its refusal; shrinking deletes the
// trailing columns, whose width DeleteColumns gives to the new last column; an equal count does
// nothing.
base::Result<void> TIntestazione::SetColCount(int n) {
    if (n < 1)
        return refusal(kMinimumColumns);
    if (n > m_colCount)
        return InsertColumns(m_colCount, n - m_colCount);
    if (n < m_colCount)
        DeleteColumns(n, m_colCount - n);
    return {};
}

base::Result<void> TIntestazione::SetRowCount(int n) {
    if (n < 1)
        return refusal(kMinimumRows);
    if (n > m_rowCount)
        return InsertRows(m_rowCount, n - m_rowCount);
    // Removes rows n - 1 .. m_rowCount - 2 and keeps the last: 5 rows cut to 3 drops rows 2 and 3,
    // leaving 0, 1 and the old row 4, which takes 100 less rows 0 and 1.
    if (n < m_rowCount)
        RemoveRows(n - 1, m_rowCount - n);
    return {};
}

base::Result<void> TIntestazione::InsertColumns(int pos, int n) {
    if (n <= 0)
        return {};
    // The new columns take their room from the last column, wherever they go.
    float width;
    if (m_rowCount == 0 || m_colCount == 0)
        width = 100.0f / static_cast<float>(n);
    else
        width = m_cells[0].back()->DIMW / (static_cast<float>(n) + 1.0f);
    // Written as a negated comparison so a NaN width is refused too; nothing has changed yet when
    // it returns.
    if (!(width >= 1.0f))
        return refusal(kTooManyColumns);
    pos = std::clamp(pos, 0, m_colCount);
    for (Row& row : m_cells) {
        // Used only for a row without cells; otherwise the new cells take the row's height from
        // its first cell, keeping one DIMH per row.
        float height = 100.0f / static_cast<float>(m_rowCount);
        if (!row.empty()) {
            // Set before the insert, so the shrunk cell is the old last column even when pos is at
            // the end.
            row.back()->DIMW = width;
            height = row.front()->DIMH;
        }
        Row inserted;
        for (int i = 0; i < n; ++i) {
            auto cell = std::make_unique<TCella>();
            cell->DIMW = width;
            cell->DIMH = height;
            inserted.push_back(std::move(cell));
        }
        row.insert(row.begin() + pos, std::make_move_iterator(inserted.begin()),
                   std::make_move_iterator(inserted.end()));
    }
    m_colCount += n;
    Refresh();
    return {};
}

void TIntestazione::DeleteColumns(int first, int n) {
    if (first < 0 || first >= m_colCount || n <= 0)
        return;
    n = std::min(n, m_colCount - first);
    for (Row& row : m_cells)
        row.erase(row.begin() + first, row.begin() + first + n);
    m_colCount -= n;
    // The removed widths go to whichever column is now last; the selection's columns are reset
    // because they may point past the grid.
    FixLastColumn();
    Selection.firstColumn = 0;
    Selection.lastColumn = 0;
    Refresh();
}

void TIntestazione::FixLastColumn() {
    if (m_rowCount == 0 || m_colCount == 0)
        return;
    // Widths come from row 0 alone, since every cell of a column shares one DIMW; others of 30 +
    // 30 leave 40 for the last column.
    float others = 0.0f;
    for (int c = 0; c < m_colCount - 1; ++c)
        others += m_cells[0][c]->DIMW;
    for (Row& row : m_cells)
        row.back()->DIMW = 100.0f - others;
}

void TIntestazione::RemoveRows(int first, int n) {
    DeleteRows(first, n);
    // With no rows nothing is resized; a single row takes the full height.
    if (m_rowCount < 2 || m_colCount == 0) {
        if (m_rowCount == 1) {
            for (auto& cell : m_cells[0])
                cell->DIMH = 100.0f;
        }
    } else {
        float others = 0.0f;
        // Heights come from column 0; the last row takes the remainder, e.g. rows of 20 and 30
        // leave it 50.
        for (int r = 0; r < m_rowCount - 1; ++r)
            others += m_cells[r][0]->DIMH;
        for (auto& cell : m_cells.back())
            cell->DIMH = 100.0f - others;
    }
    Selection.firstRow = 0;
    Selection.lastRow = 0;
    Refresh();
}

base::Result<void> TIntestazione::InsertRows(int pos, int n) {
    if (n <= 0)
        return {};
    // Kept only for a grid without rows or columns, where the new rows share 100 percent evenly.
    float height = 100.0f / static_cast<float>(n);
    if (m_rowCount > 0 && m_colCount > 0)
        height = m_cells.back()[0]->DIMH / (static_cast<float>(n) + 1.0f);
    if (!(height >= 1.0f))
        return refusal(kTooManyRows);
    pos = std::clamp(pos, 0, m_rowCount);
    // Empty rows go in first so that indexes pos .. pos + n - 1 exist; they are filled column by
    // column below.
    std::vector<Row> rows(static_cast<std::size_t>(n));
    m_cells.insert(m_cells.begin() + pos, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // New cells take the widths of the row above them. Rows inserted at the
    // top take those of the row that was first, so that the columns stay
    // aligned; only a grid without rows shares the width evenly.
    const int widthRow = pos > 0 ? pos - 1 : pos + n;
    const bool hasWidthRow = widthRow < static_cast<int>(m_cells.size());
    for (int i = pos; i < pos + n; ++i) {
        for (int j = 0; j < m_colCount; ++j) {
            auto cell = std::make_unique<TCella>();
            cell->DIMH = height;
            cell->DIMW = hasWidthRow ? m_cells[widthRow][j]->DIMW : 100.0f / static_cast<float>(m_colCount);
            m_cells[i].push_back(std::move(cell));
        }
    }
    // Only the row before the new ones gives up room; no other row changes.
    if (pos > 0) {
        for (auto& cell : m_cells[pos - 1])
            cell->DIMH = height;
    }
    m_rowCount += n;
    Refresh();
    return {};
}

void TIntestazione::ResetCell(int col, int row) {
    if (GetCell(col, row) == nullptr)
        return;
    // The old cell is freed when its owning pointer is replaced; the new one carries TCella's
    // initial values.
    m_cells[row][col] = std::make_unique<TCella>();
}

void TIntestazione::SelectAll() {
    // Spans the grid corner to corner; on a grid without rows or columns an end is -1.
    Selection = {0, 0, m_colCount - 1, m_rowCount - 1};
}

void TIntestazione::SetCellText(int col, int row, std::vector<std::string> lines) {
    if (TCella* cell = GetCell(col, row)) {
        cell->text.setLines(std::move(lines));
        Refresh();
    }
}

void TIntestazione::SetColumnWidth(int col, float percent) {
    if (col < 0 || col >= m_colCount)
        return;
    // No other column changes and the percent is not checked, so the widths may no longer sum to
    // 100.
    for (Row& row : m_cells)
        row[col]->DIMW = percent;
    Refresh();
}

void TIntestazione::SetRowHeight(int row, float percent) {
    if (row < 0 || row >= m_rowCount)
        return;
    for (auto& cell : m_cells[row])
        cell->DIMH = percent;
    Refresh();
}

void TIntestazione::CopyContentFrom(const TIntestazione& other) {
    if (&other == this)
        return;
    setName(other.name());
    setTag(other.tag());
    setDesignPosition(other.designLeft(), other.designTop());
    setBounds(other.left(), other.top(), other.width(), other.height());
    setCursor(other.cursor());
    setHint(other.hint());
    setHelpType(other.helpType());
    setHelpKeyword(other.helpKeyword());
    setHelpContext(other.helpContext());
    setIsControl(other.isControl());
    setVisible(other.visible());
    setEnabled(other.enabled());
    SFONDO = other.SFONDO;
    // The copy is built in a local vector and moved in only when complete; each cell is a new
    // TCella from the copy constructor, so the two grids share no cell objects.
    std::vector<Row> cells(other.m_cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (const auto& cell : other.m_cells[r])
            cells[r].push_back(std::make_unique<TCella>(*cell));
    }
    m_cells = std::move(cells);
    m_rowCount = other.m_rowCount;
    m_colCount = other.m_colCount;
    Refresh();
}

void TIntestazione::DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const {
    TMetaobj::DefineExtraProperties(filer);
    // The inherited properties are defined first; the cells then go under "Intestazione" through
    // readCells and writeCells.
    filer.defineBinaryProperty("Intestazione", true, &TIntestazione::readCells, &TIntestazione::writeCells);
}

void TIntestazione::readCells(base::ByteReader& in) {
    // The version is not looked at. The counts are checked against the block
    // before the grid changes: every cell takes at least one record. A grid
    // with rows but no columns, or columns but no rows, is refused: nothing
    // in the block would bound the size it claims.
    in.shortString();
    const std::int32_t colCount = in.i32();
    const std::int32_t rowCount = in.i32();
    // A block too short for the header leaves the grid as it was.
    if (!in.ok())
        return;
    // A 3 x 0 block is refused, while 0 x 0 is accepted and gives an empty grid.
    if (colCount < 0 || rowCount < 0 || (colCount == 0) != (rowCount == 0)) {
        in.fail("Invalid grid size " + std::to_string(colCount) + " x " + std::to_string(rowCount));
        return;
    }
    // The product is taken in 64 bits so two counts near the int32 limit cannot overflow; 100 x
    // 100 asks fits about 10000 records of at least kMinRecordBytes each.
    if (!in.fits(static_cast<std::int64_t>(colCount) * rowCount, kMinRecordBytes))
        return;
    // The counts are set only after the old rows are gone, and CreateDefaultCells gives the reader
    // a cell to fill at each position.
    DeleteRows(0, m_rowCount);
    m_colCount = colCount;
    m_rowCount = rowCount;
    CreateDefaultCells();
    // On a failure the cells read so far keep their values.
    for (Row& row : m_cells) {
        for (auto& cell : row) {
            if (!pageframework::ReadObject(in, *cell))
                return;
        }
    }
    if (m_rowCount > 0 && m_colCount > 0)
        FixLastColumn();
    Refresh();
}

void TIntestazione::writeCells(base::ByteWriter& out) const {
    // The order readCells expects: version, column count, row count, then every cell row by row.
    out.shortString(kBlockVersion);
    out.i32(m_colCount);
    out.i32(m_rowCount);
    for (const Row& row : m_cells) {
        for (const auto& cell : row)
            pageframework::WriteObject(out, *cell);
    }
}

} // namespace kvx::headers
