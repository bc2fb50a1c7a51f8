/*
 * Checks the fixed 1288-byte settings record against its byte layout and its settings file. The
 * layout the tests pin down is LoadingType at 0, HeaderRow as a little-endian int32 at 4, one-byte
 * flags at 8, 9 and 10, ServerPort at 12, RemotePrinter as a length byte plus 100 characters at
 * 16, RemoteOutputFile as a length byte plus 250 characters at 117, Language at 368, CloseDocument
 * at 369, and zeros from 370 on. overlayBytes puts stored bytes under the record and toBytes
 * writes the fields over them, so fields left unchanged keep their exact stored bytes.
 * SaveSettings and LoadSettings run in a fresh folder for each test.
 */
#include "shell/SettingsRecord.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using Bytes = std::vector<std::uint8_t>;

// The top byte is widened to unsigned before the shift because the promoted int would overflow
// when its high bit is set; FE FF FF FF gives 0xFFFFFFFE, which reads as -2.
std::int32_t i32At(const std::array<std::uint8_t, kSettingsRecordSize>& bytes, std::size_t offset) {
    return static_cast<std::int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// Reads a length byte and then that many characters, with no capacity check, so tests that use it
// only pass lengths within the field.
std::string shortStringAt(const std::array<std::uint8_t, kSettingsRecordSize>& bytes,
                          std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(&bytes[offset + 1]), bytes[offset]);
}

