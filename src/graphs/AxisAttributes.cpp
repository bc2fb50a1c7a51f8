/*
 * Writes and reads the three fixed axis blocks field by field in declaration order, unused bytes
 * included, through base::ByteWriter and base::ByteReader. Each readFrom fills a default-built
 * copy and assigns it only when the reader still reports ok afterwards, so a block cut short
 * leaves the target as it was.
 */
#include "graphs/AxisAttributes.h"

#include <algorithm>
#include <bit>
#include <span>

namespace kvx::graphs {

namespace {

template <std::size_t N> void writeBytes(base::ByteWriter& out, const std::array<std::uint8_t, N>& bytes) {
    out.bytes(std::span<const std::uint8_t>(bytes));
}

// A short read leaves the array as it was (zero in a fresh block); the caller's ok() check then
// decides whether the block is kept.
template <std::size_t N> void readBytes(base::ByteReader& in, std::array<std::uint8_t, N>& bytes) {
    const std::span<const std::uint8_t> read = in.bytes(N);
    if (read.size() == N)
        std::copy(read.begin(), read.end(), bytes.begin());
}

} // namespace

// The order here must mirror readFrom: 1 + 3 + 4 + 1 + 1 + 2 + 4 bytes, the 16 of kSize.
void LineAttributes::writeTo(base::ByteWriter& out) const {
    out.u8(markerKind);
    writeBytes(out, unused1);
    out.u32(fillColor);
    out.u8(fillMarkers);
    out.u8(drawMarkers);
    writeBytes(out, unused2);
    out.i32(markerSize);
}

void LineAttributes::readFrom(base::ByteReader& in) {
    // Read into a copy and take it only when the whole block was there.
    LineAttributes block;
    block.markerKind = in.u8();
    readBytes(in, block.unused1);
    block.fillColor = in.u32();
    block.fillMarkers = in.u8();
    block.drawMarkers = in.u8();
    readBytes(in, block.unused2);
    block.markerSize = in.i32();
    if (in.ok())
        *this = block;
}

// 1 + 3 + 4 + 1 + 3 + 4 + 1 + 1 + 2 bytes, the 20 of kSize, in the same order as readFrom.
void GridAttributes::writeTo(base::ByteWriter& out) const {
    out.u8(enabled);
    writeBytes(out, unused1);
    out.i32(widthDots);
    out.u8(lineStyle);
    writeBytes(out, unused2);
    out.u32(color);
    out.u8(subGrid);
    out.u8(linesDrawn);
    writeBytes(out, unused3);
}

void GridAttributes::readFrom(base::ByteReader& in) {
    GridAttributes block;
    block.enabled = in.u8();
    readBytes(in, block.unused1);
    block.widthDots = in.i32();
    block.lineStyle = in.u8();
    readBytes(in, block.unused2);
    block.color = in.u32();
    block.subGrid = in.u8();
    block.linesDrawn = in.u8();
    readBytes(in, block.unused3);
    if (in.ok())
        *this = block;
}

void CurveAttributes::writeTo(base::ByteWriter& out) const {
    out.u8(spline);
    out.u8(splineKind);
    writeBytes(out, unused1);
    // The double goes out as its 64-bit pattern, so NaN payloads and negative zero come back
    // unchanged.
    out.u64(std::bit_cast<std::uint64_t>(smoothnessPercent));
    out.u8(extrapolate);
    writeBytes(out, unused2);
}

void CurveAttributes::readFrom(base::ByteReader& in) {
    CurveAttributes block;
    block.spline = in.u8();
    block.splineKind = in.u8();
    readBytes(in, block.unused1);
    block.smoothnessPercent = std::bit_cast<double>(in.u64());
    block.extrapolate = in.u8();
    readBytes(in, block.unused2);
    if (in.ok())
        *this = block;
}

bool operator==(const CurveAttributes& a, const CurveAttributes& b) {
    return a.spline == b.spline && a.splineKind == b.splineKind && a.unused1 == b.unused1 &&
           std::bit_cast<std::uint64_t>(a.smoothnessPercent) == std::bit_cast<std::uint64_t>(b.smoothnessPercent) &&
           a.extrapolate == b.extrapolate && a.unused2 == b.unused2;
}

} // namespace kvx::graphs
