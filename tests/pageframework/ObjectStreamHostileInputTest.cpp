/*
 * Feeds ReadObject and ObjectRecordDump broken input, both derived from the golden vectors and
 * built by hand, and expects an error instead of a crash, a huge allocation or a stack overflow. A
 * truncation must fail exactly when it falls between record boundaries. A patched byte must either
 * fail or lead to a stable write. Oversized lengths and counts must be refused with set messages,
 * and deep nesting of lists, binary payloads and child records must stop with "Nesting too deep".
 */
#include "GoldenVectors.h"
#include "ProbeComponent.h"
#include "RecordBytes.h"

#include "pageframework/ObjectRecordDump.h"
#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <set>

namespace kvx::pageframework {
namespace {

using testing::ProbeCell;
using testing::ProbeComponent;
using testing::RecordBytes;
using R = RecordBytes;

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::uint8_t> write(const PersistentComponent& object) {
    base::ByteWriter out;
    WriteObject(out, object);
    return out.take();
}

// Cut short at every length, a vector reads its whole records and then
// fails with "Stream read error" (wrapped when inside a property entry);
// the dump fails the same way and never crashes.
TEST(ObjectStreamHostileInput, EveryTruncationEndsInAStreamReadError) {
    // Registers TProbeCell only for this test's scope, so the Cells payload in extra_properties
    // can be read.
    const ScopedClassRegistration registration("TProbeCell", &ProbeCell::create);
    for (const testing::GoldenVector& vector : testing::goldenVectors()) {
        // Control vectors and record_structures are left out; the remaining vectors are read into
        // ProbeComponent.
        if (vector.control || vector.name == "record_structures")
            continue;
        SCOPED_TRACE(vector.name);
        const std::vector<std::uint8_t>& full = vector.bytes.bytes();
        // Collects the offsets where a whole record ends, plus 0. A cut at one of them must read
        // cleanly, and any other cut must fail.
        std::set<std::size_t> boundaries = {0};
        {
            base::ByteReader in(full);
            while (!in.atEnd()) {
                ProbeComponent probe;
                ASSERT_TRUE(ReadObject(in, probe).ok());
                boundaries.insert(in.offset());
            }
        }
        for (std::size_t size = 0; size < full.size(); ++size) {
            SCOPED_TRACE(size);
            const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
            base::ByteReader in(cut);
            base::Result<void> last;
            // Reads records until one fails or the bytes run out; last keeps the outcome of the
            // final read.
            while (last.ok() && !in.atEnd()) {
                ProbeComponent probe;
                last = ReadObject(in, probe);
            }
            if (boundaries.count(size) != 0) {
                EXPECT_TRUE(last.ok());
            } else {
                ASSERT_FALSE(last.ok());
                EXPECT_TRUE(endsWith(last.error().message, "Stream read error")) << last.error().message;
                // The reported offset must not lie past the end of the cut input.
                EXPECT_LE(last.error().offset, size);
            }
            std::vector<std::string> lines;
            const base::Result<void> dumped = ObjectRecordDump().dumpRecords(cut, lines);
            // The dump must succeed exactly when the reader does.
            EXPECT_EQ(dumped.ok(), boundaries.count(size) != 0);
        }
    }
}

// Every byte of valid records patched to a few values: reading may fail,
// never crash, and whatever reads writes back to bytes that read again to
// the same bytes.
TEST(ObjectStreamHostileInput, PatchedBytesNeverCrashAndWhatReadsWritesBackStably) {
    const std::vector<std::string> names = {"nested_objects", "extra_properties", "strings", "enumerations_and_sets"};
    std::size_t readable = 0;
    for (const testing::GoldenVector& vector : testing::goldenVectors()) {
        if (std::find(names.begin(), names.end(), vector.name) == names.end())
            continue;
        SCOPED_TRACE(vector.name);
        const std::vector<std::uint8_t>& good = vector.bytes.bytes();
        for (std::size_t at = 0; at < good.size(); ++at) {
            // Tries nine values at each byte position, each on a fresh copy of the good bytes.
            for (const std::uint8_t patch : {0x00, 0x01, 0x06, 0x0A, 0x0E, 0x7F, 0x80, 0xF2, 0xFF}) {
                std::vector<std::uint8_t> bytes = good;
                bytes[at] = patch;
                base::ByteReader in(bytes);
                ProbeComponent probe;
                // A failed read is allowed; only records that read go on to the round trip.
                if (!ReadObject(in, probe).ok())
                    continue;
                ++readable;
                const std::vector<std::uint8_t> once = write(probe);
                base::ByteReader again(once);
                ProbeComponent second;
                const base::Result<void> reread = ReadObject(again, second);
                ASSERT_TRUE(reread.ok()) << at << ": " << reread.error().message;
                // The first write may differ from the patched input, but reading and writing it
                // again must give the same bytes.
                EXPECT_EQ(write(second), once) << at;
            }
            std::vector<std::string> lines;
            std::vector<std::uint8_t> bytes = good;
            // The dump gets the byte inverted instead, and only has to return.
            bytes[at] ^= 0xFF;
            (void)ObjectRecordDump().dumpRecords(bytes, lines);
        }
    }
    // Ensures at least one patch was readable, so the round trip actually ran.
    EXPECT_GT(readable, 0u);
}

TEST(ObjectStreamHostileInput, HugeCountsAndLengthsAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        R properties;
        std::string message;
    };
    // Builds a RecordBytes from a lambda, so each case can be written inline.
    const auto entries = [](auto add) {
        R r;
        add(r);
        return r;
    };
    R manyCells;
    // A Cells payload that claims 2000000000 records with only four bytes left after the count.
    manyCells.shortString("Ver 1,0").le(2000000000, 4).raw({0, 0, 0, 0});
    const Case cases[] = {
        {"long string", entries([](R& r) { r.name("Note").tag(R::LongString).le(0x7FFFFFFF, 4).text("abc"); }),
         "Error reading P.Note: Stream read error"},
        {"UTF-8 string", entries([](R& r) { r.name("Note").tag(R::Utf8String).le(0xFFFFFFFF, 4); }),
         "Error reading P.Note: Stream read error"},
        {"wide string", entries([](R& r) { r.name("Note").tag(R::WideString).le(0x80000000, 4).text("ab"); }),
         "Error reading P.Note: Stream read error"},
        {"binary", entries([](R& r) { r.name("Cells").tag(R::Binary).le(0xFFFFFFF0, 4); }),
         "Error reading P.Cells: Stream read error"},
        {"skipped binary", entries([](R& r) { r.name("Nope").tag(R::Binary).le(0xFFFFFFF0, 4); }),
         "Error reading P.Nope: Stream read error"},
        {"picture length", entries([](R& r) { r.name("Picture.Data").binary({0xFF, 0xFF, 0xFF, 0xFF, 'B', 'M'}); }),
         "Error reading P.Picture.Data: Stream read error"},
        {"record count in a binary property", entries([&](R& r) { r.name("Cells").binary(manyCells); }),
         "Error reading P.Cells: Count 2000000000 exceeds the data left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R bytes;
        // Each case is wrapped in a TProbe record named P, which is why every expected message
        // names P and the property.
        bytes.header("TProbe", "P").append(c.properties).end();
        ProbeComponent probe;
        base::ByteReader in(bytes.bytes());
        // Only the message is compared: each oversized length must end as a stream read error and
        // each oversized count as a count error.
        EXPECT_EQ(ReadObject(in, probe).error().message, c.message);
    }
}

// A binary property that holds a record of its own class, nested on.
class NestingProbe : public PersistentComponent {
public:
    std::unique_ptr<NestingProbe> inner;