// A full record whose every byte differs from its neighbours, so a field
// written at a wrong offset or a filler byte overwritten shows.
Bytes patternedRecord() {
    // Since 7 is odd, i * 7 + 3 taken modulo 256 differs at every offset of each 256-byte stretch,
    // and neighbours always differ by 7.
    Bytes bytes(kSettingsRecordSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The pattern byte at offset 16 would be 115, past the printer field's capacity of 100, so
    // both length bytes are set to short lengths that read back within their fields.
    bytes[SettingsRecord::kRemotePrinterOffset] = 5;
    bytes[SettingsRecord::kRemoteOutputFileOffset] = 9;
    return bytes;
}

TEST(SettingsRecord, WritesEveryFieldAtItsOffset) {
    SettingsRecord record;
    record.LoadingType = 1;
    record.HeaderRow = -2;
    record.IncludeZero = true;
    record.LimitsMethod = 1;
    record.ServerActive = true;
    // Each byte of 0x01020304 is different, so the checks on bytes 12 and 15 show the byte order.
    record.ServerPort = 0x01020304;
    record.RemotePrinter = "PDF Writer";
    record.RemoteOutputFile = "/srv/out/report.pdf";
    record.Language = 3;
    record.CloseDocument = true;

    const auto bytes = record.toBytes();
    ASSERT_EQ(bytes.size(), 1288u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(i32At(bytes, 4), -2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[9], 1);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[12], 0x04);  // little-endian
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(shortStringAt(bytes, 16), "PDF Writer");
    // 117 is 16 plus the length byte plus the 100 characters of the printer field.
    EXPECT_EQ(shortStringAt(bytes, 117), "/srv/out/report.pdf");
    EXPECT_EQ(bytes[368], 3);
    EXPECT_EQ(bytes[369], 1);
    // Filler and the reserved block stay zero in a record that started from zero.
    for (std::size_t offset : {1u, 2u, 3u, 11u})
        EXPECT_EQ(bytes[offset], 0) << offset;
    // Bytes 370 to 1287 make up the reserved block.
    EXPECT_TRUE(std::all_of(bytes.begin() + 370, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(SettingsRecord, ReadsEveryFieldFromItsOffset) {
    Bytes bytes(kSettingsRecordSize, 0);
    bytes[0] = 1;
    bytes[4] = 0xFE; bytes[5] = 0xFF; bytes[6] = 0xFF; bytes[7] = 0xFF;  // HeaderRow -2
    bytes[8] = 1;
    bytes[9] = 1;
    bytes[10] = 1;
    // 0x1F90 is 8080.
    bytes[12] = 0x90; bytes[13] = 0x1F;                                  // ServerPort 8080
    bytes[16] = 3; bytes[17] = 'P'; bytes[18] = 'D'; bytes[19] = 'F';
    bytes[117] = 2; bytes[118] = '/'; bytes[119] = 'x';
    bytes[368] = 2;
    bytes[369] = 1;

    SettingsRecord record;
    record.overlayBytes(bytes);
    EXPECT_EQ(record.LoadingType, 1);
    EXPECT_EQ(record.HeaderRow, -2);
    EXPECT_TRUE(record.IncludeZero);
    EXPECT_EQ(record.LimitsMethod, 1);
    EXPECT_TRUE(record.ServerActive);
    EXPECT_EQ(record.ServerPort, 8080);
    EXPECT_EQ(record.RemotePrinter, "PDF");
    EXPECT_EQ(record.RemoteOutputFile, "/x");
    EXPECT_EQ(record.Language, 2);
    EXPECT_TRUE(record.CloseDocument);
}

// With no field changed, the patterned image has to come back byte for byte, including its filler
// and its reserved bytes.
TEST(SettingsRecord, ReadAndWrittenAgainIsUnchangedByteForByte) {
    const Bytes stored = patternedRecord();
    SettingsRecord record;
    record.overlayBytes(stored);
    const auto written = record.toBytes();
    EXPECT_TRUE(std::equal(written.begin(), written.end(), stored.begin()));
}

// Setting "AB" should rewrite only the length byte and two characters, so bytes 19 to 116 keep the
// old string's pattern.
TEST(SettingsRecord, ChangingOneFieldTouchesOnlyItsBytes) {
    const Bytes stored = patternedRecord();
    SettingsRecord record;
    record.overlayBytes(stored);
    record.RemotePrinter = "AB";
    record.ServerActive = !record.ServerActive;
    const auto written = record.toBytes();
    for (std::size_t i = 0; i < kSettingsRecordSize; ++i) {
        SCOPED_TRACE(i);
        if (i == 10)
            EXPECT_EQ(written[i], record.ServerActive ? 1 : 0);
        else if (i == 16)
            EXPECT_EQ(written[i], 2);
        else if (i == 17 || i == 18)
            EXPECT_EQ(written[i], i == 17 ? 'A' : 'B');
        else
            EXPECT_EQ(written[i], stored[i]);  // the old string's tail stays as filler
    }
}

// A flag stored as 2 or 0xFF reads as true and is written back with its original value because the
// field was never assigned.
TEST(SettingsRecord, NonStandardTrueBytesSurviveUnchangedFields) {
    Bytes stored(kSettingsRecordSize, 0);
    stored[8] = 2;    // IncludeZero stored as 2
    stored[369] = 0xFF;
    SettingsRecord record;
    record.overlayBytes(stored);
    EXPECT_TRUE(record.IncludeZero);
    EXPECT_TRUE(record.CloseDocument);
    const auto written = record.toBytes();
    EXPECT_EQ(written[8], 2);
    EXPECT_EQ(written[369], 0xFF);
}

// Length 200 against a capacity of 100 gives 100 characters, and 255 against 250 gives 250. Texts
// longer than the capacity are cut when written, so the last 'o' lands at 367 and Language at 368
// stays at its default of 1.
TEST(SettingsRecord, ShortStringsAreHeldToTheirCapacity) {
    // Length bytes beyond the capacity would reach into the next field.
    Bytes stored(kSettingsRecordSize, 'x');
    stored[16] = 200;
    stored[117] = 255;
    SettingsRecord record;
    record.overlayBytes(stored);
    EXPECT_EQ(record.RemotePrinter.size(), 100u);
    EXPECT_EQ(record.RemoteOutputFile.size(), 250u);
    EXPECT_EQ(record.toBytes()[16], 200);  // unchanged fields keep their stored bytes

    SettingsRecord longTexts;
    longTexts.RemotePrinter = std::string(300, 'p');
    longTexts.RemoteOutputFile = std::string(300, 'o');
    const auto written = longTexts.toBytes();
    EXPECT_EQ(written[16], 100);
    EXPECT_EQ(written[117], 250);
    EXPECT_EQ(written[117 + 250], 'o');
    EXPECT_EQ(written[368], 1);  // Language untouched by the long output path
}

// A byte check over the whole record, so that a stray default anywhere else is caught too.
TEST(SettingsRecord, StartsFromZeroWithItalian) {
    const auto bytes = SettingsRecord::startUpDefaults().toBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[i], i == 368 ? 1 : 0);
    }
}

// Only the languages 1 to 3 are kept; 0 and anything from 4 up become 1.
TEST(SettingsRecord, LanguageOutOfRangeBecomesItalian) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {7, 1}, {255, 1}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(stored));
        SettingsRecord record;
        record.Language = stored;
        fixLanguage(record);
        EXPECT_EQ(record.Language, expected);
    }
}

