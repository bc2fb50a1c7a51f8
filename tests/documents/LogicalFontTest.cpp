/*
 * Checks the LogicalFont record, a 60-byte font block. readFrom parses it field by field from a
 * ByteReader, and applyTo maps its fields onto a PersistentFont. In the other direction, fromFont
 * builds a record from a font and writeTo emits its bytes. The round-trip test runs the whole path
 * (read, apply, fromFont, write) and expects the input bytes back. The other tests pin the style
 * and pitch rules, the face-name limit and the failure on a short block.
 */
#include "documents/LogicalFont.h"

#include "pageframework/DefaultFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kvx::documents {
namespace {

using pageframework::FontPitch;
using pageframework::PersistentFont;

// The block of a bold, underlined "Courier New" of height -16 with fixed
// pitch and character set 0, laid out field by field.
std::vector<std::uint8_t> courierBlock() {
    std::vector<std::uint8_t> bytes = {
        0xF0, 0xFF, 0xFF, 0xFF,  // height -16
        0x00, 0x00, 0x00, 0x00,  // width
        0x00, 0x00, 0x00, 0x00,  // escapement
        0x00, 0x00, 0x00, 0x00,  // orientation
        0xBC, 0x02, 0x00, 0x00,  // weight 700
        0x00, 0x01, 0x00,        // italic, underline, strike-out
        0x00,                    // character set
        0x00, 0x00, 0x00,        // output precision, clip precision, quality
        0x01,                    // fixed pitch
    };
    // The fields above take 28 bytes. Growing to 60 zero-fills the 32-byte face-name field, so the
    // bytes after the name act as its terminator.
    bytes.resize(60, 0);
    const std::string face = "Courier New";
    // The face name starts at offset 28, straight after the pitch byte.
    std::copy(face.begin(), face.end(), bytes.begin() + 28);
    return bytes;
}

TEST(LogicalFontBlock, ReadsEveryFieldAndWritesTheSameBytes) {
    const std::vector<std::uint8_t> block = courierBlock();
    base::ByteReader in(block);
    LogicalFont logical;
    logical.readFrom(in);
    ASSERT_TRUE(in.ok());
    // Being at the end shows that readFrom consumes exactly the 60 bytes, no more and no fewer.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(logical.height, -16);
    EXPECT_EQ(logical.weight, 700);
    EXPECT_EQ(logical.underline, 1);
    EXPECT_EQ(logical.pitchAndFamily, 1);

    PersistentFont font;
    logical.applyTo(font);
    EXPECT_EQ(font.name(), "Courier New");
    EXPECT_EQ(font.height(), -16);
    // Weight 700 turns into bold and underline 1 into underline; italic 0 adds nothing.
    EXPECT_EQ(font.style(), pageframework::kFontBold | pageframework::kFontUnderline);
    EXPECT_EQ(font.charset(), 0);
    EXPECT_EQ(font.pitch(), FontPitch::Fixed);

    base::ByteWriter out;
    LogicalFont::fromFont(font).writeTo(out);
    // Equality with the input means fromFont restores every field, zero padding included.
    EXPECT_EQ(out.data(), block);
}

TEST(LogicalFontBlock, DefaultFontGivesHeightMinusElevenAndNormalWeight) {
    const LogicalFont logical = LogicalFont::fromFont(*pageframework::CreateDefaultFont());
    EXPECT_EQ(logical.height, -11);
    EXPECT_EQ(logical.weight, 400);
    EXPECT_EQ(logical.charSet, 1);
    EXPECT_EQ(logical.pitchAndFamily, 0);
    // Reading the name as a C string relies on the zero byte that fromFont puts after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logical.faceName.data())), "Orvane");
}

TEST(LogicalFontBlock, StyleAndPitchDecodingFollowsTheFontRules) {
    struct Case { std::int32_t weight; std::uint8_t italic; std::uint8_t pitchAndFamily; std::uint8_t style; FontPitch pitch; };
    // Bold starts at weight 700 and italic needs exactly 1. Pitch comes from the low two bits of
    // pitchAndFamily: 0 and 3 give Default, 2 gives Variable and 1 gives Fixed.
    const Case cases[] = {
        {699, 0, 0x00, 0, FontPitch::Default},
        {700, 0, 0x22, pageframework::kFontBold, FontPitch::Variable},  // family bits ignored
        {900, 1, 0x31, pageframework::kFontBold | pageframework::kFontItalic, FontPitch::Fixed},
        {400, 2, 0x03, 0, FontPitch::Default},  // only 1 counts as set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        LogicalFont logical;
        logical.weight = c.weight;
        logical.italic = c.italic;
        logical.pitchAndFamily = c.pitchAndFamily;
        PersistentFont font;
        logical.applyTo(font);
        EXPECT_EQ(font.style(), c.style);
        EXPECT_EQ(font.pitch(), c.pitch);
    }
}

TEST(LogicalFontBlock, LongFaceNamesAreCutToThirtyOneCharactersAndEndInZero) {
    PersistentFont font;
    font.setName(std::string(40, 'A'));
    const LogicalFont logical = LogicalFont::fromFont(font);
    EXPECT_EQ(logical.faceName[30], 'A');
    EXPECT_EQ(logical.faceName[31], 0);
    PersistentFont back;
    logical.applyTo(back);
    EXPECT_EQ(back.name(), std::string(31, 'A'));

    // A stored name that fills all 32 bytes stops at the end of the field.
    LogicalFont full;
    // Filling every byte leaves no zero terminator, so applyTo has to stop at the field's 32
    // bytes.
    full.faceName.fill('B');
    full.applyTo(back);
    EXPECT_EQ(back.name(), std::string(32, 'B'));
}

TEST(LogicalFontBlock, ShortBlockFailsTheReader) {
    const std::vector<std::uint8_t> block = courierBlock();
    // Fifty-nine bytes is one short of the block, so readFrom runs out before the last face-name
    // byte.
    base::ByteReader in({block.data(), 59});
    LogicalFont().readFrom(in);
    EXPECT_FALSE(in.ok());
}

} // namespace
} // namespace kvx::documents
