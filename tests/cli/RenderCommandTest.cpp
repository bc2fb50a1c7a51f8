/*
 * Runs the render command end to end on the example tests and the two-page project, and checks the
 * sheets built for a document. render runs runRender through the shared command runner with the
 * shared sheet output. sheetsDump stamps each page with one fixed moment and dumps every sheet's
 * display list, nested lists included, so two documents can be compared as text. The fixture gives
 * each test an empty folder of its own and clears SOURCE_DATE_EPOCH at the end. The tests cover a
 * written-and-read-back document matching its source, the choice of output format with numbered
 * files per sheet, and the status and message for bad arguments and inputs.
 */
#include "cli/Commands.h"
#include "render/QtSheetOutput.h"

#include "CommandSupport.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "documents/Sheets.h"

#include "base/ByteWriter.h"
#include "base/Separators.h"
#include "pageframework/TextMetrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kvx::cli::testing::CommandOutcome;

// KVX_TEST_DATA is a macro not defined in this file; the examples folder is reached from it by
// going two levels up.
const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";
const std::vector<std::string> kExampleTests = {kExamples + "prova1.txt", kExamples + "prova2.txt",
                                                kExamples + "prova3.txt"};
const std::string kTwoPageProject = kExamples + "pompa-due-pagine.CPF";

