/*
 * Drives the build, dump and make-examples subcommands in process and checks their exit statuses,
 * messages and dump text. Each test gets its own scratch folder named after the test; SetUp
 * empties it, and TearDown gives the owner full rights again before removing it, because one test
 * leaves a read-only folder behind. Built documents go straight back into dump, so the tests tie
 * what build writes to what dump reads: page counts, signatures, offsets and the final end line.
 * Other tests write cut-short or foreign files byte by byte and expect dump to print what it read,
 * then the error, with status 1.
 */
#include "cli/Commands.h"

#include "CommandSupport.h"

#include "graphs/GraphFile.h"
#include "graphs/TWPGraph.h"
#include "headers/CellFile.h"
#include "headers/TIntestazione.h"
#include "reports/ReportFile.h"
#include "reports/TWPReport.h"
#include "tools/TModellocaricamento.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kvx::cli::testing::CommandOutcome;

// Test files come from the KVX_TEST_DATA path, and the example projects sit two folders above it.
const std::string kTests = std::string(KVX_TEST_DATA) + "/tests/";
const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";

// Every call here uses runCommand's default "." separator, which keeps the dump texts below, such
// as "decimal separator", fixed.
CommandOutcome run(kvx::cli::testing::Command command, const std::vector<std::string>& args) {
    return kvx::cli::testing::runCommand(command, args);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file that cannot be opened gives an empty vector, which is why the example test asserts that
// the stored bytes are not empty before it compares them.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so the file holds exactly the given bytes even when a longer file was already
// there.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BuildDumpCommand : public ::testing::Test {
protected:
    // remove_all clears anything an earlier run left in the same folder, so each test starts from
    // an empty folder.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(::testing::TempDir()) / "kvx-cli" / info->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // Permissions are restored first because BuildErrorsAreClearAndWriteNothing leaves a folder
    // without write rights, which remove_all could not empty. The error_code overloads keep
    // cleanup from throwing when the folder is already gone.
    void TearDown() override {
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_all, error);
        fs::remove_all(m_folder, error);
    }
    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

// The example projects stored with the sources must equal make-examples output byte for byte; on a
// mismatch the message prints the command that writes them again.
TEST_F(BuildDumpCommand, ExampleProjectsInTheRepositoryAreWhatTheProgramWrites) {
    const CommandOutcome made = run(kvx::cli::runMakeExamples, {pathOf("made")});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* name : {"pompa-due-pagine.CPF", "pompa-intestazione.CPF", "pompa-riepilogo.CPF"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> stored = readBytes(kExamples + name);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(readBytes(pathOf(std::string("made/") + name)), stored)
            << "run: kvxreader make-examples examples";
    }
}

