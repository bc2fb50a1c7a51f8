/*
 * Tests the project file. WriteProject writes the pages, the channel labels, the current typing
 * table and the mapping schemes after a signature, and ReadProject reads them back under version
 * rules, cutting the labels to the loaded test. ProjectParts splits a written project so that
 * older or damaged files can be put together again. Other tests cover BuildDocument's choice of
 * project, default project or a single graph page, TDocmaster filling and writing documents, and
 * WriteProject replacing files on disk. The fixture sets a custom current typing table and resets
 * it after each test, since writing takes the table from it and reading sets it.
 */
#include "documents/ProjectFile.h"

#include "DocumentFixtures.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "documents/TDocmaster.h"
#include "graphs/TypingTable.h"
#include "testdata/TabFileLoader.h"

#include "base/Separators.h"

#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {
namespace {

using testing::DocumentTestFolder;
using testing::makeGraphPage;
using testing::makeReportPage;
using testing::testFile;

// The defaults with two entries changed, so a table read from the file can be told apart from the
// defaults.
graphs::TypingTable customTable() {
    graphs::TypingTable table = graphs::TypingTable::Defaults();
    table.entries[0].color = 0x00654321;
    table.entries[2].lineStyle = graphs::kTypingDashDot;
    return table;
}

// A project with two pages, three labels, the custom typing table and two
// mapping schemes.
void fillSampleProject(DocumentModel& document) {
    makeGraphPage(document.AppendPage());
    makeReportPage(document.AppendPage());
    document.DocTestSet.ChannelLabels = {"Tempo\xA7s", "Fase\xA7-", "Pressione\xA7" "bar"};
    document.MappingSchemes = {"/schemi/a.map", "/schemi/b.map"};
}

// Writes the whole project into memory, signature first.
std::vector<std::uint8_t> projectBytes(const DocumentModel& document) {
    base::ByteWriter out;
    WriteProject(out, document);
    return out.take();
}

// The parts of a project file, to assemble older versions.
struct ProjectParts {
    std::vector<std::uint8_t> pages;   // count and records
    std::vector<std::uint8_t> labels;  // count and short strings
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> schemes; // count and entries

