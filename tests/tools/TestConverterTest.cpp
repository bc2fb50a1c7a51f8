#include "tools/TestConverter.h"

#include "ToolsTestFiles.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvx::tools {
namespace {

namespace fs = std::filesystem;
using testing::entryCount;
using testing::FileSizeLimit;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

// Example tests and the project file are read from the examples folder two levels above the test
// data folder.
const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";

TEST(InsertLines, CopiesLinesAroundTheNewOnesAndRaisesTheNameLine) {
    struct Case {
        const char* name;
        std::string source;
        std::int32_t line;
        bool raise;
        std::string expected;
    };
    // Two lines are inserted, so a raised name line goes up by 2, for example 5 to 7. New lines
    // always end in CRLF while copied lines keep their own endings. Inserting past the end first
    // closes a last line that had no line end.
    const Case cases[] = {
        {"raised", "5\tTitolo\r\nr2\r\nr3\r\nr4", 3, true, "7\tTitolo\r\nr2\r\nA\r\nB\r\nr3\r\nr4"},
        {"not raised", "5\tTitolo\r\nr2\r\nr3\r\nr4", 3, false, "5\tTitolo\r\nr2\r\nA\r\nB\r\nr3\r\nr4"},
        {"line 1 without a tab", "5\r\nr2\r\nr3", 3, true, "7\r\nr2\r\nA\r\nB\r\nr3"},
        {"first field not a number", "x5\tT\r\nr2\r\nr3", 3, true, "x5\tT\r\nr2\r\nA\r\nB\r\nr3"},
        {"at line 1 nothing is raised", "5\tTitolo\r\nr2", 1, true, "A\r\nB\r\n5\tTitolo\r\nr2"},
        {"LF line ends kept", "5\tT\nr2\nr3\n", 2, true, "7\tT\nA\r\nB\r\nr2\nr3\n"},
        {"damaged rows kept", "5\tT\r\nn.d.\t\t1\r\n\r\n3", 2, true, "7\tT\r\nA\r\nB\r\nn.d.\t\t1\r\n\r\n3"},
        {"past the end, no final line end", "5\tT\r\nr2", 9, true, "7\tT\r\nr2\r\nA\r\nB\r\n"},
        {"past the end of a file that is only line 1", "5", 4, true, "7\r\nA\r\nB\r\n"},
        {"empty file", "", 3, true, "A\r\nB\r\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder / "t.txt";
        const std::string target = folder / "out.txt";
        writeText(source, c.source);
        const auto result = InsertLines(source, target, {c.line, {"A", "B"}, c.raise});
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_EQ(readText(target), c.expected);
        // The source must be left unchanged.
        EXPECT_EQ(readText(source), c.source);
    }
}

TEST(InsertLines, LargeFileIsStreamedAcrossReadBlocks) {
    TempFolder folder;
    std::string source = "3\tBanco\r\n";
    for (int i = 0; i < 200000; ++i)
        source += "row " + std::to_string(i) + "\t1,5\r\n";
    const std::string path = folder / "big.txt";
    writeText(path, source);
    // Line 150000 lies beyond the first megabyte.
    const auto result = InsertLines(path, path, {150000, {"new"}, true});
    ASSERT_TRUE(result.ok()) << result.error().message;
    std::string expected = "4" + source.substr(1);
    const std::size_t at = expected.find("row 149998\t");
    ASSERT_NE(at, std::string::npos);
    expected.insert(at, "new\r\n");
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(entryCount(folder.path()), 1);  // no temporary file left
}

TEST(InsertLines, FailureLeavesTheSourceAndNoPartialTarget) {
    TempFolder folder;
    const std::string source = folder / "t.txt";
    writeText(source, "5\tT\r\nr2\r\n");
    writeText(folder / "blocker", "a file, not a folder");
    // The target folder cannot be made because blocker is a file, so the write fails and the
    // message names the target.
    const auto result = InsertLines(source, folder / "blocker/t.txt", {2, {"A"}, true});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("blocker/t.txt"), std::string::npos);
    EXPECT_EQ(readText(source), "5\tT\r\nr2\r\n");
    EXPECT_FALSE(InsertLines(folder / "missing.txt", folder / "out.txt", {2, {"A"}, true}).ok());
    EXPECT_FALSE(fs::exists(folder / "out.txt"));
    // Only t.txt and blocker remain: neither call left an output or temporary file.
    EXPECT_EQ(entryCount(folder.path()), 2);
}

TEST(InsertionTargetPath, NewRootTakesTheWholeSourcePath) {
    // The whole absolute source path is appended below the root, and a trailing slash on the root
    // is not doubled.
    EXPECT_EQ(InsertionTargetPath("/Dati/Banco/t1.txt", "/Out"), "/Out/Dati/Banco/t1.txt");
    EXPECT_EQ(InsertionTargetPath("/Dati/Banco/t1.txt", "/Out/"), "/Out/Dati/Banco/t1.txt");
    const std::string relative = InsertionTargetPath("t1.txt", "/Out");
    // A relative source is first made absolute from the current directory.
    EXPECT_EQ(relative, "/Out" + (fs::current_path() / "t1.txt").string());
}

TEST(RunInsertion, NewRootWritesBelowItAndLeavesTheSource) {
    TempFolder folder;
    const std::string source = folder / "Dati/Banco/t1.txt";
    writeText(source, "5\tTitolo\r\nr2\r\nr3\r\n");
    const std::string root = folder / "Out";
    kvx::testsupport::ProgressRecorder progress;
    // The first argument lists the files and then the missing sources. With one file, progress
    // reports only 0 and 100.
    const RunReport report = RunInsertion({{source}, {}}, {3, {"A", "B"}, true}, root, &progress);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(readText(source), "5\tTitolo\r\nr2\r\nr3\r\n");
    EXPECT_EQ(readText(InsertionTargetPath(source, root)), "7\tTitolo\r\nr2\r\nA\r\nB\r\nr3\r\n");
    EXPECT_EQ(progress.steps(), (std::vector<int>{0, 100}));
}

TEST(RunInsertion, OverTheSourceReplacesItWholeAndListsFailures) {
    TempFolder folder;
    const std::string first = folder / "t1.txt";
    const std::string second = folder / "t2.txt";
    writeText(first, "5\tT\r\nr2\r\n");
    writeText(second, "2\tT\r\n");
    fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // An empty root writes each result over its own source. "nothing" is a missing source, and
    // gone.txt is a listed file that does not exist.
    const RunReport report =
        RunInsertion({{first, folder / "gone.txt", second}, {folder / "nothing"}}, {2, {"A"}, true}, "", {});
    EXPECT_EQ(readText(first), "6\tT\r\nA\r\nr2\r\n");
    EXPECT_EQ(readText(second), "3\tT\r\nA\r\n");
    // The replaced file keeps the source's permission bits.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(report.written, 2);
    ASSERT_EQ(report.skipped.size(), 2u);
    // Missing sources are listed before the files that failed.
    EXPECT_EQ(report.skipped[0].path, folder / "nothing");
    EXPECT_EQ(report.skipped[1].path, folder / "gone.txt");
    EXPECT_FALSE(report.stopped);
    // Only the two sources remain, so no temporary file is left.
    EXPECT_EQ(entryCount(folder.path()), 2);
}

TEST(RunInsertion, NewRootThatNamesTheSourceItselfIsRefused) {
    TempFolder folder;
    const std::string source = folder / "t1.txt";
    writeText(source, "5\tT\r\n");
    // With root "/", the target built from the absolute source path is the source itself, so the
    // file is skipped rather than overwritten.
    const RunReport report = RunInsertion({{source}, {}}, {2, {"A"}, true}, "/", {});
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(readText(source), "5\tT\r\n");
}

TEST(KvxOutputName, DropsOrKeepsTheOldExtension) {
    struct Case {
        const char* name;
        bool keep;
        const char* expected;
    };
    // Without keep, everything from the first dot on is dropped, so prova.1.txt gives prova. With
    // keep, only the first dot is removed. The folder part never appears in the name.
    const Case cases[] = {
        {"t1.txt", false, "t1.KVX"},          {"t1.txt", true, "t1txt.KVX"},
        {"prova.1.txt", false, "prova.KVX"},  {"prova.1.txt", true, "prova1.txt.KVX"},
        {"senza", false, "senza.KVX"},        {"/Dati/t1.txt", false, "t1.KVX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.keep ? " kept" : ""));
        EXPECT_EQ(KvxOutputName(c.name, c.keep), c.expected);
    }
}

TEST(CollectRunFiles, MasksIgnoreCaseFoldersInPathOrderLinksNotFollowed) {
    TempFolder folder;
    const std::string data = folder / "data";
    // t1.txt, T2.TXT and a.dat match the masks at the top level and b.zip does not. sub holds two
    // more .txt files for the recursive run.
    for (const char* name : {"t1.txt", "T2.TXT", "a.dat", "b.zip", "sub/c.txt", "sub/deeper/d.Txt"})
        writeText(data + "/" + name, "1");
    writeText(folder / "elsewhere/e.txt", "1");
    // The folder link to elsewhere checks that links are not followed: e.txt must never be
    // collected.
    fs::create_directory_symlink(folder / "elsewhere", data + "/link");
    const std::string single = folder / "single.zip";
    writeText(single, "1");

    // A file given directly is taken even though .zip matches no mask. Mask matching ignores case,
    // and results come in path order with uppercase T2.TXT before a.dat. The missing folder is
    // reported separately.
    const RunFiles flat = CollectRunFiles({single, data, folder / "missing"}, false, {"*.TXT", "*.DAT"});
    EXPECT_EQ(flat.files, (std::vector<std::string>{single, data + "/T2.TXT", data + "/a.dat", data + "/t1.txt"}));
    EXPECT_EQ(flat.missingSources, (std::vector<std::string>{folder / "missing"}));

    const RunFiles deep = CollectRunFiles({data}, true, {"*.txt"});
    EXPECT_EQ(deep.files, (std::vector<std::string>{data + "/T2.TXT", data + "/sub/c.txt",
                                                     data + "/sub/deeper/d.Txt", data + "/t1.txt"}));
    // No masks take every file in the folder: the four top-level files, without sub or the link.
    EXPECT_EQ(CollectRunFiles({data}, false, {}).files.size(), 4u);
}

TEST(RunKvxConversion, WritesOneDocumentPerTestWithProgress) {
    TempFolder folder;
    std::vector<std::string> files;
    for (const char* name : {"prova1.txt", "prova2.txt", "prova3.txt"}) {
        files.push_back(folder / name);
        fs::copy_file(kExamples + name, files.back());
    }
    kvx::testsupport::ProgressRecorder progress;
    // true keeps the old extension in the output name, so prova1.txt becomes prova1txt.KVX in the
    // same folder.
    const RunReport report = RunKvxConversion({files, {}}, kExamples + "pompa-due-pagine.CPF", true, {}, &progress);
    EXPECT_EQ(report.written, 3);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_FALSE(report.stopped);
    // Progress is the integer share of files done: 100/3 gives 33, then 66.
    EXPECT_EQ(progress.steps(), (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(progress.shown(), files);
    // Each document carries its version text right after its first byte.
    for (const char* name : {"prova1txt.KVX", "prova2txt.KVX", "prova3txt.KVX"})
        EXPECT_EQ(readText(folder / name).substr(1, 16), "Doc_Version_0.82") << name;
}

TEST(RunKvxConversion, AWriteErrorEndsTheRunNamingTheFile) {
    TempFolder folder;
    const std::string first = folder / "t1.txt";
    const std::string second = folder / "t2.txt";
    fs::copy_file(kExamples + std::string("prova1.txt"), first);
    fs::copy_file(kExamples + std::string("prova2.txt"), second);
    RunReport report;
    {
        FileSizeLimit limit(4096);  // far below a document: as a full disk
        report = RunKvxConversion({{first, second}, {folder / "gone.txt"}}, kExamples + "pompa-due-pagine.CPF",
                                  false, {}, {});
    }
    EXPECT_TRUE(report.stopped);
    // The run stops at the first file whose document cannot be written, so t2.txt is never tried
    // and nothing counts as written.
    EXPECT_EQ(report.stop.path, first);
    // The reason comes with the file: the system's own words for the full disk.
    EXPECT_EQ(report.stop.reason, "cannot write " + (folder / "t1.KVX") + ": file too large");
    EXPECT_EQ(report.written, 0);
    EXPECT_FALSE(fs::exists(folder / "t2.KVX"));
    ASSERT_EQ(report.skipped.size(), 1u);
    // The missing source is still reported even though the run stopped.
    EXPECT_EQ(report.skipped[0].path, folder / "gone.txt");
    EXPECT_EQ(entryCount(folder.path()), 2);  // no partial document
}

TEST(RunKvxConversion, AnOutputThatCannotTakeADocumentIsSkipped) {
    TempFolder folder;
    const std::string first = folder / "t1.txt";
    const std::string second = folder / "t2.txt";
    fs::copy_file(kExamples + std::string("prova1.txt"), first);
    fs::copy_file(kExamples + std::string("prova2.txt"), second);
    // A folder with t1's output name blocks that document. The reason mentions a directory, and
    // the run goes on to t2.
    fs::create_directory(folder / "t1.KVX");
    const RunReport report = RunKvxConversion({{first, second}, {}}, kExamples + "pompa-due-pagine.CPF", false, {}, {});
    EXPECT_FALSE(report.stopped);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].path, first);
    EXPECT_NE(report.skipped[0].reason.find("directory"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "t2.KVX"));
}

TEST(RunInsertion, AFailedWriteLeavesTheSourceWhole) {
    TempFolder folder;
    const std::string source = folder / "t1.txt";
    std::string text = "5\tT\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "1\t2\t3\r\n";
    writeText(source, text);
    RunReport report;
    {
        // 2000 rows of 7 bytes make the copy far larger than 4096 bytes, so the write fails.
        FileSizeLimit limit(4096);
        report = RunInsertion({{source}, {}}, {2, {"A"}, true}, "", {});
    }
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(readText(source), text);
    // Only the source remains, so the failed copy left no temporary file.
    EXPECT_EQ(entryCount(folder.path()), 1);
}

TEST(RunKvxConversion, ADamagedProjectEndsTheRun) {
    TempFolder folder;
    const std::string test = folder / "t1.txt";
    fs::copy_file(kExamples + std::string("prova1.txt"), test);
    const std::string project = readText(kExamples + "pompa-due-pagine.CPF");
    // Half of the project file must end the run before any document is written, with a reason that
    // names cut.CPF.
    writeText(folder / "cut.CPF", project.substr(0, project.size() / 2));
    const RunReport report = RunKvxConversion({{test}, {}}, folder / "cut.CPF", false, {}, {});
    EXPECT_TRUE(report.stopped);
    EXPECT_NE(report.stop.reason.find("cut.CPF"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "t1.KVX"));
}

} // namespace
} // namespace kvx::tools
