/*
 * Rasterises lines drawn with a round pen into pixel coverage sampled 8 × 8. addLine maps each
 * line's reach to device columns. For each sample column the pen can reach, penAlongLineAt finds
 * the covered world y range, which is turned into an inclusive interval of sample rows and added
 * to that column's list, with column slots created on first use. add and tidy merge intervals so
 * overlapping lines count once. paint calls computeCoverage, which turns each column's intervals
 * into per-row sample counts through a difference array swept down the column and writes them into
 * lazily made 64 × 64 tiles; clear then resets everything for the next batch of lines.
 */
#include "output/WideStroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvx::output {

namespace {

// Where the pen's disc, moved along the line from a to b, meets the
// vertical line x: the interval [low, high] of y, widened onto what is
// already in low and high. The disc at either end and the band between
// them are convex pieces of one convex shape, so their hull is the answer.
void penAlongLineAt(double x, double ax, double ay, double bx, double by, double radius, double& low,
                    double& high) {
    // A vertical line at x meets the disc when |x - cx| <= radius, over cy ± sqrt(radius² - dx²).
    // With radius 5 and dx 3, it covers [cy - 4, cy + 4].
    const auto disc = [&](double cx, double cy) {
        const double dx = x - cx;
        const double h2 = radius * radius - dx * dx;
        if (h2 >= 0) {
            const double h = std::sqrt(h2);
            low = std::min(low, cy - h);
            high = std::max(high, cy + h);
        }
    };
    disc(ax, ay);
    disc(bx, by);
    const double dx = bx - ax;
    const double dy = by - ay;
    if (dx == 0)
        return;  // a vertical band adds nothing to its two discs
    // The band holds the points whose distance from the line is at most radius and whose
    // projection falls between a and b; e is x measured from a.
    const double length = std::hypot(dx, dy);
    const double e = x - ax;
    // Across the line: |e dy - v dx| <= radius * length, with v = y - ay.
    double vLow = (e * dy - radius * length) / dx;
    double vHigh = (e * dy + radius * length) / dx;
    if (vLow > vHigh)
        std::swap(vLow, vHigh);
    // Along the line: 0 <= e dx + v dy <= length^2.
    if (dy == 0) {
        const double along = e * dx;
        if (along < 0 || along > length * length)
            return;
    } else {
        // The projection bounds on v, divided by dy, are swapped when dy is negative.
        double aLow = -e * dx / dy;
        double aHigh = (length * length - e * dx) / dy;
        if (aLow > aHigh)
            std::swap(aLow, aHigh);
        vLow = std::max(vLow, aLow);
        vHigh = std::min(vHigh, aHigh);
    }
    // The band misses this x, but the discs may already have widened low and high.
    if (vLow > vHigh)
        return;
    low = std::min(low, ay + vLow);
    high = std::max(high, ay + vHigh);
}

// Clamps to a range that converts to 32 bits.
double bounded(double v) { return std::clamp(v, -1e9, 1e9); }

} // namespace

// The clip is clamped so it is non-negative and not inverted. An empty clip leaves m_columnSlot
// empty, and addLine then does nothing.
WideStroke::WideStroke(const Mapping& mapping, double radius, const PixelRect& clip)
    : m_mapping(mapping), m_radius(std::max(0.0, radius)), m_clip(clip) {
    // Devices start at pixel (0, 0).
    m_clip.left = std::max(0, m_clip.left);
    m_clip.top = std::max(0, m_clip.top);
    if (m_clip.right < m_clip.left)
        m_clip.right = m_clip.left;
    if (m_clip.bottom < m_clip.top)
        m_clip.bottom = m_clip.top;
    // Inclusive sample-row range of the clip: top 10 and bottom 20 give samples 80 to 159.
    m_firstSample = m_clip.top * kSamples;
    m_lastSample = m_clip.bottom * kSamples - 1;
    m_columnSlot.assign(static_cast<std::size_t>(m_clip.right - m_clip.left), -1);
    // Rounded up: a clip 130 pixels wide needs 3 tiles across.
    m_tilesAcross = (m_clip.right - m_clip.left + kTile - 1) / kTile;
    const std::int32_t tilesDown = (m_clip.bottom - m_clip.top + kTile - 1) / kTile;
    m_tileSlot.assign(static_cast<std::size_t>(m_tilesAcross) * static_cast<std::size_t>(tilesDown), -1);
}

