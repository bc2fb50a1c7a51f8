/*
 * Converts between a PersistentFont and the 60-byte logical-font record, and moves that record
 * through byte streams field by field in structure order. fromFont and applyTo map weight, style
 * flags, pitch and face name; width, escapement, orientation, precisions and quality only pass
 * through writeTo and readFrom.
 */
#include "documents/LogicalFont.h"

#include <algorithm>
#include <string>

namespace kvx::documents {

namespace {

// Pitch values kept in the low bits of pitchAndFamily; fromFont leaves the family bits 0.
constexpr std::uint8_t kDefaultPitch = 0;
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;

} // namespace

LogicalFont LogicalFont::fromFont(const pageframework::PersistentFont& font) {
    using pageframework::FontPitch;
    LogicalFont logical;
    logical.height = font.height();
    logical.weight = (font.style() & pageframework::kFontBold) ? kWeightBold : kWeightNormal;
    logical.italic = (font.style() & pageframework::kFontItalic) ? 1 : 0;
    logical.underline = (font.style() & pageframework::kFontUnderline) ? 1 : 0;
    logical.strikeOut = (font.style() & pageframework::kFontStrikeOut) ? 1 : 0;
    logical.charSet = font.charset();
    switch (font.pitch()) {
    case FontPitch::Fixed: logical.pitchAndFamily = kFixedPitch; break;
    case FontPitch::Variable: logical.pitchAndFamily = kVariablePitch; break;
    default: logical.pitchAndFamily = kDefaultPitch; break;
    }
    const std::string& name = font.name();
    // At most 31 characters go into the zero-filled array, so the name always ends in a zero byte;
    // a 40-character name keeps its first 31.
    const std::size_t length = std::min(name.size(), kFaceNameSize - 1);
    std::copy_n(name.begin(), length, logical.faceName.begin());
    return logical;
}

void LogicalFont::applyTo(pageframework::PersistentFont& font) const {
    using pageframework::FontPitch;
    font.setHeight(height);
    std::uint8_t style = 0;
    // Any weight from 700 up is bold: 800 reads as bold, 600 as regular.
    if (weight >= kWeightBold)
        style |= pageframework::kFontBold;
    // Only a byte of exactly 1 sets a flag; 2 or 255 leave it off.
    if (italic == 1)
        style |= pageframework::kFontItalic;
    if (underline == 1)
        style |= pageframework::kFontUnderline;
    if (strikeOut == 1)
        style |= pageframework::kFontStrikeOut;
    font.setStyle(style);
    font.setCharset(charSet);
    // The mask drops the family bits: 0x32 gives 2, variable pitch.
    switch (pitchAndFamily & 0x0F) {
    case kFixedPitch: font.setPitch(FontPitch::Fixed); break;
    case kVariablePitch: font.setPitch(FontPitch::Variable); break;
    default: font.setPitch(FontPitch::Default); break;
    }
    // A face name with no zero byte is taken whole, all 32 characters.
    const auto end = std::find(faceName.begin(), faceName.end(), std::uint8_t{0});
    font.setName(std::string(faceName.begin(), end));
}

void LogicalFont::writeTo(base::ByteWriter& out) const {
    out.i32(height);
    out.i32(width);
    out.i32(escapement);
    out.i32(orientation);
    out.i32(weight);
    for (const std::uint8_t flag :
         {italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily})
        out.u8(flag);
    out.bytes(faceName);
}

void LogicalFont::readFrom(base::ByteReader& in) {
    height = in.i32();
    width = in.i32();
    escapement = in.i32();
    orientation = in.i32();
    weight = in.i32();
    italic = in.u8();
    underline = in.u8();
    strikeOut = in.u8();
    charSet = in.u8();
    outPrecision = in.u8();
    clipPrecision = in.u8();
    quality = in.u8();
    pitchAndFamily = in.u8();
    // On a short read the face name keeps its old bytes; the reader's failure is left for the
    // caller to check.
    const auto face = in.bytes(kFaceNameSize);
    if (!face.empty())
        std::copy(face.begin(), face.end(), faceName.begin());
}

} // namespace kvx::documents
