#include "output/SystemColours.h"

#include <cstdint>

namespace kvx::output {

namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// The classic standard scheme, by system colour number (scroll bar, desktop,
// active caption, ..., window 5, window text 8, button face 15, ...).
constexpr pageframework::Colour kSystemColours[] = {
    rgb(212, 208, 200), rgb(58, 110, 165),  rgb(10, 36, 106),   rgb(128, 128, 128), rgb(212, 208, 200),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(255, 255, 255),
    rgb(212, 208, 200), rgb(212, 208, 200), rgb(128, 128, 128), rgb(10, 36, 106),   rgb(255, 255, 255),
    rgb(212, 208, 200), rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(212, 208, 200),
    rgb(255, 255, 255), rgb(64, 64, 64),    rgb(212, 208, 200), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(180, 180, 180), rgb(0, 0, 128),     rgb(166, 202, 240), rgb(192, 192, 192), rgb(49, 106, 197),
    rgb(236, 233, 216),
};

} // namespace

pageframework::Colour resolveColour(pageframework::Colour colour) {
    if ((colour & 0xFF000000u) != 0xFF000000u)
        return colour & 0x00FFFFFFu;  // plain or palette-relative: the RGB part
    const std::uint32_t index = colour & 0x00FFFFFFu;
    if (index < sizeof kSystemColours / sizeof kSystemColours[0])
        return kSystemColours[index];
    return 0;
}

} // namespace kvx::output