void WideStroke::addLine(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || m_columnSlot.empty())
        return;
    const Mapping& m = m_mapping;
    // The device rows and columns the pen can reach, within the clip.
    const double top = bounded((std::min(y1, y2) - m_radius) * m.scaleY + m.offsetY);
    const double bottom = bounded((std::max(y1, y2) + m_radius) * m.scaleY + m.offsetY);
    if (bottom < m_clip.top || top >= m_clip.bottom)
        return;
    const double left = bounded((std::min(x1, x2) - m_radius) * m.scaleX + m.offsetX);
    const double right = bounded((std::max(x1, x2) + m_radius) * m.scaleX + m.offsetX);
    const auto firstColumn = std::max(m_clip.left, static_cast<std::int32_t>(std::floor(left)));
    const auto lastColumn = std::min(m_clip.right - 1, static_cast<std::int32_t>(std::floor(right)));
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
        // Only the sample columns within the pen's reach can take samples
        // (one more on each side against rounding): a short line touches one
        // or two of a pixel's eight.
        const auto sampleOf = [column](double device) {
            // The fractional sample index whose centre, (k + 0.5) / 8, lies at the given device x.
            // For left at column + 0.3: 0.3 × 8 - 0.5 = 1.9, ceil gives 2, minus one gives firstK
            // 1.
            return std::clamp((device - column) * kSamples - 0.5, -2.0, kSamples + 1.0);
        };
        const int firstK = std::max(0, static_cast<int>(std::ceil(sampleOf(left))) - 1);
        const int lastK = std::min(kSamples - 1, static_cast<int>(std::floor(sampleOf(right))) + 1);
        for (int k = firstK; k <= lastK; ++k) {
            const double deviceX = column + (k + 0.5) / kSamples;
            // The sample centre is mapped back to world x to ask where the pen covers it.
            const double x = (deviceX - m.offsetX) / m.scaleX;
            // Starting at +inf and -inf lets !(low <= high) detect that nothing was hit.
            double low = std::numeric_limits<double>::infinity();
            double high = -low;
            penAlongLineAt(x, x1, y1, x2, y2, m_radius, low, high);
            if (!(low <= high))
                continue;
            // Sample rows whose centres ((s + 0.5) / kSamples) lie within [low, high].
            const double sampleLow = std::ceil(bounded((low * m.scaleY + m.offsetY) * kSamples - 0.5));
            const double sampleHigh = std::floor(bounded((high * m.scaleY + m.offsetY) * kSamples - 0.5));
            const auto first = std::max(m_firstSample, static_cast<std::int32_t>(sampleLow));
            const auto last = std::min(m_lastSample, static_cast<std::int32_t>(sampleHigh));
            if (first > last)
                continue;
            // Column storage is made only for columns that actually receive samples.
            std::int32_t& slot = m_columnSlot[static_cast<std::size_t>(column - m_clip.left)];
            if (slot < 0) {
                slot = static_cast<std::int32_t>(m_columns.size());
                m_columns.emplace_back();
                m_columnOfSlot.push_back(column);
            }
            add(m_columns[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)], first, last);
        }
    }
}

// A new interval that overlaps or touches the last one (the ±1) is merged: [10, 20] with [21, 30]
// becomes [10, 30]. Otherwise it is appended, and once the list reaches tidyAt it is tidied and
// the threshold is set to twice the new length, with a floor of 16, which spreads out the sorting
// cost.
void WideStroke::add(SampleColumn& column, std::int32_t low, std::int32_t high) {
    std::vector<Interval>& list = column.intervals;
    if (!list.empty()) {
        Interval& last = list.back();
        if (low <= last.high + 1 && high >= last.low - 1) {
            last.low = std::min(last.low, low);
            last.high = std::max(last.high, high);
            return;
        }
    }
    list.push_back({low, high});
    if (list.size() >= column.tidyAt) {
        tidy(column);
        column.tidyAt = std::max<std::size_t>(16, 2 * list.size());
    }
}

// Sorts by low and merges overlapping or adjacent intervals in place, leaving them disjoint so
// each sample is counted once.
void WideStroke::tidy(SampleColumn& column) {
    std::vector<Interval>& list = column.intervals;
    std::sort(list.begin(), list.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (out > 0 && list[i].low <= list[out - 1].high + 1)
            list[out - 1].high = std::max(list[out - 1].high, list[i].high);
        else
            list[out++] = list[i];
    }
    list.resize(out);
}

