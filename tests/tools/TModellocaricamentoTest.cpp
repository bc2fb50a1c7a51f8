/*
 * Checks how TModellocaricamento reads and writes its binary model file: a signature short string,
 * the mask, three position pairs and two counted lists of long strings. FileBytes writes those
 * fields in the same encoding, so files can be built or cut byte by byte. The readFrom/writeTo
 * tests run in memory, while the ReadModel/WriteModel tests go through files in a scratch folder.
 * A read that fails at any point must leave the model exactly as it was.
 */
#include "tools/TModellocaricamento.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {
namespace {

// Builds a model file by hand from its field rules.
class FileBytes {
public:
    // Writes one length byte and then the characters, so only texts up to 255 characters fit.
    FileBytes& shortString(std::string_view text) {
        m_bytes.push_back(static_cast<std::uint8_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Writes four bytes, least significant first. Negatives go through uint32, so -1 becomes four
    // 0xFF bytes.
    FileBytes& i32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Writes a four-byte length, as i32 does, and then the characters.
    FileBytes& longString(std::string_view text) {
        i32(static_cast<std::int32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Mask "txt", names at (2, 5), units at (2, 6), values at (1, 8), one
// reference pair "Rif" / "1,5".
std::vector<std::uint8_t> sampleModelFile() {
    return FileBytes()
        .shortString("Jedi_WHF_V_1.0")
        .shortString("txt")
        .i32(2).i32(5)
        .i32(2).i32(6)
        .i32(1).i32(8)
        .i32(1).longString("Rif")
        .i32(1).longString("1,5")
        .bytes();
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files go to a kvx-tools folder under the gtest temporary directory, which is created on demand
// and shared by the tests below.
std::string scratchPath(const std::string& name) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "kvx-tools";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

TEST(LoadingModelFile, ReadsTheFieldsAndWritesTheSameBytes) {
    const std::vector<std::uint8_t> file = sampleModelFile();
    base::ByteReader in(file);
    TModellocaricamento model;
    ASSERT_TRUE(model.readFrom(in).ok());
    // The read consumes every byte, so no field is skipped or left over.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(model.Mask, "txt");
    EXPECT_EQ(model.NamesPos, (TextPosition{2, 5}));
    EXPECT_EQ(model.UnitsPos, (TextPosition{2, 6}));
    EXPECT_EQ(model.ValuesPos, (TextPosition{1, 8}));
    EXPECT_EQ(model.RefNames, std::vector<std::string>{"Rif"});
    EXPECT_EQ(model.RefValues, std::vector<std::string>{"1,5"});

    base::ByteWriter out;
    model.writeTo(out);
    // Writing the model back gives the very same bytes.
    EXPECT_EQ(out.data(), file);
}

TEST(LoadingModelFile, NewModelWritesZeroPositionsAndEmptyLists) {
    base::ByteWriter out;
    TModellocaricamento().writeTo(out);
    // The eight zero int32 values are the six position numbers and the two list counts.
    const std::vector<std::uint8_t> expected =
        FileBytes().shortString("Jedi_WHF_V_1.0").shortString("").i32(0).i32(0).i32(0).i32(0).i32(0).i32(0)
            .i32(0).i32(0).bytes();
    EXPECT_EQ(out.data(), expected);
}

TEST(LoadingModelFile, WriteModelAndReadModelKeepMaskAndPositions) {
    TModellocaricamento model;
    model.Mask = "*";
    model.NamesPos = {1, 3};
    model.UnitsPos = {1, 4};
    model.ValuesPos = {0, 5};
    const std::string path = scratchPath("model.WHF");
    ASSERT_TRUE(model.WriteModel(path));

    TModellocaricamento read;
    ASSERT_TRUE(read.ReadModel(path));
    EXPECT_EQ(read, model);
    EXPECT_FALSE(read.ReadModel(scratchPath("missing.WHF")));
    // A path whose folder does not exist is reported as a failed write.
    EXPECT_FALSE(model.WriteModel(scratchPath("no-such-folder/model.WHF")));
}

TEST(LoadingModelFile, SignatureMustMatchExactly) {
    // A different version, a different letter case, a trailing space and a cut-off signature must
    // all be refused.
    const char* signatures[] = {"Jedi_WHF_V_1.1", "jedi_WHF_V_1.0", "Jedi_WHF_V_1.0 ", "Jedi_WHF_V_1."};
    for (const char* signature : signatures) {
        SCOPED_TRACE(signature);
        std::vector<std::uint8_t> file = FileBytes().shortString(signature).bytes();
        const std::vector<std::uint8_t> good = sampleModelFile();
        // The sample's signature field is 15 bytes, one length byte plus 14 characters, so the
        // rest of the good file follows the altered signature.
        file.insert(file.end(), good.begin() + 15, good.end());
        const std::string path = scratchPath("other.WHF");
        writeBytes(path, file);
        TModellocaricamento model;
        model.Mask = "keep";
        EXPECT_FALSE(model.ReadModel(path));
        // The mask set before the call survives the failed read.
        EXPECT_EQ(model.Mask, "keep");
    }
}

TEST(LoadingModelFile, EveryTruncationFailsAndLeavesTheModelAlone) {
    const std::vector<std::uint8_t> good = sampleModelFile();
    // Every prefix shorter than the whole file, down to zero bytes, must fail.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        base::ByteReader in({good.data(), size});
        TModellocaricamento model;
        model.Mask = "keep";
        EXPECT_FALSE(model.readFrom(in).ok());
        EXPECT_EQ(model, [] { TModellocaricamento m; m.Mask = "keep"; return m; }());
    }
}

TEST(LoadingModelFile, HostileCountsAndLengthsAreErrorsNotAllocations) {
    struct Case { const char* name; std::vector<std::uint8_t> file; };
    // Signature, mask and positions are valid, so the read gets as far as the list counts.
    auto head = [] {
        return FileBytes().shortString("Jedi_WHF_V_1.0").shortString("*").i32(1).i32(1).i32(1).i32(2).i32(1).i32(3);
    };
    // Counts and lengths far beyond the bytes left, or below zero, must be errors. The last case
    // promises three values but holds only one.
    const Case cases[] = {
        {"huge list count", head().i32(2000000000).bytes()},
        {"negative list count", head().i32(-1).bytes()},
        {"huge entry length", head().i32(1).i32(2000000000).bytes()},
        {"negative entry length", head().i32(1).i32(-5).bytes()},
        {"second list cut", head().i32(0).i32(3).longString("a").bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::ByteReader in(c.file);
        TModellocaricamento model;
        EXPECT_FALSE(model.readFrom(in).ok());
        // Even the mask and positions read before the failure are not kept.
        EXPECT_EQ(model, TModellocaricamento());
    }
}

} // namespace
} // namespace kvx::tools