    // Builds the file in the written order: the signature as a short string, the pages, the
    // labels, then the typing table and the schemes only when asked for, as an older version would
    // lack them.
    std::vector<std::uint8_t> assemble(std::string_view signature, bool withTable, bool withSchemes) const {
        base::ByteWriter out;
        out.shortString(signature);
        out.bytes(pages);
        out.bytes(labels);
        if (withTable)
            out.bytes(table);
        if (withSchemes)
            out.bytes(schemes);
        return out.take();
    }
};

// Writes the pages and labels again the same way WriteProject does to learn their sizes, then
// slices the rest of the written project into the 160-byte typing table and the schemes after it.
ProjectParts partsOf(const std::vector<std::uint8_t>& project, const DocumentModel& document) {
    ProjectParts parts;
    base::ByteWriter pages;
    pages.i32(document.PageBox.PageCount());
    for (int i = 0; i < document.PageBox.PageCount(); ++i)
        document.PageBox.PageAt(i)->WritePageRecord(pages);
    parts.pages = pages.take();
    // The signature takes 17 bytes: one length byte and the 16 characters of "Cfg_Version_0.83".
    const std::size_t labelsStart = 17 + parts.pages.size();
    base::ByteWriter labels;
    labels.i32(static_cast<std::int32_t>(document.DocTestSet.ChannelLabels.size()));
    for (const std::string& label : document.DocTestSet.ChannelLabels)
        labels.shortString(label);
    parts.labels = labels.take();
    const std::size_t tableStart = labelsStart + parts.labels.size();
    // The table is taken to be exactly 160 bytes; the schemes run to the end of the file.
    parts.table.assign(project.begin() + static_cast<std::ptrdiff_t>(tableStart),
                       project.begin() + static_cast<std::ptrdiff_t>(tableStart + 160));
    parts.schemes.assign(project.begin() + static_cast<std::ptrdiff_t>(tableStart + 160), project.end());
    return parts;
}

// A document with prova1 loaded (seven channels).
void loadProva1(DocumentModel& document) {
    // The test file is loaded before a project is read, since the labels are cut to the first
    // test's channel count.
    document.DocTestSet.TestFiles = {testFile("prova1.txt")};
    ASSERT_EQ(testdata::LoadTestFiles(document.DocTestSet, document.DocTestSet.TestFiles, nullptr, {}), 1);
    ASSERT_EQ(document.DocTestSet.Test(0).ChannelCount(), 7);
}

class ProjectFile : public DocumentTestFolder {
protected:
    // The custom table is installed after the folder setup, so every project written in a test
    // carries it.
    void SetUp() override {
        DocumentTestFolder::SetUp();
        graphs::SetCurrentTypingTable(customTable());
    }
    // Resetting here keeps the custom table out of later tests.
    void TearDown() override {
        graphs::ResetCurrentTypingTable();
        DocumentTestFolder::TearDown();
    }
    // Holds '.' as the decimal separator for the whole test.
    base::ScopedDecimalSeparator m_separator{'.'};
};

TEST_F(ProjectFile, WrittenProjectReadsBackToTheSameStateAndBytes) {
    DocumentModel source;
    fillSampleProject(source);
    const std::vector<std::uint8_t> written = projectBytes(source);
    // The signature is a length byte of 0x10 followed by its 16 characters.
    EXPECT_EQ(std::string(written.begin(), written.begin() + 17), "\x10" "Cfg_Version_0.83");

    // Resetting before the read proves that the table comes from the file.
    graphs::ResetCurrentTypingTable();
    DocumentModel document;
    loadProva1(document);
    ASSERT_TRUE(ReadProject(document, written, false).ok());
    ASSERT_EQ(document.PageBox.PageCount(), 2);
    EXPECT_EQ(document.PageBox.PageAt(0)->pagename, "Grafico");
    EXPECT_EQ(document.PageBox.PageAt(1)->PAGEKIND, TPAGEKIND::PK_REPORT);
    // Reading selects the first page and attaches every page to the document's test set.
    EXPECT_EQ(document.PageBox.CurrentIndex, 0);
    EXPECT_EQ(document.PageBox.PageAt(1)->TestSet(), &document.DocTestSet);
    EXPECT_EQ(document.DocTestSet.ChannelLabels, source.DocTestSet.ChannelLabels);
    EXPECT_EQ(document.MappingSchemes, source.MappingSchemes);
    EXPECT_EQ(graphs::CurrentTypingTable(), customTable());

    // Writing the read document must give back the file exactly.
    EXPECT_EQ(projectBytes(document), written);
}

// The number after "Cfg_Version" decides what follows the labels: from 0.82 the typing table, from
// 0.83 the schemes too. A signature without "Cfg_Version", or without a number, fails and leaves
// the document's one page.
TEST_F(ProjectFile, VersionRulesDecideWhatIsRead) {
    DocumentModel source;
    fillSampleProject(source);
    const ProjectParts parts = partsOf(projectBytes(source), source);
    // A marked default table shows whether the read left the current table alone.
    graphs::TypingTable unchanged = graphs::TypingTable::Defaults();
    unchanged.entries[5].markerKind = 9;

    struct Case {
        const char* signature;
        bool table;
        bool schemes;
        bool ok;
        bool tableRead;
        bool schemesRead;
        int pages;
    };
    const Case cases[] = {
        {"Cfg_Version_0.83", true, true, true, true, true, 2},
        {"Cfg_Version_0.82", true, false, true, true, false, 2},
        {"Cfg_Version_0.81", false, false, true, false, false, 2},
        {"Old Cfg_Version.90", true, true, true, true, true, 2},  // only the number counts
        {"Doc_Version_0.83", true, true, false, false, false, 1},  // no "Cfg_Version": nothing read
        {"Cfg_Version_083", true, true, false, false, false, 1},   // no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        graphs::SetCurrentTypingTable(unchanged);
        DocumentModel document;
        loadProva1(document);
        document.AppendPage();  // replaced only when the project is read
        document.MappingSchemes = {"kept"};
        const base::Result<void> read = ReadProject(document, parts.assemble(c.signature, c.table, c.schemes), false);
        EXPECT_EQ(read.ok(), c.ok);
        EXPECT_EQ(document.PageBox.PageCount(), c.pages);
        EXPECT_EQ(graphs::CurrentTypingTable(), c.tableRead ? customTable() : unchanged);
        EXPECT_EQ(document.MappingSchemes,
                  c.schemesRead ? source.MappingSchemes : std::vector<std::string>{"kept"});
    }
}

// Twelve labels are written but prova1 has seven channels, so only the first seven stay; index 6
// is the fourth extra label, "extra3".
TEST_F(ProjectFile, LabelsAreCutToTheFirstTestsChannelCount) {
    DocumentModel source;
    fillSampleProject(source);
    for (int i = 0; i < 9; ++i)
        source.DocTestSet.ChannelLabels.push_back("extra" + std::to_string(i) + "\xA7u");
    ASSERT_EQ(source.DocTestSet.ChannelLabels.size(), 12u);
    const std::vector<std::uint8_t> written = projectBytes(source);

    graphs::ResetCurrentTypingTable();
    DocumentModel document;
    loadProva1(document);
    ASSERT_TRUE(ReadProject(document, written, false).ok());
    ASSERT_EQ(document.DocTestSet.ChannelLabels.size(), 7u);
    EXPECT_EQ(document.DocTestSet.ChannelLabels[6], "extra3\xA7u");
    EXPECT_EQ(graphs::CurrentTypingTable(), customTable());
    EXPECT_EQ(document.MappingSchemes, source.MappingSchemes);

    // Without any test no label is kept, and the rest is still read.
    graphs::ResetCurrentTypingTable();
    DocumentModel empty;
    // A document with no test loaded keeps no labels.
    ASSERT_TRUE(ReadProject(empty, written, false).ok());
    EXPECT_TRUE(empty.DocTestSet.ChannelLabels.empty());
    EXPECT_EQ(graphs::CurrentTypingTable(), customTable());
    EXPECT_EQ(empty.MappingSchemes, source.MappingSchemes);
}

TEST_F(ProjectFile, DamagedTypingTableFallsBackToTheDefaults) {
    DocumentModel source;
    fillSampleProject(source);
    std::vector<std::uint8_t> written = projectBytes(source);
    const ProjectParts parts = partsOf(written, source);
    // Offset 8 into the table is the first entry's width, written little-endian as 250, 0; with
    // that width the read table is dropped for the defaults, while the read still succeeds.
    const std::size_t entryWidth = 17 + parts.pages.size() + parts.labels.size() + 8;
    written[entryWidth] = 250;  // first entry's width: 250 dots
    written[entryWidth + 1] = 0;
    DocumentModel document;
    loadProva1(document);
    ASSERT_TRUE(ReadProject(document, written, false).ok());
    EXPECT_EQ(graphs::CurrentTypingTable(), graphs::TypingTable::Defaults());
}

TEST_F(ProjectFile, BuildReportsWarningsAndProgressPerTest) {
    DocumentModel document;
    BuildSettings settings;
    testsupport::ProgressRecorder progress;
    settings.progress = &progress;
    const std::vector<std::string> tests = {testFile("no_data_rows.txt"), KVX_TEST_DATA, testFile("prova1.txt")};
    // The first file loads with a NoChannels warning, the data folder is refused as a directory,
    // and prova1 loads, so two of the three count as loaded.
    const BuildOutcome outcome = BuildDocument(document, "", tests, settings);
    EXPECT_EQ(outcome.testsLoaded, 2);
    EXPECT_EQ(outcome.testsNotLoaded, (std::vector<TestNotLoaded>{{KVX_TEST_DATA, "is a directory"}}));
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_EQ(outcome.warnings[0].path, tests[0]);
    EXPECT_EQ(outcome.warnings[0].kind, testdata::LoadWarning::Kind::NoChannels);
    // The folder that does not load shows nothing; each test that loads ends at 100.
    EXPECT_EQ(progress.shown(), (std::vector<std::string>{"Prova: " + tests[0], "Prova: " + tests[2]}));
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls.back(), "step 100");
}

