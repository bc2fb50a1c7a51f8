#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"

#include <cstdint>

namespace kvx::pageframework {

// A frame around a graph or a legend, stored as nested properties of its
// owner's property: `Visible`, `Width` (pen width in printer dots), `Color`.
// None has a declared default, so all three are always written.
class TBorder : public Persistent {
public:
    bool Visible = true;
    std::int32_t Width = 1;
    std::uint32_t Color = 0;

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const TBorder&, const TBorder&) = default;
};

} // namespace kvx::pageframework
