#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/GraphicsTypes.h"
#include "pageframework/Persistent.h"

#include <cstdint>

namespace kvx::pageframework {

enum class PenMode : std::uint8_t {
    Black, White, Nop, Not, Copy, NotCopy, MergePenNot, MaskPenNot,
    MergeNotPen, MaskNotPen, Merge, NotMerge, Mask, NotMask, Xor, NotXor,
};

// PenStyle (the classic order) comes with the drawing layer's types.

// A pen as element records store it, flattened under the owning property's
// name: `Color` (default black), `Mode` (default "pmCopy"), `Style` (default
// "psSolid"), `Width` (default 1, in the owner's units). A pen left at its
// defaults writes nothing.
class PersistentPen : public Persistent {
public:
    std::uint32_t color() const { return m_color; }
    void setColor(std::uint32_t color) { m_color = color; }
    PenMode mode() const { return m_mode; }
    void setMode(PenMode mode) { m_mode = mode; }
    PenStyle style() const { return m_style; }
    void setStyle(PenStyle style) { m_style = style; }
    std::int32_t width() const { return m_width; }
    void setWidth(std::int32_t width) { m_width = width; }

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const PersistentPen&, const PersistentPen&) = default;

private:
    std::uint32_t m_color = 0;
    PenMode m_mode = PenMode::Copy;
    PenStyle m_style = PenStyle::Solid;
    std::int32_t m_width = 1;
};

} // namespace kvx::pageframework
