/*
 * Checks that TBorder and Tvaluedefnt, held as nested object properties, write every property in a
 * fixed order with names prefixed by the holding field. Also checks that changed values read back
 * into a fresh object and write the same bytes. Holder registers both through its
 * ClassDescription, whose parent is PersistentComponent's description. defaultFontEntries appends
 * the five font entries of the default font in the order the record holds them.
 */
#include "RecordBytes.h"

#include "pageframework/DefaultFont.h"
#include "pageframework/ObjectStream.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/TBorder.h"
#include "pageframework/Tvaluedefnt.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

using testing::RecordBytes;
using R = RecordBytes;

// A component holding the two value classes the way a graph and an axis do.
class Holder : public PersistentComponent {
public:
    TBorder border;
    Tvaluedefnt valori;

    const ClassDescription& classDescription() const override { return description(); }
    // A function-local static builds the description once and hands the same object to every
    // caller.
    static const ClassDescription& description() {
        static const ClassDescription description("THolder", &PersistentComponent::description(),
                                                  {
                                                      PropertyDescriptor::object<&Holder::border>("border"),
                                                      PropertyDescriptor::object<&Holder::valori>("valori"),
                                                  });
        return description;
    }
};

R& defaultFontEntries(R& r, const std::string& prefix) {
    // Charset and colour go out as identifiers and the empty style as an empty set.
    return r.name(prefix + "Charset").ident("DEFAULT_CHARSET")
        .name(prefix + "Color").ident("clBlack")
        .name(prefix + "Height").int8(-11)
        .name(prefix + "Name").string("Orvane")
        .name(prefix + "Style").set({});
}

TEST(DefaultFont, IsOrvaneEightPointsBlackWithoutStyle) {
    const std::unique_ptr<PersistentFont> font = CreateDefaultFont();
    EXPECT_EQ(font->name(), "Orvane");
    EXPECT_EQ(font->size(), 8);
    EXPECT_EQ(font->color(), 0u);
    EXPECT_EQ(font->style(), 0);
}

// Unlike the pen of TcanvasObj, values equal to their initial ones are still written.
TEST(TBorderAndTvaluedefnt, EveryPropertyIsWrittenInOrderEvenAtItsInitialValue) {
    Holder holder;
    R expected;
    expected.header("THolder")
        .name("border.Visible").tag(R::True)
        .name("border.Width").int8(1)
        .name("border.Color").ident("clBlack")
        .name("valori.SX").int8(0)
        .name("valori.SY").int8(0)
        .name("valori.X").tag(R::False)
        .name("valori.Y").tag(R::False)
        .name("valori.border").tag(R::False)
        .name("valori.bordercolor").ident("clBlack")
        .name("valori.background").tag(R::False)
        .name("valori.backgroundcolor").ident("clWhite");
    defaultFontEntries(expected, "valori.font.").end();
    base::ByteWriter out;
    WriteObject(out, holder);
    EXPECT_EQ(out.take(), expected.bytes());
}

TEST(TBorderAndTvaluedefnt, ChangedValuesReadBackIntoAFreshHolderAndWriteTheSameBytes) {
    Holder holder;
    holder.border.Visible = false;
    // 300 no longer fits the int8 used for the default width, so the round trip covers a wider
    // integer form too.
    holder.border.Width = 300;
    holder.border.Color = 0x00C0FFEE;
    holder.valori.SX = -2;
    holder.valori.SY = 7;
    holder.valori.X = true;
    holder.valori.Y = true;
    holder.valori.border = true;
    holder.valori.bordercolor = 0xFF000005;  // clWindow
    holder.valori.background = true;
    holder.valori.backgroundcolor = 0x123456;
    holder.valori.font.setName("Arial");
    holder.valori.font.setStyle(kFontBold);
    base::ByteWriter out;
    WriteObject(out, holder);
    const std::vector<std::uint8_t> bytes = out.take();

    Holder read;
    base::ByteReader in(bytes);
    ASSERT_TRUE(ReadObject(in, read).ok());
    EXPECT_EQ(read.border, holder.border);
    EXPECT_EQ(read.valori, holder.valori);
    // take left the writer empty, so this write yields only the reread record, which must match
    // the first byte for byte.
    WriteObject(out, read);
    EXPECT_EQ(out.take(), bytes);
}

} // namespace
} // namespace kvx::pageframework