class SettingsFile : public ShellTestFolder {};

// The file has to hold exactly toBytes, and the folder listing shows that saving leaves only the
// target file behind.
TEST_F(SettingsFile, SaveThenLoadGivesTheSameBytes) {
    const std::string path = pathOf("impostazioni.set");
    SettingsRecord original;
    original.overlayBytes(patternedRecord());
    original.ServerPort = 4321;
    ASSERT_TRUE(SaveSettings(path, original));
    const Bytes onDisk = readBytes(path);
    const auto expected = original.toBytes();
    EXPECT_EQ(onDisk, Bytes(expected.begin(), expected.end()));

    SettingsRecord loaded;
    LoadSettings(path, loaded);
    EXPECT_EQ(loaded.ServerPort, 4321);
    EXPECT_EQ(loaded.toBytes(), expected);
    EXPECT_EQ(entries(), std::vector<std::string>{"impostazioni.set"});  // no temporary left
}

// A file that cannot be read leaves every field as it was, including the default Language of 1.
TEST_F(SettingsFile, MissingFileKeepsTheRecord) {
    SettingsRecord record;
    record.HeaderRow = 12;
    LoadSettings(pathOf("absent.set"), record);
    EXPECT_EQ(record.HeaderRow, 12);
    EXPECT_EQ(record.Language, 1);
}

// Only the file's 13 bytes are overlaid, so ServerPort gets just its low byte: 0x11223344 becomes
// 0x11223350, and RemotePrinter and Language keep their values.
TEST_F(SettingsFile, ShortFileReplacesOnlyTheStartOfTheRecord) {
    // 13 bytes: LoadingType 0, filler, HeaderRow 5, IncludeZero 1, LimitsMethod 1,
    // ServerActive 1, filler, first byte of ServerPort.
    const std::string path = pathOf("impostazioni.set");
    writeBytes(path, {0, 0, 0, 0, 5, 0, 0, 0, 1, 1, 1, 0, 0x50});
    SettingsRecord record;
    record.LoadingType = 1;
    record.ServerPort = 0x11223344;
    record.RemotePrinter = "kept";
    LoadSettings(path, record);
    EXPECT_EQ(record.LoadingType, 0);
    EXPECT_EQ(record.HeaderRow, 5);
    EXPECT_TRUE(record.IncludeZero);
    EXPECT_TRUE(record.ServerActive);
    EXPECT_EQ(record.ServerPort, 0x11223350);
    EXPECT_EQ(record.RemotePrinter, "kept");
    EXPECT_EQ(record.Language, 1);
}

// Bytes past 1288 are ignored; the 0xAB tail never reaches the image.
TEST_F(SettingsFile, LongerFileUsesItsFirst1288Bytes) {
    const std::string path = pathOf("impostazioni.set");
    Bytes bytes = patternedRecord();
    bytes.resize(5000, 0xAB);
    writeBytes(path, bytes);
    SettingsRecord record;
    LoadSettings(path, record);
    EXPECT_TRUE(std::equal(record.image.begin(), record.image.end(), bytes.begin()));
}

// The parent folder does not exist, so the save has to report false and create nothing in the test
// folder.
TEST_F(SettingsFile, SaveFailureIsReportedAndLeavesNothing) {
    SettingsRecord record;
    EXPECT_FALSE(SaveSettings(pathOf("missing-folder/impostazioni.set"), record));
    EXPECT_TRUE(entries().empty());
}

} // namespace
} // namespace kvx::shell
