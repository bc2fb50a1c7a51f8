#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
class Tdatavector;
}

namespace kvx::graphs {

class TAsse;
class TWPSide;

// What the cursor values window "Valori" (`Tfrm_infocursor`) shows, without
// the window: a grid with one header row ("Asse" and the test file names)
// and one header column (the X channel, then every Y axis channel: the left
// side's sections top to bottom, axes left to right, channels in order, then
// the right side's), and the values under the last mouse position, given in
// the graph's printer dots. The graph owns it while its cursor values are on.
class CursorValues {
public:
    static constexpr std::string_view kCornerText = "Asse";

    // Refreshes the value cells; the screen window calls it every 200 ms.
    static constexpr int kRefreshMs = 200;

    // Snap to the nearest data row ("Aggancia a valori reali"); false: the
    // axis values at the mouse position ("Valori liberi").
    bool SnapToData = true;
    // Set by the graph just before it destroys the window: the only way the
    // window may close.
    bool ClosingByOwner = false;

    // Keeps the references (not owned) and builds the headers. The headers
    // stay as built: tests or axes changed later show after the window is
    // switched off and on again.
    void Init(const testdata::TDatabuffer* data, const TAsse* xAxis, const TWPSide* rightSide,
              const TWPSide* leftSide);
    void SetMousePos(std::int32_t x, std::int32_t y);
    std::int32_t mouseX() const { return m_x; }
    std::int32_t mouseY() const { return m_y; }

    // Writes the value cells from the stored position: free values, or for
    // every test the values of the row nearest to the X value.
    void Refresh();

    int rowCount() const { return static_cast<int>(m_cells.size()); }
    int columnCount() const { return m_cells.empty() ? 0 : static_cast<int>(m_cells.front().size()); }
    // The text of a cell; empty outside the grid.
    const std::string& cell(int column, int row) const;

    // The row of x whose value is nearest to value (the earlier row on a
    // tie), counting only the rows whose keys text equals key when keys is
    // given (a row past the end of keys ends the search). Values are read
    // as the curves read them (the system's separator, else the other one);
    // a text that is no number ends the search with the best row so far.
    // 0 when no row counts.
    static int NearestRow(const testdata::Tdatavector& x, const testdata::Tdatavector* keys, std::string_view key,
                          double value);

private:
    void setCell(int column, int row, std::string text);
    void refreshFree();
    void refreshSnapped();

    const testdata::TDatabuffer* m_data = nullptr;
    const TAsse* m_xAxis = nullptr;
    const TWPSide* m_rightSide = nullptr;
    const TWPSide* m_leftSide = nullptr;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    // m_cells[row][column].
    std::vector<std::vector<std::string>> m_cells;
};

} // namespace kvx::graphs
