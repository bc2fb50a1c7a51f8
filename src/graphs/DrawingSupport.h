#pragma once

#include "pageframework/Canvas.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvx::testdata {
class Tdatavector;
}

namespace kvx::graphs {

// Small helpers shared by the drawing of axes, series and legend. Lengths
// are device dots of the canvas being drawn on (printer dots while a graph
// records itself).

// Rounds to the nearest dot, ties to even; values that are not finite give
// 0 and the result is held within +-1e9 so that later sums stay in 32 bits.
std::int32_t roundToDots(double value);

// The canvas's vertical resolution x numerator / denominator, rounded, at
// least 1: sizes given in 1/360 inch (PrinterDots of the classic canvas,
// taken from the canvas being drawn on, which is the printer's resolution).
std::int32_t printerDotsOn(const pageframework::Canvas& canvas, std::int32_t numerator, std::int32_t denominator);

// Millimetres to dots at a resolution, rounded.
std::int32_t millimetresToDotsAt(double millimetres, std::int32_t dpi);

// The numbers of channels (Tdatavector::NumberOrZero), each channel once while a
// graph draws itself: every Y axis's curves go against the same X channel, and
// a curve's lines and markers read the same channels.
class ChannelNumbers {
public:
    const std::vector<double>& numbers(const testdata::Tdatavector& vector);

private:
    std::unordered_map<const testdata::Tdatavector*, std::vector<double>> m_numbers;
};

// The value with a fixed number of decimals, the system's separator ("%0.Nf").
std::string fixedText(double value, int decimals);

// Draws text at (x, y) with the alignment flags.
void textAt(pageframework::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
            std::uint32_t align);

} // namespace kvx::graphs
