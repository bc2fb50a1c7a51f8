/*
 * Exercises the object stream writer and reader against records built byte by byte with
 * RecordBytes, using ProbeComponent, ProbeCell and ProbeControl as the streamed classes. Writer
 * tests compare WriteObject output with hand-built bytes. Reader tests feed hand-built bytes to
 * ReadObject or readNewObject and check the resulting fields, where the reader stopped, or the
 * exact error message and offset. Class registration for child records is scoped to a single test
 * through ScopedClassRegistration. The last test checks how PersistentFont converts between points
 * and pixel height.
 */
#include "ProbeComponent.h"
#include "RecordBytes.h"

#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx::pageframework {
namespace {

using testing::ProbeCell;
using testing::ProbeComponent;
using testing::ProbeControl;
using testing::RecordBytes;
using R = RecordBytes;

// Serialises one object with WriteObject into a new writer and returns the writer's bytes through
// take().
std::vector<std::uint8_t> write(const PersistentComponent& object) {
    base::ByteWriter out;
    WriteObject(out, object);
    return out.take();
}

// Reads one record from the start of the bytes into an existing object. A RecordBytes can be
// passed here through its conversion to a byte vector.
base::Result<void> read(const std::vector<std::uint8_t>& bytes, PersistentComponent& object) {
    base::ByteReader in(bytes);
    return ReadObject(in, object);
}

// A TProbe record with the two always-written properties, then whatever the
// test adds, then the end markers.
R probeWith(auto addProperties, std::string_view objectName = "P") {
    // Count and Flag have no declared default, so the writer always emits them. Their values here,
    // 0 and False, match a fresh ProbeComponent, so an unchanged probe writes exactly this record.
    R r;
    r.header("TProbe", objectName).name("Count").int8(0).name("Flag").tag(R::False);
    // Properties added by the callback land after Flag and before the two end bytes, in the order
    // the callback appends them.
    addProperties(r);
    r.end();
    return r;
}

TEST(ObjectStreamWriter, WritesOnlyWhatDiffersFromDefaultsInTableOrder) {
    ProbeComponent probe;
    probe.setName("P");
    // Only Count and Flag appear. Font and border are null, so their nested parts are skipped, and
    // every other property is at its declared default, empty or zero.
    const R fresh = probeWith([](R&) {});
    EXPECT_EQ(write(probe), fresh.bytes());  // pen, brush, lines, picture at defaults: nothing

    probe.number = 5;          // declared default 0
    probe.enabled = false;     // declared default True
    probe.value = 2.5;
    probe.caption = "x";
    probe.computed = 7;        // read-only: never streamed
    probe.conditional = 9;     // stored only while Flag is set
    probe.pen.setWidth(2);
    // The expected order follows the description table, not the order of assignment: Number comes
    // before Count and Flag, and Pen.Width comes last as the nested pen's only changed field.
    // Computed (read-only) and Conditional (Flag is false) are absent.
    const R changed = [] {
        R r;
        r.header("TProbe", "P").name("Number").int8(5).name("Count").int8(0).name("Flag").tag(R::False);
        // The extended() arguments give 2.5 as an 80-bit extended value: the exponent word and the
        // significand in big-endian hex, which the helper stores little-endian.
        r.name("Enabled").tag(R::False).name("Value").extended("4000", "A000000000000000");
        r.name("Caption").string("x").name("Pen.Width").int8(2).end();
        return r;
    }();
    EXPECT_EQ(write(probe), changed.bytes());
}

TEST(ObjectStreamWriter, EmptyStringsAndZeroFloatsLeaveNoTraceSoReadingKeepsTheConstructorValue) {
    ProbeComponent probe;
    probe.ensureFont().setName("");  // a font without a name: Font.Name is not written
    probe.value = -0.0;              // exactly zero, the sign does not count
    // The bytes hold neither the empty Font.Name nor the zero Value, so reading them leaves
    // whatever the target already holds.
    const std::vector<std::uint8_t> bytes = write(probe);
    ProbeComponent fresh;
    ASSERT_TRUE(read(bytes, fresh).ok());
    // The value is the constructor's positive zero, not the written -0.0.
    EXPECT_EQ(fresh.value, 0.0);
    EXPECT_FALSE(std::signbit(fresh.value));
    // The constructor's font name comes back, not the empty one.
    ProbeComponent withOrvane;
    // Here the font exists before the read, so it keeps its constructor name because no Font.Name
    // entry overrides it.
    withOrvane.font = std::make_unique<PersistentFont>();
    ASSERT_TRUE(read(bytes, withOrvane).ok());
    EXPECT_EQ(withOrvane.font->name(), "Orvane");
}

TEST(ObjectStreamWriter, PrimitivesPickTheSmallestIntegerAndTheStringRuleForLists) {
    struct Case {
        std::int64_t value;
        std::vector<std::uint8_t> expected;
    };
    // Each integer takes the narrowest tag that holds it, with the payload little-endian. -1 fits
    // Int8 as 0xFF. 300 = 0x012C needs Int16. 100000 = 0x0186A0 needs Int32. 2^32 does not fit in
    // 32 bits, so it takes Int64, tag 19.
    const Case integers[] = {
        {-1, {2, 0xFF}},
        {300, {3, 0x2C, 0x01}},
        {100000, {4, 0xA0, 0x86, 0x01, 0x00}},
        {std::int64_t{1} << 32, {19, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : integers) {
        SCOPED_TRACE(c.value);
        base::ByteWriter out;
        ObjectStreamWriter(out).writeInteger(c.value);
        EXPECT_EQ(out.data(), c.expected);
    }
    base::ByteWriter out;
    ObjectStreamWriter writer(out);
    writer.writeString("\xE8");  // lists never use WideString
    writer.writeIdent("Null");
    writer.writeIdent("nil");
    writer.writeBoolean(true);
    // Expected bytes: Utf8String tag 20, a four-byte length of 2 and two bytes for the single
    // input byte. Then "Null" as the single byte 0, "nil" as the Nil tag 13, and true as the True
    // tag 9.
    EXPECT_EQ(out.data(), (std::vector<std::uint8_t>{20, 2, 0, 0, 0, 0xC3, 0xA8, 0, 13, 9}));
}

TEST(ObjectStreamReader, TwoRecordsBackToBackReadWithTwoCalls) {
    ProbeComponent first;
    first.setName("First");
    first.count = 1;
    ProbeComponent second;
    second.setName("Second");
    second.count = 2;
    base::ByteWriter out;
    WriteObject(out, first);
    // Offset where the second record's signature begins. After the first read the reader must
    // stand exactly here, which shows it consumed nothing past the first record.
    const std::size_t secondStart = out.size();
    WriteObject(out, second);
    // Four trailing bytes that are not a record. The second read must stop before them, hence
    // out.size() - 4.
    out.text("tail");

    base::ByteReader in(out.data());
    auto a = readNewObject<ProbeComponent>(in);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(in.offset(), secondStart);  // right at the second signature
    auto b = readNewObject<ProbeComponent>(in);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(in.offset(), out.size() - 4);
    EXPECT_EQ((*a)->name(), "First");
    EXPECT_EQ((*b)->count, 2);
    // AfterLoad runs once on each object that readNewObject creates.
    EXPECT_EQ((*b)->afterLoadCalls, 1);
}

TEST(ObjectStreamReader, AcceptsEveryIntegerFormAndNamesWithoutRegardToCase) {
    // Names and identifiers in lower, upper or mixed case are accepted here, as are integer tags
    // narrower or wider than the target field.
    const R bytes = probeWith([](R& r) {
        r.name("number").int32(5);           // property names too
        r.name("Color").ident("CLRED");
        r.name("Cursor").ident("crsize");    // the alias of crSizeAll
        r.name("Mode").ident("PMSECOND");
        r.name("Styles").set({"STBOLD", "stStrike"});
        r.name("Ratio").int16(300);          // floats take integers
        r.name("Big").int8(-3);
        r.name("OnClick").tag(R::Nil);       // unbinding a handler is allowed
        r.name("Font.Size").int8(12);        // derived, sets the height
        r.name("top").int8(4);               // the design position, an extra property
    });
    ProbeComponent probe;
    const base::Result<void> result = read(bytes, probe);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(probe.number, 5);
    // clRed maps to 0x0000FF.
    EXPECT_EQ(probe.color, 0x0000FFu);
    EXPECT_EQ(probe.cursor, -22);
    EXPECT_EQ(probe.mode, testing::ProbeMode::Second);
    // stBold is bit 0 and stStrike is bit 3 of the style names, giving 0b1001.
    EXPECT_EQ(probe.styles, 0b1001);
    EXPECT_EQ(probe.ratio, 300.0f);
    EXPECT_EQ(probe.big, -3);
    ASSERT_TRUE(probe.font);
    // Reading Font.Size creates the font through ensureFont. 12 points at the default 96 pixels
    // per inch is 12 * 96 / 72 = 16 pixels, stored as a negative height.
    EXPECT_EQ(probe.font->height(), -16);
    // Top is not a probe property; it is taken as the design position.
    EXPECT_EQ(probe.designTop(), 4);
}

TEST(ObjectStreamReader, ValuesAreCutToTheWidthOfTheirProperty) {
    const R bytes = probeWith([](R& r) {
        r.name("Byte").int16(300);
        r.name("Short").int32(70000);
        r.name("Cardinal").int8(-1);
        r.name("Caption").longString(std::string(300, 'q'));
    });
    ProbeComponent probe;
    ASSERT_TRUE(read(bytes, probe).ok());
    // Values wrap to the field width: Byte gets 300 mod 256 = 44, Short gets 70000 - 65536 = 4464,
    // and Cardinal gets -1 reinterpreted as 0xFFFFFFFF. The 300-character caption is cut to the
    // declared limit of 255.
    EXPECT_EQ(probe.byte, 44);
    EXPECT_EQ(probe.shortValue, 4464);
    EXPECT_EQ(probe.cardinal, 0xFFFFFFFFu);
    EXPECT_EQ(probe.caption.size(), 255u);
}

TEST(ObjectStreamReader, ChildRecordsAreCreatedFromTheRegistry) {
    // The registration lasts only for this scope, so child records of class TProbeCell can be
    // created here without affecting other tests.
    const ScopedClassRegistration registration("TProbeCell", &ProbeCell::create);
    R r;
    // The root record starts with a prefix byte and a 16-bit value before the class and object
    // names, unlike header(). The read must still succeed.
    r.text("TPF0").raw({0xF2}).int16(7).shortString("TProbe").shortString("Root");
    // EndOfList closes the root's properties; the child records follow.
    r.name("Count").int8(1).tag(R::EndOfList);
    r.shortString("TProbeCell").shortString("A").name("Width").int8(1).tag(R::EndOfList);
    r.raw({0xF0}).shortString("TProbeCell").shortString("B").end();  // a grandchild, owned by the root
    // Closes A's children, so C, which follows, is another child of the root.
    r.tag(R::EndOfList);
    r.shortString("TProbeCell").shortString("C").end();
    // Closes the root's children.
    r.tag(R::EndOfList);
    ProbeComponent probe;
    const base::Result<void> result = read(r, probe);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(probe.count, 1);
    // All three names reach the root's adoptChild in stream order, including B, which is nested
    // under A. AfterLoad is counted on the root only, since ProbeCell does not count it.
    EXPECT_EQ(probe.adopted, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(probe.afterLoadCalls, 1);
}

// Each row: the properties after Count and Flag, and the error ReadObject reports.
TEST(ObjectStreamReader, ReportsEachFailureWithTheMessageOfTheFormat) {
    struct Case {
        const char* what;
        R properties;
        std::string message;
    };
    // Builds a RecordBytes from a callback so each case can state its properties inline.
    const auto entries = [](auto add) {
        R r;
        add(r);
        return r;
    };
    const Case cases[] = {
        {"unknown property", entries([](R& r) { r.name("Nope").int8(1); }),
         "Error reading P.Nope: Property Nope does not exist"},
        {"unknown nested part", entries([](R& r) { r.name("Nope.Width").int8(1); }),
         "Error reading P.Nope.Width: Property Nope does not exist"},
        {"path through a plain value", entries([](R& r) { r.name("Count.Width").int8(1); }),
         "Error reading P.Count.Width: Invalid property path"},
        {"unknown nested property", entries([](R& r) { r.name("Pen.Nope").int8(1); }),
         "Error reading P.Pen.Nope: Property Nope does not exist"},
        {"read-only", entries([](R& r) { r.name("Computed").int8(1); }), "Error reading P.Computed: Property is read-only"},
        {"string for an integer", entries([](R& r) { r.name("Count").string("1"); }),
         "Error reading P.Count: Invalid property value"},
        {"identifier without constants", entries([](R& r) { r.name("Count").ident("clRed"); }),
         "Error reading P.Count: Invalid property value"},
        {"unknown colour", entries([](R& r) { r.name("Color").ident("clPlaid"); }),
         "Error reading P.Color: Invalid property value"},
        {"Int64 for a 32-bit integer", entries([](R& r) { r.name("Count").int64(1); }),
         "Error reading P.Count: Invalid property value"},
        {"unknown enumerator", entries([](R& r) { r.name("Mode").ident("pmFourth"); }),
         "Error reading P.Mode: Invalid property value"},
        {"integer for a Boolean", entries([](R& r) { r.name("Flag").int8(1); }),
         "Error reading P.Flag: Invalid property value"},
        {"unknown set member", entries([](R& r) { r.name("Styles").set({"stBold", "stPlaid"}); }),
         "Error reading P.Styles: Invalid property value"},
        {"two characters", entries([](R& r) { r.name("Letter").string("ab"); }),
         "Error reading P.Letter: Invalid property value"},
        {"Single for a float", entries([](R& r) { r.name("Value").tag(R::Single).le(0, 4); }),
         "Error reading P.Value: Invalid property value"},
        {"nested object as a value", entries([](R& r) { r.name("Pen").tag(R::Nil); }),
         "Error reading P.Pen: Invalid property value"},
        {"handler by name", entries([](R& r) { r.name("OnClick").ident("Click"); }),
         "Error reading P.OnClick: Invalid property value"},
        {"binary property as a list", entries([](R& r) { r.name("Cells").tag(R::List).tag(R::EndOfList); }),
         "Error reading P.Cells: Invalid property value"},
        {"typed extra property with a wrong tag", entries([](R& r) { r.name("Marks").int8(1); }),
         "Error reading P.Marks: Invalid property value"},
        {"no such tag", entries([](R& r) { r.name("Count").raw({21}); }), "Error reading P.Count: Invalid property value"},
        {"picture shorter than its length", entries([](R& r) { r.name("Picture.Data").binary({9, 0, 0, 0, 'B'}); }),
         "Error reading P.Picture.Data: Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R bytes;
        // Count is set to 6 before the bad entry, so the test can see that properties read before
        // a failure are kept.
        bytes.header("TProbe", "P").name("Count").int8(6).name("Flag").tag(R::False).append(c.properties).end();
        ProbeComponent probe;
        base::ByteReader in(bytes.bytes());
        const base::Result<void> result = ReadObject(in, probe);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, c.message);
        // The same error, with the same message, is also left on the ByteReader itself.
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.error().message, c.message);
        EXPECT_EQ(probe.count, 6);  // read before the failure: stays set
    }
}

TEST(ObjectStreamReader, FailsAtOnceOnAForeignSignatureWithoutTouchingTheObject) {
    ProbeComponent probe;
    probe.setName("Kept");
    R bytes;
    bytes.header("TProbe", "Other").end();
    std::vector<std::uint8_t> foreign = bytes.bytes();
    foreign[3] = '1';  // "TPF1"
    base::ByteReader in(foreign);
    const base::Result<void> result = ReadObject(in, probe);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Invalid stream format");
    // The read is rejected at the signature, at offset 0, before any name is read, so the name set
    // above stays.
    EXPECT_EQ(result.error().offset, 0u);
    EXPECT_EQ(probe.name(), "Kept");
}

TEST(ObjectStreamReader, NamesTheClassWhenTheObjectHasNoName) {
    // With an empty object name, the message names the class, TProbe, instead.
    const R bytes = probeWith([](R& r) { r.name("Nope").int8(1); }, "");
    ProbeComponent probe;
    EXPECT_EQ(read(bytes, probe).error().message, "Error reading TProbe.Nope: Property Nope does not exist");
}

TEST(ObjectStreamReader, ARecordOfAnotherClassIsReadPropertyByProperty) {
    ProbeControl control;
    control.setBounds(1, 2, 3, 4);
    control.setTag(9);
    ProbeComponent probe;
    // Tag fits; Left and Top land on the component's design position; Width
    // is unknown to the probe.
    EXPECT_EQ(read(write(control), probe).error().message, "Error reading TProbe.Width: Property Width does not exist");
    // Properties read before Width stay set: Tag directly, and Left and Top as the probe's design
    // position.
    EXPECT_EQ(probe.tag(), 9);
    EXPECT_EQ(probe.designLeft(), 1);
    EXPECT_EQ(probe.designTop(), 2);

    ProbeComponent source;
    ProbeControl target;
    // The reverse read fails on Count, which a ProbeComponent always writes and TProbeControl does
    // not declare.
    EXPECT_EQ(read(write(source), target).error().message,
              "Error reading TProbeControl.Count: Property Count does not exist");
}

TEST(ObjectStreamReader, WrapsTheFailureOfARecordInsideABinaryProperty) {
    R cells;
    // The payload follows the readCells layout: the version string, a four-byte count of 1, then
    // one record whose Width holds a string where an integer is expected.
    cells.shortString("Ver 1,0").le(1, 4).header("TProbeCell", "Cella1").name("Width").string("x").end();
    const R bytes = probeWith([&](R& r) { r.name("Cells").binary(cells); });
    ProbeComponent probe;
    const base::Result<void> result = read(bytes, probe);
    // The outer message wraps the inner one, which names the cell by its own object name.
    EXPECT_EQ(result.error().message,
              "Error reading P.Cells: Error reading Cella1.Width: Invalid property value");
    // The offset points into the payload, at the end of the bad value.
    EXPECT_EQ(result.error().offset, bytes.size() - 2 - 2);
}

TEST(ObjectStreamReader, ReadBooleanSkipsAnyOtherValueWhole) {
    R bytes;
    // IsControl carries an Int32 instead of a Boolean. The reader must skip all four payload bytes
    // so that Top, which follows, is still parsed.
    bytes.header("TProbeControl", "").name("Left").int8(1).name("IsControl").int32(12345).name("Top").int8(2).end();
    ProbeControl control;
    control.setIsControl(true);
    ASSERT_TRUE(read(bytes, control).ok());
    // The non-Boolean value reads as false, replacing the true set above.
    EXPECT_FALSE(control.isControl());
    EXPECT_EQ(control.top(), 2);
}

TEST(ObjectStreamReader, ReadNewObjectHandsOverOnlyOnSuccess) {
    const R good = probeWith([](R& r) { r.name("Number").int8(3); });
    base::ByteReader in(good.bytes());
    auto probe = readNewObject<ProbeComponent>(in);
    ASSERT_TRUE(probe.ok());
    EXPECT_EQ((*probe)->number, 3);

    const R bad = probeWith([](R& r) { r.name("Number").int8(3).name("Nope").int8(1); });
    base::ByteReader badIn(bad.bytes());
    // On failure the result holds no object, so the partly read probe with Number 3 is not handed
    // out.
    EXPECT_FALSE(readNewObject<ProbeComponent>(badIn).ok());
}

TEST(PersistentFont, SizeInPointsFollowsTheHeightAtItsPixelsPerInch) {
    PersistentFont font;
    EXPECT_EQ(font.name(), "Orvane");
    EXPECT_EQ(font.height(), -11);  // 8 points at 96 pixels per inch, rounded
    EXPECT_EQ(font.size(), 8);
    font.setPixelsPerInch(360);
    // Changing pixels per inch keeps the height and recomputes the size: 11 * 72 / 360 = 2.2,
    // reported as 2.
    EXPECT_EQ(font.height(), -11);
    EXPECT_EQ(font.size(), 2);
    font.setSize(30);
    // setSize converts through the current pixels per inch: 30 * 360 / 72 = 150, stored as a
    // negative height.
    EXPECT_EQ(font.height(), -150);
}

} // namespace
} // namespace kvx::pageframework
