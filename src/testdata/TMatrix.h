#pragma once

#include "testdata/TWPintegerArray.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvx::testdata {

// A matrix error: a row or cell index outside the matrix.
class EInvalidelement : public std::runtime_error {
public:
    explicit EInvalidelement(const std::string& message);
    // The message of a bad row in a cell operation: "5: riga non valida - Get".
    static EInvalidelement badRow(int row, const char* operation);
};

// A matrix of cell references (the cell grids of headers and reports): an
// ordered list of rows, each an ordered list of cells. The matrix owns its
// row lists, never the cells. References from Row() are invalidated by
// adding, inserting or deleting rows.
template <class Cell>
class TMatrix {
public:
    using RowList = std::vector<Cell*>;

    int RowCount() const { return static_cast<int>(m_rows.size()); }

    void AddRows(int n) {
        if (n > 0)
            m_rows.resize(m_rows.size() + static_cast<std::size_t>(n));
    }

    // Inserts n empty rows before row `at` (at = RowCount appends).
    void InsertRows(int at, int n) {
        if (at < 0 || at > RowCount())
            throw EListError(at);
        if (n > 0)
            m_rows.insert(m_rows.begin() + at, static_cast<std::size_t>(n), RowList{});
    }

    // Deletes up to n rows from row `from` on, at most as many as exist there.
    void DeleteRows(int from, int n) {
        if (from < 0)
            throw EListError(from);
        if (n <= 0 || from >= RowCount())
            return;
        const int last = from + std::min(n, RowCount() - from);
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + last);
    }

    // Appends empty rows, or deletes rows from the front (row 0 first) until
    // n remain.
    void SetRowCount(int n) {
        if (n < 0)
            n = 0;
        if (n > RowCount())
            AddRows(n - RowCount());
        else if (n < RowCount())
            m_rows.erase(m_rows.begin(), m_rows.begin() + (RowCount() - n));
    }

    RowList& Row(int i) {
        if (i < 0 || i >= RowCount())
            throw EInvalidelement("Riga non valido");
        return m_rows[static_cast<std::size_t>(i)];
    }
    const RowList& Row(int i) const { return const_cast<TMatrix*>(this)->Row(i); }

    void AddCell(int row, Cell* obj) {
        if (!validRow(row))
            throw EInvalidelement::badRow(row, "Add");
        m_rows[static_cast<std::size_t>(row)].push_back(obj);
    }

    // Inserts obj before position col (col = the row's length appends).
    void InsertCell(int row, int col, Cell* obj) {
        if (!validRow(row))
            throw EInvalidelement::badRow(row, "Ins");
        RowList& cells = m_rows[static_cast<std::size_t>(row)];
        if (col < 0 || static_cast<std::size_t>(col) > cells.size())
            throw EListError(col);
        cells.insert(cells.begin() + col, obj);
    }

    void SetCell(int row, int col, Cell* obj) {
        if (!validCell(row, col))
            throw EInvalidelement::badRow(row, "Set");
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = obj;
    }

    Cell* GetCell(int row, int col) const {
        if (!validCell(row, col))
            throw EInvalidelement::badRow(row, "Get");
        return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }

private:
    bool validRow(int row) const { return row >= 0 && row < RowCount(); }
    bool validCell(int row, int col) const {
        return validRow(row) && col >= 0 &&
               static_cast<std::size_t>(col) < m_rows[static_cast<std::size_t>(row)].size();
    }

    std::vector<RowList> m_rows;
};

} // namespace kvx::testdata
