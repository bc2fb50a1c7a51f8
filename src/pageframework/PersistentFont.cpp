/*
 * Keeps a font's height in pixels and derives its point size from it at the font's pixels per
 * inch. The table stores Height directly and reaches Size only through getter and setter
 * functions, marked never stored. mulDiv does the rounded integer scaling both directions share.
 */
#include "pageframework/PersistentFont.h"

#include <cstdlib>

namespace kvx::pageframework {

namespace {

// Listed in FontPitch order and, for styles, in bit order with bold as the lowest bit.
constexpr std::string_view kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr std::string_view kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// value * numerator / denominator rounded to nearest, halves away from zero;
// -1 for a zero denominator.
std::int32_t mulDiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0)
        return -1;
    // Callers pass 32-bit values, so the product fits in 64 bits.
    std::int64_t product = value * numerator;
    // Moving the sign onto the product lets the rounding below assume a positive divisor.
    if (denominator < 0) {
        product = -product;
        denominator = -denominator;
    }
    const std::int64_t half = denominator / 2;
    // Rounding the magnitude and restoring the sign sends halves away from zero: 3 * 1 / 2 = 1.5
    // gives 2, and -3 * 1 / 2 gives -2.
    const std::int64_t result = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<std::int32_t>(result);
}

std::int64_t getSize(const Persistent& object) {
    // The table hands over a Persistent; the cast holds because only the Font description lists
    // these functions.
    return static_cast<const PersistentFont&>(object).size();
}

void setSizeOf(Persistent& object, std::int64_t points) {
    static_cast<PersistentFont&>(object).setSize(static_cast<std::int32_t>(points));
}

} // namespace

PersistentFont::PersistentFont() : m_name("Orvane") {
    // Runs after m_pixelsPerInch is 96: 8 * 96 / 72 = 10.67 rounds to 11, so the height is -11.
    setSize(8);
}

void PersistentFont::setPixelsPerInch(int pixelsPerInch) {
    m_pixelsPerInch = pixelsPerInch;
}

std::int32_t PersistentFont::size() const {
    // With height -11 at 96 ppi: -11 * 72 / 96 = -8.25 rounds to -8, negated to 8 points.
    return -mulDiv(m_height, 72, m_pixelsPerInch);
}

void PersistentFont::setSize(std::int32_t points) {
    m_height = -mulDiv(points, m_pixelsPerInch, 72);
}

const ClassDescription& PersistentFont::description() {
    static const ClassDescription description(
        "Font", nullptr,
        {
            PropertyDescriptor::charset<&PersistentFont::m_charset>("Charset"),
            PropertyDescriptor::colour<&PersistentFont::m_color>("Color"),
            PropertyDescriptor::integer<&PersistentFont::m_height>("Height"),
            PropertyDescriptor::string<&PersistentFont::m_name>("Name"),
            PropertyDescriptor::enumeration<&PersistentFont::m_pitch>("Pitch", kPitchNames)
                .withDefault(FontPitch::Default),
            PropertyDescriptor::ordinal("Size", PropertyKind::Integer, OrdinalType::Int32, &getSize, &setSizeOf)
                .neverStored(),
            PropertyDescriptor::set<&PersistentFont::m_style>("Style", kStyleNames),
        });
    return description;
}

} // namespace kvx::pageframework
