#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/GraphicsTypes.h"
#include "pageframework/Persistent.h"

#include <cstdint>

namespace kvx::pageframework {

// A brush as element records store it, flattened under the owning
// property's name: `Color` (default white) and `Style` (default "bsSolid").
class PersistentBrush : public Persistent {
public:
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    std::uint32_t color() const { return m_color; }
    void setColor(std::uint32_t color) { m_color = color; }
    BrushStyle style() const { return m_style; }
    void setStyle(BrushStyle style) { m_style = style; }

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const PersistentBrush&, const PersistentBrush&) = default;

private:
    std::uint32_t m_color = kWhite;
    BrushStyle m_style = BrushStyle::Solid;
};

} // namespace kvx::pageframework
