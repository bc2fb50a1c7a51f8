/*
 * Checks that a legend writes and reads as an object record of named properties, with the record
 * builder R laying out the expected bytes. A new legend must match the stored fixture. A record
 * with every property set must read into the fields and write back byte for byte. The common text
 * must come back cut to 255 characters.
 */
#include "GraphBytes.h"

#include "graphs/Tlegenda.h"

#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

namespace kvx::graphs {
namespace {

using testing::R;

// Writes the legend as one object record and returns the bytes.
std::vector<std::uint8_t> write(const Tlegenda& legend) {
    base::ByteWriter out;
    pageframework::WriteObject(out, legend);
    return out.take();
}

TEST(Tlegenda, NewLegendWritesEveryPropertyButEmptyCommentsAndText) {
    EXPECT_EQ(write(Tlegenda()), testing::newLegendRecord().bytes());
}

TEST(Tlegenda, HandMadeRecordWithEveryPropertySetReadsAndWritesBack) {
    // The properties are listed in the order the writer emits them, so the byte comparison at the
    // end also checks that order.
    R record;
    record.header("Tlegenda", "Legenda")
        .name("Pen.Style").ident("psDot")
        .name("legendFont.Charset").ident("ANSI_CHARSET")
        .name("legendFont.Color").ident("clNavy")
        .name("legendFont.Height").int8(-16)
        .name("legendFont.Name").string("Arial")
        .name("legendFont.Style").set({"fsBold", "fsUnderline"})
        .name("Visible").tag(R::True)
        .name("Commenti.Strings").tag(R::List).string("prova uno").string("").utf8String("caf\xC3\xA8").tag(R::EndOfList)
        .name("Numrows").int8(0)
        .name("legendAlign").ident("alCustom")
        .name("Align").int8(2)
        .name("Border.Visible").tag(R::False)
        .name("Border.Width").int16(1000)
        .name("Border.Color").int32(0x00C0FFEE)
        .name("testocomune").string(" - &<*;1;2(Operatore)>")
        .name("showfile").tag(R::False)
        .end();
    Tlegenda legend;
    base::ByteReader in(record.bytes());
    ASSERT_TRUE(pageframework::ReadObject(in, legend).ok());
    EXPECT_EQ(legend.name(), "Legenda");
    EXPECT_EQ(legend.pen().style(), pageframework::PenStyle::Dot);
    EXPECT_EQ(legend.legendFont.name(), "Arial");
    // The font height of -16 reads back as a size of 12.
    EXPECT_EQ(legend.legendFont.size(), 12);
    EXPECT_TRUE(legend.Visible);
    // The UTF-8 entry comes back as the single byte E8, and writing the legend turns it back into
    // the same UTF-8 bytes, since the whole record compares equal.
    EXPECT_EQ(legend.Commenti.lines(), (std::vector<std::string>{"prova uno", "", "caf\xE8"}));
    EXPECT_EQ(legend.Numrows, 0);
    EXPECT_EQ(legend.legendAlign, TAlign::alCustom);
    // The raw 2 stored for Align reads as kLegendAlignRight.
    EXPECT_EQ(legend.Align, kLegendAlignRight);
    EXPECT_FALSE(legend.Border.Visible);
    EXPECT_EQ(legend.Border.Width, 1000);
    EXPECT_EQ(legend.Border.Color, 0x00C0FFEEu);
    EXPECT_FALSE(legend.showfile);
    EXPECT_EQ(write(legend), record.bytes());
}

TEST(Tlegenda, CommonTextIsAShortStringCutTo255Characters) {
    Tlegenda legend;
    legend.testocomune = std::string(300, 'a');
    const std::vector<std::uint8_t> bytes = write(legend);
    Tlegenda read;
    base::ByteReader in(bytes);
    ASSERT_TRUE(pageframework::ReadObject(in, read).ok());
    // 300 characters are written and only 255 come back, the most a one-byte length can count.
    EXPECT_EQ(read.testocomune.size(), 255u);
}

} // namespace
} // namespace kvx::graphs