// Importing, with the last argument true, keeps the three existing pages, appends the project's
// two after them, and selects page 0 rather than the page selected before.
TEST_F(ProjectFile, ImportAppendsThePagesAndSelectsTheFirst) {
    DocumentModel source;
    fillSampleProject(source);
    const std::vector<std::uint8_t> written = projectBytes(source);
    DocumentModel document;
    loadProva1(document);
    for (const char* name : {"uno", "due", "tre"})
        document.AppendPage().pagename = name;
    document.PageBox.SelectPage(2);
    ASSERT_TRUE(ReadProject(document, written, true).ok());
    ASSERT_EQ(document.PageBox.PageCount(), 5);
    EXPECT_EQ(document.PageBox.PageAt(0)->pagename, "uno");
    EXPECT_EQ(document.PageBox.PageAt(3)->pagename, "Grafico");
    EXPECT_EQ(document.PageBox.CurrentIndex, 0);
}

TEST_F(ProjectFile, HostileCountsAndCutsEndTheReadingWithoutACrash) {
    DocumentModel source;
    fillSampleProject(source);
    const std::vector<std::uint8_t> written = projectBytes(source);
    ProjectParts parts = partsOf(written, source);

    struct Case { const char* name; std::vector<std::uint8_t> bytes; };
    ProjectParts hugePages = parts;
    // Each case swaps one part for a huge count or length, or for a count of -1 (all FF bytes);
    // reading must report failure.
    hugePages.pages = {0x00, 0x94, 0x35, 0x77};
    ProjectParts hugeLabels = parts;
    hugeLabels.labels = {0x00, 0x94, 0x35, 0x77};
    ProjectParts negativeSchemes = parts;
    negativeSchemes.schemes = {0xFF, 0xFF, 0xFF, 0xFF};
    ProjectParts hugeScheme = parts;
    hugeScheme.schemes = {0x01, 0x00, 0x00, 0x00, 0x00, 0x94, 0x35, 0x77};
    const Case cases[] = {
        {"page count", hugePages.assemble("Cfg_Version_0.83", true, true)},
        {"label count", hugeLabels.assemble("Cfg_Version_0.83", true, true)},
        {"negative scheme count", negativeSchemes.assemble("Cfg_Version_0.83", true, true)},
        {"scheme length", hugeScheme.assemble("Cfg_Version_0.83", true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModel document;
        loadProva1(document);
        EXPECT_FALSE(ReadProject(document, c.bytes, false).ok());
    }
    // The pages end where the labels begin; at or past that cut, the two pages already read stay
    // in the document.
    const std::size_t labelsStart = 17 + parts.pages.size();
    for (const std::size_t size : testing::cutPoints(written.size(), 400)) {
        SCOPED_TRACE(size);
        DocumentModel document;
        EXPECT_FALSE(ReadProject(document, {written.data(), size}, false).ok());
        if (size >= labelsStart) {
            EXPECT_EQ(document.PageBox.PageCount(), 2);  // what was read stays
        }
    }
}

// The project and the default project are both written to disk first; each case then leaves one of
// them out.
TEST_F(ProjectFile, BuildUsesTheProjectThenTheDefaultProjectThenOneGraphPage) {
    DocumentModel source;
    fillSampleProject(source);
    const std::string project = pathOf("due.CPF");
    ASSERT_TRUE(WriteProject(source, project));
    DocumentModel single;
    single.AppendPage().SetKind(TPAGEKIND::PK_REPORT);
    single.PageBox.PageAt(0)->pagename = "Predefinita";
    const std::string defaults = pathOf("defcfg.set");
    ASSERT_TRUE(WriteProject(single, defaults));
    const std::vector<std::string> tests = {testFile("prova1.txt"), testFile("prova2.txt")};

    struct Case {
        const char* name;
        std::string project;
        std::string defaults;
        LayoutSource source;
        std::string firstPage;
        TPAGEKIND kind;
    };
    // With neither a project nor a default project, BuildDocument makes one graph page named
    // "Documento 1".
    const Case cases[] = {
        {"project", project, defaults, LayoutSource::Project, "Grafico", TPAGEKIND::PK_GRAPHIC},
        {"missing project", pathOf("none.CPF"), defaults, LayoutSource::DefaultProject, "Predefinita",
         TPAGEKIND::PK_REPORT},
        {"no project at all", "", pathOf("none.set"), LayoutSource::EmptyGraphPage, "Documento 1",
         TPAGEKIND::PK_GRAPHIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphs::SetCurrentTypingTable(graphs::TypingTable::Defaults());
        DocumentModel document;
        BuildSettings settings;
        settings.defaultProjectPath = c.defaults;
        const BuildOutcome outcome = BuildDocument(document, c.project, tests, settings);
        EXPECT_EQ(outcome.source, c.source);
        EXPECT_TRUE(outcome.projectRead.ok());
        EXPECT_EQ(outcome.testsLoaded, 2);
        EXPECT_EQ(document.DocTestSet.TestCount(), 2);
        EXPECT_EQ(document.DocTestSet.TestFiles, tests);
        // The caption lists the test file names, each after a space.
        EXPECT_EQ(document.Caption, " prova1.txt prova2.txt");
        EXPECT_EQ(document.ProjectName, FileNameOf(c.project));
        ASSERT_GE(document.PageBox.PageCount(), 1);
        EXPECT_EQ(document.PageBox.CurrentIndex, 0);
        EXPECT_EQ(document.PageBox.PageAt(0)->pagename, c.firstPage);
        EXPECT_EQ(document.PageBox.PageAt(0)->PAGEKIND, c.kind);
        if (c.source == LayoutSource::EmptyGraphPage) {
            // The first look: Pressione, Portata, Temperatura olio, Coppia
            // and Velocità over Tempo, one unit each; "Fase" holds no number.
            const graphs::TWPGraph& graph = *document.PageBox.PageAt(0)->Graph();
            EXPECT_EQ(graph.LeftSide.SectionCount(), 5);
            EXPECT_EQ(graph.Series.size(), 5u);
            // The header's first cell lists the test file names, two spaces apart.
            EXPECT_EQ(document.PageBox.PageAt(0)->Header().GetCell(0, 0)->text.lines(),
                      std::vector<std::string>{"prova1.txt  prova2.txt"});
        }
    }
}

// BuildDocument resets the current table to the defaults first; a missing file counts as not
// loaded, while its path stays in TestFiles.
TEST_F(ProjectFile, BuildStartsFromTheDefaultTypingTableAndSkipsUnloadableTests) {
    graphs::SetCurrentTypingTable(customTable());
    DocumentModel document;
    const BuildOutcome outcome =
        BuildDocument(document, "", {pathOf("missing.txt"), testFile("prova1.txt")}, BuildSettings{});
    EXPECT_EQ(outcome.testsLoaded, 1);
    EXPECT_EQ(outcome.testsNotLoaded, (std::vector<TestNotLoaded>{{pathOf("missing.txt"), "no such file"}}));
    EXPECT_EQ(document.DocTestSet.TestFiles.size(), 2u);
    EXPECT_EQ(graphs::CurrentTypingTable(), graphs::TypingTable::Defaults());
}

// One holder is filled twice from the same project; each write must hold only the test given to
// that fill, not the earlier fill's as well.
TEST_F(ProjectFile, DocmasterFilledTwiceWritesOnlyItsOwnTests) {
    DocumentModel source;
    fillSampleProject(source);
    const std::string project = pathOf("due.CPF");
    ASSERT_TRUE(WriteProject(source, project));

    TDocmaster holder;
    // No pages exist before the first Fill.
    EXPECT_EQ(holder.HolderPages(), nullptr);
    struct Case { const char* test; const char* output; };
    const Case cases[] = {{"prova1.txt", "uno.KVX"}, {"prova2.txt", "due.KVX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        ASSERT_TRUE(holder.Fill(project, {testFile(c.test)}).ok());
        ASSERT_NE(holder.HolderPages(), nullptr);
        EXPECT_EQ(holder.HolderPages()->PageCount(), 2);
        ASSERT_TRUE(holder.Write(pathOf(c.output)));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const DocumentReadOutcome read = ReadDocumentBytes(readBytes(pathOf(c.output)));
        ASSERT_EQ(read.status, DocumentReadStatus::Opened);
        ASSERT_EQ(read.document->DocTestSet.TestCount(), 1);
        EXPECT_EQ(read.document->DocTestSet.Test(0).FileName, testFile(c.test));
        EXPECT_EQ(read.document->DocTestSet.TestFiles, std::vector<std::string>{testFile(c.test)});
        EXPECT_EQ(read.document->PageBox.PageCount(), 2);
    }
}

TEST_F(ProjectFile, DocmasterReadsOnlyTheExactSignatureAndNeverTheTypingTable) {
    DocumentModel source;
    fillSampleProject(source);
    std::vector<std::uint8_t> written = projectBytes(source);
    const std::string exact = pathOf("exact.CPF");
    writeBytes(exact, written);
    // Byte 16 is the signature's last character, so this copy reads "Cfg_Version_0.82".
    written[16] = '2';  // "Cfg_Version_0.82"
    const std::string older = pathOf("older.CPF");
    writeBytes(older, written);

    graphs::SetCurrentTypingTable(graphs::TypingTable::Defaults());
    TDocmaster holder;
    // The holder takes the pages and labels but leaves the current typing table at its defaults.
    ASSERT_TRUE(holder.Fill(exact, {testFile("prova1.txt")}).ok());
    EXPECT_EQ(holder.HolderPages()->PageCount(), 2);
    EXPECT_EQ(holder.HolderTestSet().ChannelLabels, source.DocTestSet.ChannelLabels);
    EXPECT_EQ(graphs::CurrentTypingTable(), graphs::TypingTable::Defaults());

    // A signature that is not exactly the current one fails and leaves the holder with no pages.
    EXPECT_FALSE(holder.Fill(older, {testFile("prova1.txt")}).ok());
    EXPECT_EQ(holder.HolderPages()->PageCount(), 0);

    // A missing project is not an error: the holder gets one default graph page.
    ASSERT_TRUE(holder.Fill(pathOf("none.CPF"), {testFile("prova1.txt")}).ok());
    ASSERT_EQ(holder.HolderPages()->PageCount(), 1);
    EXPECT_EQ(holder.HolderPages()->PageAt(0)->PAGEKIND, TPAGEKIND::PK_GRAPHIC);
    EXPECT_EQ(holder.HolderPages()->PageAt(0)->pagename, "Nuova pagina");
}

// Saving a project replaces it whole and keeps its permissions, and never
// overwrites the file it was made from.
TEST_F(ProjectFile, WritingReplacesKeepingPermissionsAndRefusesTheInput) {
    DocumentModel source;
    fillSampleProject(source);
    const std::string project = pathOf("due.CPF");
    // The old file holds 5000 bytes of 7, more than the project, so the later byte match proves
    // none of the old content is left.
    writeBytes(project, std::vector<std::uint8_t>(5000, 7));
    std::filesystem::permissions(project, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    ASSERT_TRUE(WriteProject(source, project));
    EXPECT_EQ(std::filesystem::status(project).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    base::ByteWriter expected;
    WriteProject(expected, source);
    EXPECT_EQ(readBytes(project), expected.data());

    const std::vector<std::string> inputs = {project};
    // When the target is among the inputs, the write fails with a message naming both.
    const auto refused = WriteProject(source, project, inputs);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "cannot write " + project + ": it is the input file " + project);
}

} // namespace
} // namespace kvx::documents