    const ClassDescription& classDescription() const override {
        static const ClassDescription description("TNesting", &PersistentComponent::description(), {});
        return description;
    }
    void DefineExtraProperties(ExtraPropertyFiler& filer) const override {
        // Inner is written only when inner is set. Reading it builds a new NestingProbe from the
        // payload, so each level holds a full record of the next.
        filer.defineBinaryProperty("Inner", inner != nullptr, &NestingProbe::readInner, &NestingProbe::writeInner);
    }

private:
    void readInner(base::ByteReader& in) {
        // Replaces any inner object read before.
        inner = std::make_unique<NestingProbe>();
        (void)ReadObject(in, *inner);
    }
    void writeInner(base::ByteWriter& out) const { WriteObject(out, *inner); }
};

TEST(ObjectStreamHostileInput, DeepNestingIsAnErrorNotAStackOverflow) {
    // Lists inside lists in a value that is skipped.
    R lists;
    lists.header("TProbe", "P").name("Nope");
    // 100000 List tags are opened and never closed under the unknown property Nope.
    for (int i = 0; i < 100000; ++i)
        lists.tag(R::List);
    ProbeComponent probe;
    base::ByteReader listIn(lists.bytes());
    // The reader's message names the object and property; the dump's message does not.
    EXPECT_EQ(ReadObject(listIn, probe).error().message, "Error reading P.Nope: Nesting too deep");
    std::vector<std::string> lines;
    EXPECT_EQ(ObjectRecordDump().dumpRecords(lists.bytes(), lines).error().message, "Nesting too deep");

    // Records inside binary properties inside records.
    NestingProbe top;
    NestingProbe* level = &top;
    // Makes a chain of 41 objects, each the Inner binary of the one above it.
    for (int i = 0; i < 40; ++i) {
        level->inner = std::make_unique<NestingProbe>();
        level = level->inner.get();
    }
    const std::vector<std::uint8_t> nested = write(top);
    NestingProbe read;
    base::ByteReader nestedIn(nested);
    const base::Result<void> result = ReadObject(nestedIn, read);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(endsWith(result.error().message, "Nesting too deep")) << result.error().message;
    lines.clear();
    EXPECT_TRUE(ObjectRecordDump().dumpRecords(nested, lines).ok());  // the deepest levels shown as bytes

    // Child records inside child records.
    const ScopedClassRegistration registration("TProbeCell", &ProbeCell::create);
    R children;
    children.header("TProbe", "P").tag(R::EndOfList);
    for (int i = 0; i < 1000; ++i)
        children.shortString("TProbeCell").shortString("").tag(R::EndOfList);
    ProbeComponent parent;
    base::ByteReader childIn(children.bytes());
    // Unlike the skipped-list case, this message carries no object or property prefix.
    EXPECT_EQ(ReadObject(childIn, parent).error().message, "Nesting too deep");
}

} // namespace
} // namespace kvx::pageframework