// For each project: build one test into a document, dump it and check fixed header lines, the page
// kinds and the project's own texts, that no trailing bytes remain and that the last line is the
// end marker. Then dump the project file itself and check its label count.
TEST_F(BuildDumpCommand, EachExampleProjectBuildsADocumentThatDumpsInFull) {
    struct Case { const char* project; int pages; int labels; std::vector<std::string> shown; };
    const Case cases[] = {
        {"pompa-due-pagine.CPF", 2, 7,
         {"page count = 2", "PAGEKIND = 0 PK_GRAPHIC", "PAGEKIND = 1 PK_REPORT", "left side: sections = 2",
          "section 1: Size = 60, axes = 2", "object TWPReport", "object Tdefcanale", "Grandezza = String 9 \"Pressione\"",
          "test 0: \"" + kTests + "prova1.txt\", channels 7, rows 240"}},
        {"pompa-intestazione.CPF", 1, 0,
         {"page count = 1", "String 38 \"Pressione max: &<CHN;1;2;MAX;0.1;> bar\"", "pagename = 11 \"Certificato\"",
          "right side: sections = 1"}},
        // Two pages that print a sheet each however long the test is.
        {"pompa-riepilogo.CPF", 2, 7,
         {"page count = 2", "pagename = 5 \"Curve\"", "pagename = 9 \"Riepilogo\"",
          "Utf8String 44 \"Temperatura finale: &<CHN;1;4;LAST;0.1;> \xC2\xB0" "C\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        // Every case reuses out.KVX, and each build overwrites it.
        const std::string document = pathOf("out.KVX");
        const CommandOutcome built =
            run(kvx::cli::runBuild, {kTests + "prova1.txt", "--project", kExamples + c.project, "-o", document});
        ASSERT_EQ(built.status, 0) << built.err;
        // The check stops at "page" so it matches both "1 page" and "2 pages".
        EXPECT_TRUE(contains(built.out, "1 test, " + std::to_string(c.pages) + " page")) << built.out;

        const CommandOutcome dumped = run(kvx::cli::runDump, {document});
        ASSERT_EQ(dumped.status, 0) << dumped.out;
        EXPECT_TRUE(contains(dumped.out, "format: document, ")) << dumped.out;
        EXPECT_TRUE(contains(dumped.out, "00000000: signature = 16 \"Doc_Version_0.82\" (version 82)\n"));
        EXPECT_TRUE(contains(dumped.out, "00000011: decimal separator = \".\"\n"));
        EXPECT_TRUE(contains(dumped.out, "  entry 10: colour clYellow (0x0000FFFF), style 0 Continuo, width 3, "
                                         "marker 9 circle with cross\n"));
        for (const std::string& part : c.shown)
            EXPECT_TRUE(contains(dumped.out, part)) << part;
        EXPECT_FALSE(contains(dumped.out, "trailing bytes"));
        // Searching back from the character before the final newline finds the start of the last
        // line. Its first 8 characters are the hexadecimal offset, as in "00000000", so what
        // follows must be ": end" and a newline.
        const std::string lastLine = dumped.out.substr(dumped.out.rfind('\n', dumped.out.size() - 2) + 1);
        EXPECT_EQ(lastLine.substr(8), ": end\n");

        const CommandOutcome project = run(kvx::cli::runDump, {kExamples + c.project});
        EXPECT_EQ(project.status, 0) << project.out;
        EXPECT_TRUE(contains(project.out, "format: project, "));
        EXPECT_TRUE(contains(project.out, "label count = " + std::to_string(c.labels) + "\n"));
        EXPECT_TRUE(contains(project.out, ": scheme count = 0\n"));
    }
}

// Without --project, build makes a single graph page itself, and both tests go into that one
// document.
TEST_F(BuildDumpCommand, BuildWithoutAProjectMakesOneGraphPage) {
    const std::string document = pathOf("plain.KVX");
    const CommandOutcome built = run(kvx::cli::runBuild, {kTests + "prova1.txt", kTests + "prova2.txt", "-o", document});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(contains(built.out, "2 tests, 1 page from a first look at the data")) << built.out;
    const CommandOutcome dumped = run(kvx::cli::runDump, {document});
    EXPECT_TRUE(contains(dumped.out, "pagename = 11 \"Documento 1\"")) << dumped.out;
    EXPECT_TRUE(contains(dumped.out, "tests = 2\n"));
}

// Each bad call must fail with its status, 2 for usage errors and 1 for files that cannot be read
// or written, and x.KVX must not exist after any case, so a single case that writes it also fails
// every later case.
TEST_F(BuildDumpCommand, BuildErrorsAreClearAndWriteNothing) {
    const std::string output = pathOf("x.KVX");
    fs::create_directories(pathOf("locked"));
    // The owner may list and enter the folder but not create files in it, so writing a document
    // inside should fail.
    fs::permissions(pathOf("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    struct Case { const char* name; std::vector<std::string> args; int status; std::string message; };
    const Case cases[] = {
        {"no test", {"-o", output}, 2, "no test file given"},
        {"no output", {kTests + "prova1.txt"}, 2, "no output file given"},
        {"output without value", {kTests + "prova1.txt", "-o"}, 2, "-o needs a value"},
        {"unknown option", {kTests + "prova1.txt", "--pages", "-o", output}, 2, "build: unknown option --pages\n"},
        {"missing project", {kTests + "prova1.txt", "--project", pathOf("none.CPF"), "-o", output}, 1,
         "not found"},
        {"missing test", {pathOf("none.txt"), "-o", output}, 1, "cannot load test file"},
        {"one test missing", {kTests + "prova1.txt", pathOf("none.txt"), "-o", output}, 1, "not every test loaded"},
        {"bad header row", {kTests + "prova1.txt", "--header-row", "x", "-o", output}, 2, "takes a line number"},
        {"header row 0", {kTests + "prova1.txt", "--header-row", "0", "-o", output}, 2, "takes a line number"},
        {"missing folder", {kTests + "prova1.txt", "-o", pathOf("nowhere/x.KVX")}, 1,
         "folder " + pathOf("nowhere") + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome outcome = run(kvx::cli::runBuild, c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
        EXPECT_FALSE(fs::exists(output));
    }
    const CommandOutcome locked = run(kvx::cli::runBuild, {kTests + "prova1.txt", "-o", pathOf("locked/x.KVX")});
    if (!fs::exists(pathOf("locked/x.KVX"))) {  // root writes anyway
        EXPECT_EQ(locked.status, 1);
        EXPECT_TRUE(contains(locked.err, "cannot write")) << locked.err;
    }
}

// A document cut short must still dump the part that was read, then an error line, and exit with
// 1.
TEST_F(BuildDumpCommand, DamagedFilesDumpWhatWasReadThenTheError) {
    const std::string document = pathOf("whole.KVX");
    ASSERT_EQ(run(kvx::cli::runBuild, {kTests + "prova1.txt", "-o", document}).status, 0);
    std::vector<std::uint8_t> bytes = readBytes(document);
    // Dropping the last 40 bytes keeps the start of the document intact, so the page heading is
    // expected before the error.
    bytes.resize(bytes.size() - 40);
    const std::string cut = pathOf("cut.KVX");
    writeBytes(cut, bytes);
    const CommandOutcome dumped = run(kvx::cli::runDump, {cut});
    EXPECT_EQ(dumped.status, 1);
    EXPECT_TRUE(contains(dumped.out, "page 1 of 1\n"));
    EXPECT_TRUE(contains(dumped.out, "\nerror at ")) << dumped.out;

    // A page count of 2,000,000,000 in a small file.
    std::vector<std::uint8_t> huge = {16, 'D', 'o', 'c', '_', 'V', 'e', 'r', 's', 'i', 'o', 'n', '_', '0', '.', '8', '1',
                                      '.'};
    // Offsets follow the full document dump above: a length byte and the 16-character signature,
    // then the separator byte at 0x11, then a length byte and a 7-character version text.
    huge.push_back(7);
    for (const char c : std::string("Ver 1.0"))
        huge.push_back(static_cast<std::uint8_t>(c));
    huge.insert(huge.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // no files, labels, tests
    // These four bytes are the page count. Nothing follows them, so dump must print the count as
    // read and then stop with an error instead of reading pages.
    huge.insert(huge.end(), {0x00, 0x94, 0x35, 0x77});
    const std::string many = pathOf("many.KVX");
    writeBytes(many, huge);
    const CommandOutcome counted = run(kvx::cli::runDump, {many});
    EXPECT_EQ(counted.status, 1);
    EXPECT_TRUE(contains(counted.out, "page count = 2000000000\n")) << counted.out;
    EXPECT_TRUE(contains(counted.out, "error at ")) << counted.out;

    // Three bytes match none of the known formats, so dump reports the file as foreign. A missing
    // file also fails with 1, while no argument at all is a usage error with 2.
    writeBytes(pathOf("other.bin"), {1, 2, 3});
    const CommandOutcome unknown = run(kvx::cli::runDump, {pathOf("other.bin")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(contains(unknown.err, "none of the system's files"));
    EXPECT_EQ(run(kvx::cli::runDump, {pathOf("missing.KVX")}).status, 1);
    EXPECT_EQ(run(kvx::cli::runDump, {}).status, 2);
}

// The loading-model dump is compared whole. Each offset is the running byte position: Mask at 0x0F
// comes after a 1-byte length and the 14-character signature, each position pair takes 8 bytes
// (0x13 to 0x1B), and the end at 0x3A equals the 58-byte size.
TEST_F(BuildDumpCommand, DumpsModelFilesExactly) {
    kvx::tools::TModellocaricamento model;
    model.Mask = "txt";
    model.NamesPos = {1, 5};
    model.UnitsPos = {1, 6};
    model.ValuesPos = {1, 8};
    model.RefNames = {"Rif"};
    const std::string path = pathOf("modello.WHF");
    ASSERT_TRUE(model.WriteModel(path));
    const CommandOutcome dumped = run(kvx::cli::runDump, {path});
    EXPECT_EQ(dumped.status, 0);
    EXPECT_EQ(dumped.out,
              "file: " + path + "\n"
              "format: loading model, 58 bytes\n"
              "00000000: signature = 14 \"Jedi_WHF_V_1.0\"\n"
              "0000000F: Mask = 3 \"txt\"\n"
              "00000013: NamesPos = column 1, line 5\n"
              "0000001B: UnitsPos = column 1, line 6\n"
              "00000023: ValuesPos = column 1, line 8\n"
              "0000002B: RefNames = 1\n"
              "0000002F:   3 \"Rif\"\n"
              "00000036: RefValues = 0\n"
              "0000003A: end\n");
}

// Builds a graph, a report and a cell sheet in memory, saves each with its own writer, then checks
// that dump names each format and reads each file to the end with no error line.
TEST_F(BuildDumpCommand, DumpsGraphReportAndCellFiles) {
    kvx::graphs::TWPGraph graph;
    // After this call the dump is expected to show two sections on the right side.
    graph.AddSections(graph.RightSide, 1, false, 2);
    ASSERT_TRUE(kvx::graphs::WriteGraphFile(pathOf("g.CGF"), graph));
    kvx::reports::TWPReport report;
    report.AddGroup("Gruppo");
    report.AddChannel(0, 0, 3);
    ASSERT_TRUE(kvx::reports::SaveReportFile(pathOf("r.CRF"), report));
    kvx::headers::TIntestazione cells;
    cells.SetCellText(1, 1, {"&<CHN;1;2;MAX;0.1;>"});
    ASSERT_TRUE(kvx::headers::SaveCellFile(pathOf("c.CIF"), cells));

    struct Case { const char* file; const char* format; std::vector<std::string> shown; };
    const Case cases[] = {
        {"g.CGF", "graph", {"00000000: graph\n", "right side: sections = 2\n", "section 2: Size = ", "legend\n"}},
        {"r.CRF", "report", {"signature = 16 \"Rep_Version_0.80\" (version 80)\n", "object TWPReport",
                             "String 6 \"Gruppo\""}},
        {"c.CIF", "cells", {"signature = 16 \"Int_Version_0.80\" (version 80)\n", "object TIntestazione",
                            "String 19 \"&<CHN;1;2;MAX;0.1;>\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CommandOutcome dumped = run(kvx::cli::runDump, {pathOf(c.file)});
        EXPECT_EQ(dumped.status, 0) << dumped.out;
        EXPECT_TRUE(contains(dumped.out, std::string("format: ") + c.format + ", ")) << dumped.out;
        for (const std::string& part : c.shown)
            EXPECT_TRUE(contains(dumped.out, part)) << part << "\n" << dumped.out;
        EXPECT_FALSE(contains(dumped.out, "error at"));
    }
}

} // namespace
