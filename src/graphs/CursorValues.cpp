/*
 * Fills the cursor values grid. Init keeps the data, X axis and side pointers and builds every
 * header: row 0 with the corner text and one column per test, row 1 for the X channel, and one row
 * per Y channel from row 2, left side then right side. Refresh needs Init first and writes value
 * cells only through setCell, which ignores column 0 and anything outside the grid, so the labels
 * stay. The Y rows are numbered by the same walk, forEachChannelRow, in Init and in both refresh
 * paths, which keeps labels and values on the same rows.
 */
#include "graphs/CursorValues.h"

#include "graphs/TAsse.h"
#include "graphs/TWPSide.h"

#include "testdata/PlainDecimal.h"
#include "testdata/TDatabuffer.h"

#include "base/AxisValueFormat.h"
#include "base/Separators.h"

#include <cmath>

namespace kvx::graphs {

namespace {

// A value text as the curves read it: the system's separator, else the other one.
bool numberOf(std::string_view text, double& value) {
    return testdata::convertValueTextWithFallback(text, text.data() + text.size(), base::systemDecimalSeparator(),
                                                  value);
}

// The file name of a test without its folder (documents made elsewhere may
// hold either kind of slash).
std::string fileNameOf(std::string_view path) {
    // Either slash counts: "a/b\c.dat" gives "c.dat"; a path with neither comes back whole.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A value text in the axis's format; a text that is no number is shown as it is.
std::string formatted(const testdata::Tdatavector* vector, int row, const std::string& format) {
    // No vector, or a row it lacks, gives an empty cell instead of a read past the data.
    if (vector == nullptr || row < 0 || row >= vector->Count())
        return {};
    const std::string_view text = vector->ValueTextView(row);
    double value = 0;
    if (!numberOf(text, value))
        return std::string(text);
    return base::FormatAxisValue(format, value);
}

// Every Y axis of a side with the rows of its channels, in row order.
template <class Visit>
void forEachChannelRow(const TWPSide* side, int& row, Visit&& visit) {
    // A missing side adds no rows and leaves the count where it was, so the right side's rows
    // follow straight on.
    if (side == nullptr)
        return;
    for (const TAsse* axis : side->Axes())
        for (std::size_t k = 0; k < axis->Channels.size(); ++k)
            visit(*axis, static_cast<int>(k), row++);
}

} // namespace

void CursorValues::Init(const testdata::TDatabuffer* data, const TAsse* xAxis, const TWPSide* rightSide,
                        const TWPSide* leftSide) {
    m_data = data;
    m_xAxis = xAxis;
    m_rightSide = rightSide;
    m_leftSide = leftSide;
    SnapToData = true;

    // Without data the grid has only the header column, so Refresh finds no value column to write.
    const int tests = data ? data->TestCount() : 0;
    std::vector<std::string> headers{std::string(kCornerText)};
    for (int t = 0; t < tests; ++t)
        headers.push_back(fileNameOf(data->Test(t).FileName));
    // Replaces any earlier grid, so calling Init again rebuilds every header.
    m_cells.assign(1, headers);
    const std::vector<std::string> empty(headers.size());
    const auto addRow = [&](std::string label) {
        m_cells.push_back(empty);
        m_cells.back().front() = std::move(label);
    };
    addRow(xAxis && !xAxis->Channels.empty() ? xAxis->FullLabel(xAxis->Channels.front()) : std::string());
    // Row 0 holds the headers and row 1 the X channel.
    int row = 2;
    const auto labelRow = [&](const TAsse& axis, int k, int) {
        addRow(axis.FullLabel(axis.Channels[static_cast<std::size_t>(k)]));
    };
    forEachChannelRow(leftSide, row, labelRow);
    forEachChannelRow(rightSide, row, labelRow);
}

void CursorValues::SetMousePos(std::int32_t x, std::int32_t y) {
    m_x = x;
    m_y = y;
}

const std::string& CursorValues::cell(int column, int row) const {
    static const std::string kNone;
    // kNone is static so the reference returned stays valid.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return kNone;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void CursorValues::setCell(int column, int row, std::string text) {
    // Rows of axes added after Init have no place in the grid.
    if (row < 0 || row >= rowCount() || column < 1 || column >= columnCount())
        return;
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

void CursorValues::Refresh() {
    // Init always adds the header and X rows, so fewer than two rows means Init has not run yet.
    if (m_xAxis == nullptr || rowCount() < 2)
        return;
    if (SnapToData)
        refreshSnapped();
    else
        refreshFree();
}

void CursorValues::refreshFree() {
    // Free values depend only on the axis and the mouse position, so every column of a row gets
    // the same text, and the channels of one axis share it.
    const std::string xText = base::FormatAxisValue(m_xAxis->Formato, m_xAxis->PosToValue(m_x));
    for (int column = 1; column < columnCount(); ++column)
        setCell(column, 1, xText);
    int row = 2;
    const auto freeRow = [&](const TAsse& axis, int, int at) {
        const std::string text = base::FormatAxisValue(axis.Formato, axis.PosToValue(m_y));
        for (int column = 1; column < columnCount(); ++column)
            setCell(column, at, text);
    };
    forEachChannelRow(m_leftSide, row, freeRow);
    forEachChannelRow(m_rightSide, row, freeRow);
}

void CursorValues::refreshSnapped() {
    const double xValue = m_xAxis->PosToValue(m_x);
    const int tests = m_data ? m_data->TestCount() : 0;
    // The column bound skips tests loaded after Init, which have no column.
    for (int t = 0; t < tests && t + 1 < columnCount(); ++t) {
        const testdata::TdataProva& test = m_data->Test(t);
        const testdata::Tdatavector* xVector = m_xAxis->ChannelVector(t, 0);
        // The search over all rows is the same for every unfiltered channel.
        int unfilteredRow = -1;
        const auto snappedRow = [&](const TAsse& axis, int k, int at, bool left) {
            // Without an X vector every channel shows its row 0.
            int r = 0;
            if (xVector != nullptr) {
                if (axis.filtro >= 0 && axis.filtrotipo != 0) {
                    // Text mode: only the rows of the filter value; a filter
                    // channel the test does not have passes no row.
                    if (axis.filtro < test.VectorCount())
                        r = NearestRow(*xVector, &test.Channel(axis.filtro), axis.filtrovalore, xValue);
                } else {
                    // Computed on the first unfiltered channel of the test and reused for the
                    // rest.
                    if (unfilteredRow < 0)
                        unfilteredRow = NearestRow(*xVector, nullptr, {}, xValue);
                    r = unfilteredRow;
                }
            }
            setCell(t + 1, at, formatted(axis.ChannelVector(t, k), r, axis.Formato));
            // Only left-side channels write the X cell, each one overwriting it with the X text at
            // its own row; with no left-side channels the X cell keeps its previous text.
            if (left)
                setCell(t + 1, 1, formatted(xVector, r, m_xAxis->Formato));
        };
        int row = 2;
        // Left before right, as in Init, so the row numbers match the labels.
        forEachChannelRow(m_leftSide, row, [&](const TAsse& axis, int k, int at) { snappedRow(axis, k, at, true); });
        forEachChannelRow(m_rightSide, row,
                          [&](const TAsse& axis, int k, int at) { snappedRow(axis, k, at, false); });
    }
}

// Example: x texts "1", "3", "5" and value 4 give distances 3, 1, 1; row 1 wins because row 2 is
// not strictly nearer.
int CursorValues::NearestRow(const testdata::Tdatavector& x, const testdata::Tdatavector* keys, std::string_view key,
                             double value) {
    int best = 0;
    bool found = false;
    double bestDistance = 0;
    for (int r = 0; r < x.Count(); ++r) {
        if (keys != nullptr) {
            if (r >= keys->Count())
                break;
            if (keys->ValueTextView(r) != key)
                continue;
        }
        double rowValue = 0;
        if (!numberOf(x.ValueTextView(r), rowValue))
            break;
        const double distance = std::fabs(value - rowValue);
        // A later row must be strictly nearer.
        if (!found || distance < bestDistance) {
            best = r;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

} // namespace kvx::graphs
