/*
 * Tests the report file format: a file is a length-prefixed signature followed by one TWPReport
 * record, read by ReadReportFile and written by WriteReportFile. Round trips compare the bytes
 * written back from a read report with the bytes that were fed in, so reader and writer must agree
 * byte for byte. Other tests cover how each kind of bad input is reported, the rule that turns a
 * chosen name into a ".CRF" name, and saving and loading through the file system.
 */
#include "ReportRecordBytes.h"

#include "reports/ReportFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kvx::reports {
namespace {

using testing::RecordBytes;

// Serialises a report into a byte vector so that whole files can be compared with EXPECT_EQ.
std::vector<std::uint8_t> fileOf(const TWPReport& report) {
    base::ByteWriter out;
    WriteReportFile(out, report);
    return out.take();
}

TEST(ReportFile, IsTheSignatureFollowedByOneReportRecord) {
    RecordBytes expected;
    // A length byte of 16 followed by the 16 characters of "Rep_Version_0.80" forms the signature,
    // and a two-group report record follows it.
    expected.raw({16}).text("Rep_Version_0.80").append(testing::twoGroupReportRecord());

    auto read = ReadReportFile(expected.bytes());
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ((*read)->GroupCount(), 2);
    // Writing back what was read must reproduce the input exactly, so any field the reader drops
    // or the writer reorders shows up here.
    EXPECT_EQ(fileOf(**read), expected.bytes());
}

TEST(ReportFile, RefusesOtherSignaturesAndDamagedRecords) {
    const RecordBytes record = testing::twoGroupReportRecord();
    struct Case { const char* what; std::vector<std::uint8_t> bytes; const char* message; };
    // Each kind of damage has its own message: a wrong signature gives the compatibility warning,
    // running out of bytes gives a read error, and bytes after the signature that do not start a
    // record ("TPF1") give the format error.
    const Case cases[] = {
        {"other version", RecordBytes().shortString("Rep_Version_0.81").append(record).bytes(),
         "Attenzione file non compatibile!"},
        {"another file's signature", RecordBytes().shortString("Int_Version_0.80").append(record).bytes(),
         "Attenzione file non compatibile!"},
        {"empty file", {}, "Stream read error"},
        {"cut signature", RecordBytes().raw({16}).text("Rep_Ver").bytes(), "Stream read error"},
        {"signature only", RecordBytes().shortString("Rep_Version_0.80").bytes(), "Stream read error"},
        {"not a record", RecordBytes().shortString("Rep_Version_0.80").text("TPF1").bytes(), "Invalid stream format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadReportFile(c.bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, c.message);
    }
}

TEST(ReportFile, TheChosenExtensionBecomesCrf) {
    struct Case { const char* chosen; const char* saved; };
    // Only the last extension of the file name is replaced, always by upper-case "CRF", even when
    // it is already ".crf". "report.2005.txt" loses only ".txt", and a name with no extension gets
    // ".CRF" appended.
    const Case cases[] = {
        {"report.2005.txt", "report.2005.CRF"},
        {"report", "report.CRF"},
        {"/cfg/v1.2/report", "/cfg/v1.2/report.CRF"},  // a dot in a folder is not an extension
        {"/cfg/report.crf", "/cfg/report.CRF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ReportFileName(c.chosen), c.saved);
    }
}

TEST(ReportFile, SavesAndLoadsThroughTheFileSystem) {
    // The test works in its own folder under the system temp directory and deletes it at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kvx-reportfile-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "saved.CRF").string();
    TWPReport report;
    report.AddGroup("Uno");
    report.AddChannel(0, 0, 2);
    ASSERT_TRUE(SaveReportFile(path, report));
    auto loaded = LoadReportFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(fileOf(**loaded), fileOf(report));
    // A file that does not exist must give an error result, not an empty report.
    EXPECT_FALSE(LoadReportFile((folder / "missing.CRF").string()).ok());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kvx::reports
