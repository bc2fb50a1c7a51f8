/*
 * Checks the golden vectors against the files under KVX_TEST_DATA/objectstream. The stored .bin
 * and .txt must equal the hand-built bytes and their dump, and the dump of each stored .bin must
 * equal its .txt. Vectors marked writerReproduces must read into fresh objects and write back to
 * the same bytes. The last test reads the reader-only vectors and checks the value each record
 * must produce, looking records up by name or by position.
 */
#include "GoldenVectors.h"
#include "ProbeComponent.h"
#include "support/GoldenFile.h"

#include "pageframework/ObjectRecordDump.h"
#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace kvx::pageframework {
namespace {

using testing::GoldenVector;
using testing::ProbeComponent;
using testing::ProbeControl;

const std::string kDirectory = std::string(KVX_TEST_DATA) + "/objectstream/";

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector, which the tests treat as a failure.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string dumpText(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    const base::Result<void> result = ObjectRecordDump().dumpRecords(bytes, lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // A failed dump adds a line with the error's offset and message, so the fault becomes part of
    // the compared text.
    if (!result)
        text += "error at " + ObjectRecordDump::formatOffset(result.error().offset) + ": " + result.error().message + "\n";
    return text;
}

// Reads the records of a vector one by one into fresh objects.
template <class T> std::vector<std::unique_ptr<T>> readAll(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::unique_ptr<T>> objects;
    base::ByteReader in(bytes);
    // Stops at the end of the bytes or at the first record that fails to read. The failure is
    // reported, but the objects read before it are still returned.
    while (in.ok() && !in.atEnd()) {
        auto object = readNewObject<T>(in);
        EXPECT_TRUE(object.ok()) << object.error().message << " at " << object.error().offset;
        if (!object)
            break;
        objects.push_back(std::move(object.value()));
    }
    return objects;
}

template <class T> std::vector<std::uint8_t> rewrite(const std::vector<std::uint8_t>& bytes) {
    base::ByteWriter out;
    for (const auto& object : readAll<T>(bytes))
        WriteObject(out, *object);
    return out.take();
}

// The .bin files hold exactly the hand-built bytes, and the .txt files their
// dumps (KVX_UPDATE_GOLDEN=1 writes both, for review).
TEST(ObjectStreamGolden, FilesHoldTheHandBuiltBytesAndTheirDumps) {
    for (const GoldenVector& vector : testing::goldenVectors()) {
        SCOPED_TRACE(vector.name);
        const std::vector<std::uint8_t>& bytes = vector.bytes.bytes();
        testsupport::expectGoldenFile(kDirectory + vector.name + ".bin",
                                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        testsupport::expectGoldenFile(kDirectory + vector.name + ".txt", dumpText(bytes));
    }
}

TEST(ObjectStreamGolden, DumpDecodesEachStoredVectorToItsText) {
    for (const GoldenVector& vector : testing::goldenVectors()) {
        SCOPED_TRACE(vector.name);
        const std::vector<std::uint8_t> bin = readFile(kDirectory + vector.name + ".bin");
        const std::vector<std::uint8_t> txt = readFile(kDirectory + vector.name + ".txt");
        // An empty result means the file is missing or unreadable, which would otherwise be
        // compared as an empty dump.
        ASSERT_FALSE(bin.empty());
        EXPECT_EQ(dumpText(bin), std::string(txt.begin(), txt.end()));
    }
}

TEST(ObjectStreamGolden, WriterReproducesEveryByteFromTheStateRead) {
    for (const GoldenVector& vector : testing::goldenVectors()) {
        if (!vector.writerReproduces)
            continue;
        SCOPED_TRACE(vector.name);
        const std::vector<std::uint8_t> bin = readFile(kDirectory + vector.name + ".bin");
        // Control vectors are read into ProbeControl and the rest into ProbeComponent.
        const std::vector<std::uint8_t> written =
            vector.control ? rewrite<ProbeControl>(bin) : rewrite<ProbeComponent>(bin);
        EXPECT_EQ(dumpText(written), dumpText(bin));  // shows where they differ
        EXPECT_EQ(written, bin);
    }
}

TEST(ObjectStreamGolden, ReaderOnlyVectorsReadIntoTheExpectedState) {
    const auto floats = readAll<ProbeComponent>(readFile(kDirectory + "extended_reader_only.bin"));
    // 18 = 16 extended records plus FromInt8 and FromInt64.
    ASSERT_EQ(floats.size(), 18u);
    const double smallestDenormal = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        double expected;
    };
    const Case values[] = {
        {"Zero", 0.0},
        {"MinusZero", -0.0},
        {"TieToEven", 1.0},
        {"TieUp", 1.0 + std::ldexp(1.0, -51)},
        {"AboveHalf", 1.0 + std::ldexp(1.0, -52)},
        {"CarryToTwo", 2.0},
        {"RoundsToInfinity", std::numeric_limits<double>::infinity()},
        {"TenPow4000", std::numeric_limits<double>::infinity()},
        {"ExtendedDenormal", 0.0},
        {"HalfSmallestDenormal", 0.0},
        {"ThreeQuartersSmallestDenormal", smallestDenormal},
    };
    for (const Case& c : values) {
        SCOPED_TRACE(c.name);
        const auto it = std::find_if(floats.begin(), floats.end(), [&](const auto& p) { return p->name() == c.name; });
        ASSERT_NE(it, floats.end());
        EXPECT_EQ((*it)->value, c.expected);
        // The sign is checked separately because -0.0 == 0.0, so MinusZero would otherwise pass as
        // Zero.
        EXPECT_EQ(std::signbit((*it)->value), std::signbit(c.expected));
    }
    for (const char* name : {"Unnormal", "PseudoInfinity"}) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(floats.begin(), floats.end(), [&](const auto& p) { return p->name() == name; });
        ASSERT_NE(it, floats.end());
        EXPECT_EQ(std::bit_cast<std::uint64_t>((*it)->value), 0xFFF8000000000000u);  // the x87 default NaN
    }
    // floats[13] is SignalingNaN; indices 13 to 17 follow the append order in extendedReaderOnly.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(floats[13]->value), 0x7FF8000000000000u);  // signalling comes out quiet
    EXPECT_EQ(floats[14]->ratio, 1.0f + std::ldexp(1.0f, -23));                    // rounded once, not twice
    EXPECT_EQ(floats[15]->ratio, 1.0f / 3.0f);
    EXPECT_EQ(floats[16]->value, 5.0);
    // 2^53 + 1 rounds to even, giving 2^53.
    EXPECT_EQ(floats[17]->value, 9007199254740992.0);

    const auto texts = readAll<ProbeComponent>(readFile(kDirectory + "strings_reader_only.bin"));
    // The indices follow stringsReaderOnly: 4 is CutTo255, 5 is Surrogates and 6 is Unmappable.
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0]->caption, "");
    EXPECT_EQ(texts[1]->caption, "abc");
    EXPECT_EQ(texts[2]->caption, "abc");
    EXPECT_EQ(texts[3]->caption, "abc");
    EXPECT_EQ(texts[4]->caption, std::string(255, 'c'));  // a short string keeps its 255 characters
    // The surrogate pair becomes a single '?', not one per code unit.
    EXPECT_EQ(texts[5]->note, "a?b");
    EXPECT_EQ(texts[6]->note, "?");
    EXPECT_EQ(texts[7]->letter, '\xE8');
    EXPECT_EQ(texts[8]->letter, '\0');
}

} // namespace
} // namespace kvx::pageframework