// The tile index comes from clip-relative coordinates. A new tile starts with zero coverage and
// the empty bounds from its default members (left = kTile, right = 0).
WideStroke::Tile& WideStroke::tileAt(std::int32_t x, std::int32_t y) {
    const std::size_t index = static_cast<std::size_t>((y - m_clip.top) / kTile) * static_cast<std::size_t>(m_tilesAcross) +
                              static_cast<std::size_t>((x - m_clip.left) / kTile);
    std::int32_t& slot = m_tileSlot[index];
    if (slot < 0) {
        slot = static_cast<std::int32_t>(m_tiles.size());
        if (m_tiles.empty())
            m_tiles.reserve(std::min<std::size_t>(m_tileSlot.size(), 64));
        m_tiles.emplace_back();
        m_tiles.back().coverage.fill(0);
    }
    return m_tiles[static_cast<std::size_t>(slot)];
}

void WideStroke::computeCoverage() {
    // Per row of a column: the change of coverage from the row above, so
    // that whole rows inside an interval cost nothing until the sweep.
    std::vector<std::int32_t> change(static_cast<std::size_t>(m_clip.bottom - m_clip.top) + 1, 0);
    for (std::size_t slot = 0; slot < m_columns.size(); ++slot) {
        PixelColumn& pixelColumn = m_columns[slot];
        const std::int32_t x = m_columnOfSlot[slot];
        std::int32_t firstRow = m_clip.bottom;
        std::int32_t lastRow = m_clip.top - 1;
        for (SampleColumn& column : pixelColumn) {
            tidy(column);
            for (const Interval& interval : column.intervals) {
                const std::int32_t rowLow = interval.low / kSamples;
                const std::int32_t rowHigh = interval.high / kSamples;
                firstRow = std::min(firstRow, rowLow);
                lastRow = std::max(lastRow, rowHigh);
                const auto at = [&](std::int32_t row) -> std::int32_t& {
                    return change[static_cast<std::size_t>(row - m_clip.top)];
                };
                // An interval inside one row adds its count to that row and takes it back on the
                // next row.
                if (rowLow == rowHigh) {
                    at(rowLow) += interval.high - interval.low + 1;
                    at(rowLow + 1) -= interval.high - interval.low + 1;
                    continue;
                }
                // For samples 13 to 30: rowLow is 1, rowHigh is 3, head is 3 and tail is 7. The
                // changes +3, +5, -1, -7 give rows 1 to 3 the counts 3, 8 and 7. When the rows are
                // adjacent, the middle terms combine so the last row gets tail.
                const std::int32_t head = (rowLow + 1) * kSamples - interval.low;
                const std::int32_t tail = interval.high - rowHigh * kSamples + 1;
                at(rowLow) += head;
                at(rowLow + 1) += kSamples - head;
                at(rowHigh) += tail - kSamples;
                at(rowHigh + 1) -= tail;
            }
            // An interval's memory is released once it has been counted.
            column.intervals.clear();
            column.intervals.shrink_to_fit();
        }
        std::int32_t coverage = 0;
        const std::int32_t tileColumn = (x - m_clip.left) % kTile;
        Tile* tile = nullptr;
        std::int32_t tileBlock = -1;
        // The running sum adds together all eight sample columns of this pixel column, since they
        // share change. Each delta is zeroed once read, so the next column reuses the array
        // without refilling it.
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            std::int32_t& delta = change[static_cast<std::size_t>(row - m_clip.top)];
            coverage += delta;
            delta = 0;
            if (coverage <= 0)
                continue;
            const std::int32_t tileRow = (row - m_clip.top) % kTile;
            // The tile is looked up again only when the sweep enters a new block of 64 rows.
            if ((row - m_clip.top) / kTile != tileBlock) {
                tileBlock = (row - m_clip.top) / kTile;
                tile = &tileAt(x, row);
                tile->left = std::min(tile->left, tileColumn);
                tile->right = std::max(tile->right, tileColumn + 1);
                tile->top = std::min(tile->top, tileRow);
            }
            tile->bottom = std::max(tile->bottom, tileRow + 1);
            tile->coverage[static_cast<std::size_t>(tileRow * kTile + tileColumn)] =
                static_cast<std::uint8_t>(std::min(coverage, kFullCoverage));
        }
        // Entry lastRow + 1 is outside the sweep, so it is zeroed here for the next column.
        if (lastRow >= firstRow)
            change[static_cast<std::size_t>(lastRow + 1 - m_clip.top)] = 0;
    }
}

// The slot vectors keep their clip-sized length and are only reset to -1, so the same object can
// take a new batch of lines.
void WideStroke::clear() {
    std::fill(m_columnSlot.begin(), m_columnSlot.end(), -1);
    m_columns.clear();
    m_columnOfSlot.clear();
    std::fill(m_tileSlot.begin(), m_tileSlot.end(), -1);
    m_tiles.clear();
}

} // namespace kvx::output
