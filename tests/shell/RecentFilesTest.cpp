/*
 * Tests the recent files format: a little-endian int32 count, then each path as an int32 length
 * and its raw bytes. serializeRecentFiles and parseRecentFiles convert in memory, and parsing
 * keeps the paths read before any fault and sets error. writeRecentFiles and readRecentFiles do
 * the same through a file.
 */
#include "shell/RecentFiles.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using Bytes = std::vector<std::uint8_t>;
using Paths = std::vector<std::string>;

// Lowest byte first, going through unsigned so a negative value keeps its two's-complement bits.
void appendI32(Bytes& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

TEST(RecentFiles, LayoutIsCountThenLengthPrefixedPaths) {
    const Bytes expected = {
        2, 0, 0, 0,                 // count
        3, 0, 0, 0, '/', 'a', 'b',  // length, path
        0, 0, 0, 0,                 // an empty path
    };
    // An empty path is written as a length of zero and no bytes.
    EXPECT_EQ(serializeRecentFiles({"/ab", ""}), expected);
    const RecentFilesContent read = parseRecentFiles(expected);
    EXPECT_EQ(read.files, (Paths{"/ab", ""}));
    EXPECT_FALSE(read.error);
}

TEST(RecentFiles, KeepsPathBytesExactly) {
    // A non-UTF-8 byte, an embedded NUL and a 300-byte path all pass through unchanged.
    const Paths paths = {"/doc/caf\xE9 prova.KVX", std::string("a\0b", 3), std::string(300, 'x')};
    const RecentFilesContent read = parseRecentFiles(serializeRecentFiles(paths));
    EXPECT_EQ(read.files, paths);
    EXPECT_FALSE(read.error);
}

TEST(RecentFiles, EveryCutKeepsThePathsBeforeIt) {
    const Bytes good = serializeRecentFiles({"/one.KVX", "/two.KVX", "/three.KVX"});
    // Every prefix shorter than the full data is an error.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        const RecentFilesContent read = parseRecentFiles(std::span(good.data(), size));
        EXPECT_TRUE(read.error);
        // The count takes 4 bytes and "/one.KVX" takes 4+8=12, as does "/two.KVX". So 16 bytes
        // hold one path and 28 hold two, and the third is never complete below full size.
        const std::size_t complete = size >= 4 + 12 + 12 ? 2 : size >= 4 + 12 ? 1 : 0;
        ASSERT_EQ(read.files.size(), complete);
        if (complete >= 1) {
            EXPECT_EQ(read.files[0], "/one.KVX");
        }
    }
}

TEST(RecentFiles, HostileCountsAndLengthsStopTheRead) {
    struct Case {
        const char* name;
        std::int32_t count;
        std::int32_t secondLength;
        std::size_t keptPaths;
    };
    const Case cases[] = {
        {"huge count", 2000000000, 2, 2},
        {"negative count", -1, 2, 0},
        {"most negative count", INT32_MIN, 2, 0},
        {"negative length", 2, -5, 1},
        {"length beyond the data", 2, 2000000000, 1},
        {"most negative length", 2, INT32_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        appendI32(bytes, c.count);
        // Layout: the count, a path "a" of length 1, the second length, and then the bytes "bc".
        appendI32(bytes, 1);
        bytes.push_back('a');
        appendI32(bytes, c.secondLength);
        bytes.push_back('b');
        bytes.push_back('c');
        const RecentFilesContent read = parseRecentFiles(bytes);
        EXPECT_EQ(read.files.size(), c.keptPaths);
        if (c.keptPaths >= 1) {
            EXPECT_EQ(read.files[0], "a");
        }
        if (c.keptPaths >= 2) {
            EXPECT_EQ(read.files[1], "bc");
        }
        EXPECT_TRUE(read.error);
    }
}

TEST(RecentFiles, BytesAfterTheLastPathAreIgnored) {
    Bytes bytes = serializeRecentFiles({"/a"});
    // Bytes after the counted paths are not an error.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF});
    const RecentFilesContent read = parseRecentFiles(bytes);
    EXPECT_EQ(read.files, Paths{"/a"});
    EXPECT_FALSE(read.error);
}

class RecentFilesFile : public ShellTestFolder {};

TEST_F(RecentFilesFile, WrittenListReadsBack) {
    const std::string path = pathOf("recenti.set");
    const Paths paths = {"/b/2.KVX", "/a/1.KVX"};
    ASSERT_TRUE(writeRecentFiles(path, paths));
    // The file holds exactly the serialized bytes.
    EXPECT_EQ(readBytes(path), serializeRecentFiles(paths));
    EXPECT_EQ(readRecentFiles(path), paths);
    // No other file is left beside it.
    EXPECT_EQ(entries(), Paths{"recenti.set"});
}

TEST_F(RecentFilesFile, MissingOrDamagedFileGivesWhatCouldBeRead) {
    EXPECT_TRUE(readRecentFiles(pathOf("absent.set")).empty());
    Bytes damaged = serializeRecentFiles({"/kept.KVX", "/lost.KVX"});
    // Dropping the last byte cuts the second path, so only the first is returned.
    damaged.resize(damaged.size() - 1);
    writeBytes(pathOf("recenti.set"), damaged);
    EXPECT_EQ(readRecentFiles(pathOf("recenti.set")), Paths{"/kept.KVX"});
}

} // namespace
} // namespace kvx::shell
