#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"

#include <cstdint>
#include <string>

namespace kvx::pageframework {

enum class FontPitch : std::uint8_t { Default, Variable, Fixed };

// Bits of PersistentFont::style().
enum PersistentFontStyleBits : std::uint8_t {
    kFontBold = 1 << 0,
    kFontItalic = 1 << 1,
    kFontUnderline = 1 << 2,
    kFontStrikeOut = 1 << 3,
};

// A font as element records store it, flattened under the owning property's
// name: "Font.Charset", "Font.Color", "Font.Height", "Font.Name",
// "Font.Pitch" (default "fpDefault"), "Font.Style" (always written, an empty
// set included). `Size` is in points and derived from `Height`, the negative
// character height in pixels at the font's pixels per inch; it is never
// written. A new font is the system's default font: "Orvane", 8 points,
// black, no style, at the screen's 96 pixels per inch (height -11).
class PersistentFont : public Persistent {
public:
    static constexpr int kScreenPixelsPerInch = 96;

    PersistentFont();

    std::uint8_t charset() const { return m_charset; }
    void setCharset(std::uint8_t charset) { m_charset = charset; }
    // 0x00BBGGRR, or 0xFF000000 + n for system colour n.
    std::uint32_t color() const { return m_color; }
    void setColor(std::uint32_t color) { m_color = color; }
    std::int32_t height() const { return m_height; }
    void setHeight(std::int32_t height) { m_height = height; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    FontPitch pitch() const { return m_pitch; }
    void setPitch(FontPitch pitch) { m_pitch = pitch; }
    std::uint8_t style() const { return m_style; }
    void setStyle(std::uint8_t style) { m_style = style; }
    int pixelsPerInch() const { return m_pixelsPerInch; }
    // Keeps the height in pixels; the size in points follows.
    void setPixelsPerInch(int pixelsPerInch);

    // -(height * 72 / pixels per inch), rounded to nearest.
    std::int32_t size() const;
    // Sets the height to -(size * pixels per inch / 72), rounded to nearest.
    void setSize(std::int32_t points);

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const PersistentFont&, const PersistentFont&) = default;

private:
    std::uint8_t m_charset = 1;
    std::uint32_t m_color = 0;
    std::int32_t m_height = 0;
    std::string m_name;
    FontPitch m_pitch = FontPitch::Default;
    std::uint8_t m_style = 0;
    int m_pixelsPerInch = kScreenPixelsPerInch;
};

} // namespace kvx::pageframework
