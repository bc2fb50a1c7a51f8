#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <array>
#include <cstdint>

namespace kvx::graphs {

// The three fixed blocks of an axis's "Asse" data. Flags are kept as the
// bytes that were read and unused bytes are kept too, so a block read from a
// file is written back byte for byte.

// How the curves of a Y axis mark their points (16 bytes).
struct LineAttributes {
    static constexpr std::size_t kSize = 16;

    std::uint8_t markerKind = 0;  // 0 to 9, the marker shapes
    std::array<std::uint8_t, 3> unused1{};
    std::uint32_t fillColor = 0xFFFFFF;
    std::uint8_t fillMarkers = 0;
    std::uint8_t drawMarkers = 1;
    std::array<std::uint8_t, 2> unused2{};
    std::int32_t markerSize = 0;  // 0 radius 0.4 mm, 1 0.8 mm, 2 1.2 mm

    void writeTo(base::ByteWriter& out) const;
    void readFrom(base::ByteReader& in);
    friend bool operator==(const LineAttributes&, const LineAttributes&) = default;
};

// The grid drawn in the plot area of a Y axis (20 bytes).
struct GridAttributes {
    static constexpr std::size_t kSize = 20;

    std::uint8_t enabled = 0;
    std::array<std::uint8_t, 3> unused1{};
    std::int32_t widthDots = 0;  // 1, 3 or 6
    std::uint8_t lineStyle = 0;  // 0 solid, 2 dotted
    std::array<std::uint8_t, 3> unused2{};
    std::uint32_t color = 0;
    std::uint8_t subGrid = 0;    // lines at the sub-ticks too
    std::uint8_t linesDrawn = 0; // 0 all, 1 vertical only, 2 horizontal only
    std::array<std::uint8_t, 2> unused3{};

    void writeTo(base::ByteWriter& out) const;
    void readFrom(base::ByteReader& in);
    friend bool operator==(const GridAttributes&, const GridAttributes&) = default;
};

// The smoothing spline of a Y axis's curves (24 bytes).
struct CurveAttributes {
    static constexpr std::size_t kSize = 24;

    std::uint8_t spline = 0;
    std::uint8_t splineKind = 4;  // 0 to 5
    std::array<std::uint8_t, 6> unused1{};
    double smoothnessPercent = 0.0;
    std::uint8_t extrapolate = 0;
    std::array<std::uint8_t, 7> unused2{};

    void writeTo(base::ByteWriter& out) const;
    void readFrom(base::ByteReader& in);
    // Compares the stored bytes, so NaN smoothness compares equal to itself.
    friend bool operator==(const CurveAttributes& a, const CurveAttributes& b);
};

} // namespace kvx::graphs
