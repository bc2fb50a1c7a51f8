/*
 * Drives TaggedValueWalker over hand-built records and checks three things. The first is the
 * visitor events it reports, with byte offsets, for every value tag. The second is that any
 * truncation or oversized length fails with "Stream read error". The third is where errors land
 * under the Reader and Dump rules. readValue(0) starts at depth 0 and errors stay in the
 * ByteReader rather than being returned, so each test inspects in.ok() and in.error() after the
 * walk. EventLog turns callbacks into strings so that a whole event sequence compares in one
 * EXPECT_EQ.
 */
#include "RecordBytes.h"

#include "pageframework/TaggedValueWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::pageframework {
namespace {

using testing::RecordBytes;
using R = RecordBytes;
using Rules = TaggedValueWalker::Rules;

// Writes what the walker reports as one short line per event.
class EventLog : public TaggedValueVisitor {
public:
    std::vector<std::string> events;

    void value(const TaggedValue& value) override {
        // Every event line starts with its offset, which lets the truncation test parse it back
        // with std::stoul.
        std::string text = std::to_string(value.offset) + " " + std::string(valueTagName(std::uint8_t(value.tag)));
        // Only non-empty payloads are shown, so tags without one, such as False, print just their
        // offset and name.
        if (!value.payload.empty())
            text += " payload " + std::to_string(value.payloadOffset) + "+" + std::to_string(value.payload.size());
        // A zero integer is left out, which is why Date with an all-zero body shows nothing after
        // its name.
        if (value.integer != 0)
            text += " " + std::to_string(value.integer);
        for (const std::string& member : value.members)
            text += " " + member;
        events.push_back(text);
    }
    void beginNested(const TaggedValue& value) override {
        events.push_back(std::to_string(value.offset) + " begin " +
                         std::string(valueTagName(std::uint8_t(value.tag))));
    }
    void beginItem(std::size_t offset, std::optional<std::int64_t> order) override {
        // The order appears only for items that carry one, like the item at 114 in everyTag.
        events.push_back(std::to_string(offset) + " item" + (order ? " " + std::to_string(*order) : ""));
    }
    void itemProperty(std::size_t offset, std::string_view name) override {
        events.push_back(std::to_string(offset) + " name " + std::string(name));
    }
    void endNested(std::size_t offset) override { events.push_back(std::to_string(offset) + " end"); }
};

// One list holding a value of every tag, a collection among them.
R everyTag() {
    // The offsets follow from each encoding. String has a one-byte length (tag at 31, length at
    // 32, payload at 33). Binary, LongString, WideString and Utf8String have four-byte lengths, so
    // Binary at 45 puts its payload at 50 and ends at 53, and Set's short strings "a" and "bc"
    // plus the closing zero end it at 59.
    R r;
    r.tag(R::List)                                                 // 0
        .int8(-2)                                                  // 1
        .int16(-300)                                               // 3
        .int32(70000)                                              // 6
        .int64(-5)                                                 // 11
        .tag(R::Extended).hex("00 00 00 00 00 00 00 80 FF 3F")     // 20: 1.0
        .string("ab")                                              // 31
        .ident("clRed")                                            // 35
        .tag(R::False).tag(R::True).tag(R::Nil)                    // 42, 43, 44
        .tag(R::Binary).le(3, 4).raw({1, 2, 3})                    // 45
        .tag(R::Set).shortString("a").shortString("bc").raw({0})   // 53
        .longString("xyz")                                         // 60
        .tag(R::Single).le(0x3F800000, 4)                          // 68
        .tag(R::Currency).le(15000, 8)                             // 73
        .tag(R::Date).le(0, 8)                                     // 82
        .tag(R::WideString).le(2, 4).raw({'h', 0, 'i', 0})         // 91
        .utf8String("\xC3\xA8")                                    // 100
        .tag(R::Collection)                                        // 107
        .tag(R::List).name("A").int8(1).raw({0})                   // 108: item without order
        .int8(7).tag(R::List).raw({0})                             // 114: item 7, no properties
        .raw({0})                                                  // 118: end of collection
        .raw({0});                                                 // 119: end of list
    return r;
}

TEST(TaggedValueWalker, ReportsEveryValueWithItsOffsetAndPayload) {
    const std::vector<std::uint8_t> bytes = everyTag().bytes();
    base::ByteReader in(bytes);
    EventLog log;
    // The walker is built and used in one expression; the log pointer is the optional visitor,
    // which later tests leave out.
    const TaggedValue list = TaggedValueWalker(in, Rules::Reader, &log).readValue(0);
    ASSERT_TRUE(in.ok()) << in.error().message;
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(list.tag, ValueTag::List);
    // Set members are listed instead of a payload, and Single and Currency show their raw bodies
    // as the integer. WideString reports four payload bytes for a length of 2, so its length
    // counts two-byte units. Inside the collection, the item at 108 begins at its List tag. Item 7
    // begins at its order value at 114, with its List tag at 116.
    const std::vector<std::string> expected = {
        "0 begin List",
        "1 Int8 -2",
        "3 Int16 -300",
        "6 Int32 70000",
        "11 Int64 -5",
        "20 Extended payload 21+10",
        "31 String payload 33+2",
        "35 Ident payload 37+5",
        "42 False",
        "43 True",
        "44 Nil",
        "45 Binary payload 50+3",
        "53 Set a bc",
        "60 LongString payload 65+3",
        "68 Single 1065353216",
        "73 Currency 15000",
        "82 Date",
        "91 WideString payload 96+4",
        "100 Utf8String payload 105+2",
        "107 begin Collection",
        "108 item",
        "109 name A",
        "111 Int8 1",
        "113 end",
        "114 item 7",
        "117 end",
        "118 end",
        "119 end",
    };
    EXPECT_EQ(log.events, expected);
}

// Cut short anywhere, the value fails with "Stream read error" at or before
// the cut, under either rules, and only values read whole are reported.
TEST(TaggedValueWalker, EveryTruncationIsAStreamReadError) {
    // Every prefix from 0 bytes up to one byte short of the whole record is tried, so cuts fall
    // inside length fields and nested items as well as between values.
    const std::vector<std::uint8_t> good = everyTag().bytes();
    for (const Rules rules : {Rules::Reader, Rules::Dump}) {
        for (std::size_t size = 0; size < good.size(); ++size) {
            SCOPED_TRACE(size);
            base::ByteReader in({good.data(), size});
            EventLog log;
            TaggedValueWalker(in, rules, &log).readValue(0);
            ASSERT_FALSE(in.ok());
            EXPECT_EQ(in.error().message, "Stream read error");
            // The error may sit before the cut, for example at a point within a length field that
            // is only partly present.
            EXPECT_LE(in.error().offset, size);
            // std::stoul reads the leading number of each event line, which is the offset it was
            // logged at.
            for (const std::string& event : log.events)
                EXPECT_LT(std::stoul(event), size) << event;
        }
    }
}

TEST(TaggedValueWalker, HostileLengthsAndCountsFailBeforeAnyAllocation) {
    struct Case {
        const char* what;
        R bytes;
        std::size_t errorOffset;  // right after the length or count
    };
    // Each length exceeds the bytes that follow, so the walker must compare it with what remains
    // right after reading it. A four-byte length after a tag at 0 ends at 5, a one-byte length at
    // 1 ends at 2, and the set member's length byte at 3 gives 4. In the nested case, the
    // LongString tag at 2 puts the end of its length at 7. A wide string of 2 units needs 4 bytes
    // but only 3 follow.
    const Case cases[] = {
        {"long string", R().tag(R::LongString).le(0x7FFFFFFF, 4).text("abc"), 5},
        {"UTF-8 string", R().tag(R::Utf8String).le(0xFFFFFFFF, 4), 5},
        {"wide string", R().tag(R::WideString).le(0x80000000, 4).text("ab"), 5},
        {"wide string one unit short", R().tag(R::WideString).le(2, 4).text("abc"), 5},
        {"binary", R().tag(R::Binary).le(0xFFFFFFF0, 4), 5},
        {"string", R().tag(R::String).le(200, 1).text("abc"), 2},
        {"set member", R().tag(R::Set).shortString("a").le(250, 1), 4},
        {"list inside a list", R().tag(R::List).tag(R::List).tag(R::LongString).le(0xFFFFFFFF, 4), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::ByteReader in(c.bytes.bytes());
        // No visitor is passed, so only the reader's error state is checked.
        TaggedValueWalker(in, Rules::Reader).readValue(0);
        ASSERT_FALSE(in.ok());
        EXPECT_EQ(in.error().message, "Stream read error");
        EXPECT_EQ(in.error().offset, c.errorOffset);
    }
}

// A value that cannot be read at all is reported after its tag for the
// object reader and at its tag for the record dump, which also checks the
// depth before it reads the tag.
TEST(TaggedValueWalker, PlacesErrorsAtOrAfterTheTag) {
    // deep holds kMaxDepth + 1 List tags at offsets 0 to kMaxDepth, so the value after them at
    // kMaxDepth + 1 is one level past the limit.
    R deep;
    for (int i = 0; i <= TaggedValueWalker::kMaxDepth; ++i)
        deep.tag(R::List);
    const std::size_t deepest = static_cast<std::size_t>(TaggedValueWalker::kMaxDepth);
    // The copy is taken before the Int8 tag is added, so both records share the nested lists and
    // differ only in the byte after them.
    R deepThenNoTag = deep;
    deep.tag(R::Int8);
    deepThenNoTag.raw({0xFF});
    struct Case {
        const char* what;
        R bytes;
        Rules rules;
        std::string message;
        std::size_t offset;
    };
    // Reader offsets sit one past Dump offsets because the reader reports after consuming the tag.
    // Bytes 21 and 0xFF stand where a tag must be. In the collection case, the order int8 takes
    // offsets 1 and 2, and the Int8 tag at 3 stands where an item's List tag must be. With too
    // deep and no tag, the messages differ: the reader meets the bad tag first, while the dump
    // checks depth first.
    const Case cases[] = {
        {"no tag", R().raw({21}), Rules::Reader, "Invalid property value", 1},
        {"no tag", R().raw({21}), Rules::Dump, "Invalid property value", 0},
        {"no tag in a list", R().tag(R::List).int8(1).raw({0xFF}), Rules::Reader, "Invalid property value", 4},
        {"no tag in a list", R().tag(R::List).int8(1).raw({0xFF}), Rules::Dump, "Invalid property value", 3},
        {"item not a list", R().tag(R::Collection).int8(1).tag(R::Int8), Rules::Reader,
         "Invalid property value", 4},
        {"item not a list", R().tag(R::Collection).int8(1).tag(R::Int8), Rules::Dump, "Invalid property value",
         3},
        {"too deep", deep, Rules::Reader, "Nesting too deep", deepest + 2},
        {"too deep", deep, Rules::Dump, "Nesting too deep", deepest + 1},
        {"too deep and no tag", deepThenNoTag, Rules::Reader, "Invalid property value", deepest + 2},
        {"too deep and no tag", deepThenNoTag, Rules::Dump, "Nesting too deep", deepest + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.rules == Rules::Dump ? " at the tag" : " after the tag"));
        base::ByteReader in(c.bytes.bytes());
        TaggedValueWalker(in, c.rules).readValue(0);
        ASSERT_FALSE(in.ok());
        EXPECT_EQ(in.error().message, c.message);
        EXPECT_EQ(in.error().offset, c.offset);
    }

    // The dump counts a collection item as a level of its own; the reader does not.
    R collection;
    // Under Dump, the collection item adds a level on top of these kMaxDepth - 1 lists and the
    // collection, so its first value passes the limit. The closing loop writes one zero per
    // opening List so the record is complete.
    for (int i = 1; i < TaggedValueWalker::kMaxDepth; ++i)
        collection.tag(R::List);
    collection.tag(R::Collection).tag(R::List).name("A").int8(1).raw({0, 0});  // the int8 at offset 35
    for (int i = 1; i < TaggedValueWalker::kMaxDepth; ++i)
        collection.raw({0});
    base::ByteReader reader(collection.bytes());
    TaggedValueWalker(reader, Rules::Reader).readValue(0);
    // The reader walks the whole record, so reaching its end shows that none of its depth checks
    // fired.
    EXPECT_TRUE(reader.ok() && reader.atEnd());
    base::ByteReader dump(collection.bytes());
    TaggedValueWalker(dump, Rules::Dump).readValue(0);
    ASSERT_FALSE(dump.ok());
    EXPECT_EQ(dump.error().message, "Nesting too deep");
    EXPECT_EQ(dump.error().offset, 35u);
}

} // namespace
} // namespace kvx::pageframework
