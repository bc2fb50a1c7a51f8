#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"
#include "pageframework/PersistentFont.h"

#include <cstdint>

namespace kvx::pageframework {

// How an axis shows point values: offsets `SX`, `SY` in printer dots, which
// coordinates show (`X`, `Y`), an optional frame and background and the
// label `font`. No property has a declared default: all are written, in this
// order.
class Tvaluedefnt : public Persistent {
public:
    std::int32_t SX = 0;
    std::int32_t SY = 0;
    bool X = false;
    bool Y = false;
    bool border = false;
    std::uint32_t bordercolor = 0x000000;
    bool background = false;
    std::uint32_t backgroundcolor = 0xFFFFFF;
    PersistentFont font;  // a new font is the default font

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const Tvaluedefnt&, const Tvaluedefnt&) = default;
};

} // namespace kvx::pageframework
