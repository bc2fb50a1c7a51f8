#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kvx::output {

// The pixels of wide lines drawn with a round pen: every point within the
// pen's radius of a line (the thin path widened by the pen's disc, so round
// caps and joins), sampled on an 8 x 8 grid in each device pixel. A pixel's
// coverage is the number of its samples inside, 0 to 64; a sample counts
// once however many lines reach it, so a path gives the same pixels however
// it is cut into lines, and a line lying inside others changes nothing.
// Lines are given in world units (dots) that map to device pixels by
// device = world * scale + offset on each axis (positive scales). The work
// follows the device columns each line crosses; memory follows the device
// area inside the clip, whatever the number of lines.
class WideStroke {
public:
    static constexpr int kSamples = 8;   // samples per pixel along each axis
    static constexpr int kTile = 64;     // pixels along each side of a coverage tile
    static constexpr int kFullCoverage = kSamples * kSamples;

    struct Mapping {
        double scaleX = 1;
        double offsetX = 0;
        double scaleY = 1;
        double offsetY = 0;
    };
    // Device pixels; right and bottom exclusive.
    struct PixelRect {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    WideStroke(const Mapping& mapping, double radius, const PixelRect& clip);

    // The line from (x1, y1) to (x2, y2) in world units.
    void addLine(double x1, double y1, double x2, double y2);

    // A tile of kTile x kTile pixels: coverage row by row (coverage[row *
    // kTile + column]) and the part of it that has any, right and bottom
    // exclusive.
    struct Tile {
        std::array<std::uint8_t, kTile * kTile> coverage;
        std::int32_t left = kTile;
        std::int32_t top = kTile;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // Works out the coverage of every pixel reached and hands it on tile by
    // tile, with the device position of each tile's top left pixel. Tiles
    // without coverage are left out. The stroke is empty afterwards.
    template <class Visit> void paint(Visit&& visit) {
        computeCoverage();
        for (std::size_t i = 0; i < m_tileSlot.size(); ++i) {
            if (m_tileSlot[i] < 0)
                continue;
            const auto tx = static_cast<std::int32_t>(i % static_cast<std::size_t>(m_tilesAcross));
            const auto ty = static_cast<std::int32_t>(i / static_cast<std::size_t>(m_tilesAcross));
            visit(m_clip.left + tx * kTile, m_clip.top + ty * kTile, m_tiles[static_cast<std::size_t>(m_tileSlot[i])]);
        }
        clear();
    }

private:
    // Samples of one sample column, inclusive, in sample rows counted from device row 0.
    struct Interval {
        std::int32_t low;
        std::int32_t high;
    };
    struct SampleColumn {
        std::vector<Interval> intervals;
        std::size_t tidyAt = 16;
    };
    using PixelColumn = std::array<SampleColumn, kSamples>;

    void add(SampleColumn& column, std::int32_t low, std::int32_t high);
    static void tidy(SampleColumn& column);
    void computeCoverage();
    Tile& tileAt(std::int32_t x, std::int32_t y);
    void clear();

    Mapping m_mapping;
    double m_radius;
    PixelRect m_clip;
    std::int32_t m_firstSample = 0;
    std::int32_t m_lastSample = -1;
    // Per device column of the clip: its slot in m_columns, or -1.
    std::vector<std::int32_t> m_columnSlot;
    std::vector<PixelColumn> m_columns;
    std::vector<std::int32_t> m_columnOfSlot;
    std::int32_t m_tilesAcross = 0;
    std::vector<std::int32_t> m_tileSlot;
    std::vector<Tile> m_tiles;
};

} // namespace kvx::output