CommandOutcome render(const std::vector<std::string>& args) {
    return kvx::cli::testing::runCommand(
        [](const kvx::cli::Arguments& arguments, std::ostream& out, std::ostream& err) {
            return kvx::cli::runRender(arguments, out, err, kvx::render::sharedSheetOutput());
        },
        args);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every list of a sheet with the lists drawn in it.
std::string deepDump(const kvx::pageframework::DisplayList& list) {
    // Depth-first: the list's own dump comes first, then each nested DrawList with a non-null
    // list, in command order.
    std::string text = list.dump();
    for (const kvx::pageframework::Command& command : list.commands())
        if (const auto* nested = std::get_if<kvx::pageframework::DrawList>(&command); nested && nested->list)
            text += deepDump(*nested->list);
    return text;
}

std::string sheetsDump(kvx::documents::DocumentModel& document) {
    const kvx::pageframework::FixedTextMetrics metrics;
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    // Every page gets the same timestamp, so dumps of two documents made at different times can be
    // equal. This changes the document passed in.
    for (int i = 0; i < document.PageBox.PageCount(); ++i)
        document.PageBox.PageAt(i)->Timestamp = moment;
    std::string text;
    for (const kvx::documents::PageSheet& sheet :
         kvx::documents::RenderDocumentSheets(document.PageBox, kvx::pageframework::builtInPdfProfile(), metrics))
        text += "sheet " + sheet.orientationMark + "\n" + deepDump(*sheet.content);
    return text;
}

class RenderCommand : public ::testing::Test {
protected:
    // The folder is named after the test and cleared first, so leftovers from an earlier run
    // cannot affect the checks.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(::testing::TempDir()) / "kvx-render" / info->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code error;
        // Uses the error_code overload so that a failed cleanup does not throw. SOURCE_DATE_EPOCH
        // is unset because the first test sets it and it would otherwise stay set for later tests
        // in the same process.
        fs::remove_all(m_folder, error);
        unsetenv("SOURCE_DATE_EPOCH");
    }
    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

TEST_F(RenderCommand, DocumentWrittenByBuildRendersAsTheTestsAndProjectDo) {
    kvx::documents::DocumentModel built;
    const kvx::documents::BuildOutcome outcome = kvx::documents::BuildDocument(built, kTwoPageProject, kExampleTests);
    ASSERT_EQ(outcome.testsLoaded, 3);
    ASSERT_TRUE(outcome.projectRead.ok());
    // Serializes the built document to bytes and reads them back; the sheets of both must dump
    // identically.
    kvx::base::ByteWriter bytes;
    kvx::documents::WriteDocument(bytes, built);
    const std::vector<std::uint8_t> file = bytes.take();
    kvx::documents::DocumentReadOutcome read = kvx::documents::ReadDocumentBytes(file);
    ASSERT_EQ(read.status, kvx::documents::DocumentReadStatus::Opened);
    const std::string fromTests = sheetsDump(built);
    EXPECT_TRUE(contains(fromTests, "sheet 1"));  // the graph page is landscape
    EXPECT_EQ(sheetsDump(*read.document), fromTests);

    // The command: the same PDF either way, apart from its creation date.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    std::vector<std::string> args = kExampleTests;
    args.insert(args.end(), {"--project", kTwoPageProject, "-o", pathOf("tests.pdf")});
    const CommandOutcome direct = render(args);
    ASSERT_EQ(direct.status, 0) << direct.err;
    // The written bytes become a .KVX file, so the second run renders from a document instead of
    // from tests and project.
    std::ofstream(pathOf("doc.KVX"), std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                             static_cast<std::streamsize>(file.size()));
    const CommandOutcome fromDocument = render({pathOf("doc.KVX"), "-o", pathOf("doc.pdf")});
    ASSERT_EQ(fromDocument.status, 0) << fromDocument.err;
    // Matches "/CreationDate (" up to the first ")", which removes the date entry from each PDF.
    const std::regex creationDate("/CreationDate \\([^)]*\\)");
    const std::string a = std::regex_replace(readText(pathOf("tests.pdf")), creationDate, "");
    const std::string b = std::regex_replace(readText(pathOf("doc.pdf")), creationDate, "");
    // rfind with position 0 is a starts-with check on the PDF header.
    EXPECT_TRUE(a.rfind("%PDF-", 0) == 0);
    EXPECT_EQ(a, b);
}

TEST_F(RenderCommand, FormatComesFromTheOptionOrTheExtensionAndSheetsGetNumberedFiles) {
    std::vector<std::string> args = kExampleTests;
    // --format png overrides the .img extension. Two sheets give out-1.img and out-2.img, and the
    // PNG signature puts "PNG" at bytes 1 to 3.
    args.insert(args.end(), {"--project", kTwoPageProject, "--format", "png", "--dpi", "30", "-o", pathOf("out.img")});
    const CommandOutcome png = render(args);
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_TRUE(fs::exists(pathOf("out-1.img")));
    EXPECT_TRUE(fs::exists(pathOf("out-2.img")));
    EXPECT_EQ(readText(pathOf("out-1.img")).substr(1, 3), "PNG");

    args = kExampleTests;
    // --pages 2 picks only the report page, but it fills two sheets, so the files are numbered and
    // the unnumbered table.svg is never written.
    args.insert(args.end(), {"--project", kTwoPageProject, "--pages", "2", "-o", pathOf("table.svg")});
    const CommandOutcome svg = render(args);
    ASSERT_EQ(svg.status, 0) << svg.err;
    // The report page prints one sheet per report page.
    EXPECT_TRUE(contains(readText(pathOf("table-1.svg")), "<svg"));
    EXPECT_TRUE(fs::exists(pathOf("table-2.svg")));
    EXPECT_FALSE(fs::exists(pathOf("table.svg")));

    // A single test without a project gives one sheet, so page.emf keeps its name. An EMF header
    // carries the " EMF" signature at byte offset 40, and the size check keeps substr in range.
    const CommandOutcome emf = render({kExampleTests[0], "-o", pathOf("page.emf")});
    ASSERT_EQ(emf.status, 0) << emf.err;
    const std::string bytes = readText(pathOf("page.emf"));
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
}

TEST_F(RenderCommand, BadArgumentsAndInputsAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string test = kExampleTests[0];
    // A regular file in place of a folder, so an output path under it fails with "not a
    // directory".
    std::ofstream(pathOf("plain-file")) << "not a folder";
    // Argument problems give status 2 and inputs that cannot be used give status 1; each case
    // checks only a fragment of err.
    const Case cases[] = {
        {{}, 2, "no input"},
        {{test}, 2, "no output"},
        {{test, "-o", pathOf("x.doc")}, 2, "cannot tell the format"},
        {{test, "--format", "gif", "-o", pathOf("x.pdf")}, 2, "unknown format"},
        {{test, "--dpi", "0", "-o", pathOf("x.png")}, 2, "--dpi"},
        {{test, "--pages", "3-1", "-o", pathOf("x.pdf")}, 2, "--pages"},
        {{test, "--pages", "x", "-o", pathOf("x.pdf")}, 2, "--pages"},
        {{test, "--pages", "5", "-o", pathOf("x.pdf")}, 1, "page"},
        {{test, "-o"}, 2, "needs a value"},
        {{test, "--bogus", "-o", pathOf("x.pdf")}, 2, "unknown option"},
        {{pathOf("missing.txt"), "-o", pathOf("x.pdf")}, 1, "cannot load test file"},
        {{test, "--project", pathOf("missing.CPF"), "-o", pathOf("x.pdf")}, 1, "not found"},
        {{test, "--printer", "no such printer here", "-o", pathOf("x.pdf")}, 1, "no such printer here"},
        {{pathOf("a.KVX"), test, "-o", pathOf("x.pdf")}, 2, "on its own"},
        {{pathOf("missing.KVX"), "-o", pathOf("x.pdf")}, 1, "no such file"},
        {{test, "-o", pathOf("plain-file/x.pdf")}, 1, "x.pdf: not a directory"},
        {{test, "-o", pathOf("out/deeper/page.pdf")}, 1, "folder " + pathOf("out/deeper") + " does not exist"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += arg + " ";
        SCOPED_TRACE(joined);
        const CommandOutcome outcome = render(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
    }
    // None of the failing runs may leave x.pdf behind.
    EXPECT_FALSE(fs::exists(pathOf("x.pdf")));

    // An output that is one of the inputs is refused and the input kept.
    fs::copy_file(test, pathOf("copy.txt"));
    const CommandOutcome onInput = render({pathOf("copy.txt"), "--format", "pdf", "-o", pathOf("copy.txt")});
    EXPECT_EQ(onInput.status, 1);
    EXPECT_TRUE(contains(onInput.err, "it is the input file")) << onInput.err;
    std::ifstream original(test), copy(pathOf("copy.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}),
              std::string(std::istreambuf_iterator<char>(copy), {}));
}

TEST_F(RenderCommand, ADocumentThatIsNotOneIsRefused) {
    // Plain text under a .KVX name, which must be refused with status 1.
    std::ofstream(pathOf("fake.KVX")) << "just some text";
    const CommandOutcome outcome = render({pathOf("fake.KVX"), "-o", pathOf("x.pdf")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(contains(outcome.err, "not a document")) << outcome.err;
}

} // namespace
