/*
 * Checks the document file format: writing a DocumentModel to bytes, reading bytes back, and
 * opening and saving documents through file paths. A file is a length-prefixed signature, an
 * optional decimal separator byte, the test data block, an optional typing table and the page
 * count with page records. DocumentParts rebuilds these pieces so tests can assemble older
 * versions and damaged files. Reading replaces the process-wide current typing table and sets the
 * file decimal separator. The fixture therefore installs a customised table and a '.' separator
 * for each test, and afterwards restores the default table.
 */
#include "documents/DocumentFile.h"

#include "DocumentFixtures.h"

#include "graphs/TypingTable.h"
#include "testdata/TabFileLoader.h"

#include "base/Separators.h"
#include "shell/TraceLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {
namespace {

using testing::DocumentTestFolder;
using testing::makeGraphPage;
using testing::makeReportPage;
using testing::testFile;

// Starts from the defaults and changes three entries, so a table read from a file can be told
// apart from both.
graphs::TypingTable customTable() {
    graphs::TypingTable table = graphs::TypingTable::Defaults();
    table.entries[0].color = 0x00123456;
    table.entries[3].widthDots = 12;
    table.entries[9].markerKind = 4;
    return table;
}

// prova1 with a graph page, a report page and an empty page.
void fillSampleDocument(DocumentModel& document, const std::string& test = testFile("prova1.txt")) {
    // LoadTestFiles must report exactly one loaded file.
    document.DocTestSet.TestFiles = {test};
    ASSERT_EQ(testdata::LoadTestFiles(document.DocTestSet, {test}, nullptr, {}), 1);
    // The pages come in this order: graph, report, and a named page with no content.
    makeGraphPage(document.AppendPage());
    makeReportPage(document.AppendPage());
    document.AppendPage().pagename = "Vuota";
}

// Serialises the whole document in memory through the same WriteDocument used for files.
std::vector<std::uint8_t> documentBytes(const DocumentModel& document) {
    base::ByteWriter out;
    WriteDocument(out, document);
    return out.take();
}

// The parts of a document file, to assemble older versions and damaged files.
struct DocumentParts {
    std::vector<std::uint8_t> testBlock;
    std::vector<std::uint8_t> typingTable;
    std::vector<std::uint8_t> pages;  // count and records

    // The signature goes first as a short string. The separator byte is taken from the current
    // system separator, not from the document. The flags leave out the separator or the table, as
    // the 0.81 and 0.80 cases of VersionRulesDecideWhichFieldsAreRead require.
    std::vector<std::uint8_t> assemble(std::string_view signature, bool separator, bool table) const {
        base::ByteWriter out;
        out.shortString(signature);
        if (separator)
            out.u8(static_cast<std::uint8_t>(base::systemDecimalSeparator()));
        out.bytes(testBlock);
        if (table)
            out.bytes(typingTable);
        out.bytes(pages);
        return out.take();
    }
};

// The typing table comes from the current global table, not from the document. The page block is
// an i32 count followed by each page's own record.
DocumentParts partsOf(const DocumentModel& document) {
    DocumentParts parts;
    base::ByteWriter tests;
    document.DocTestSet.WriteTo(tests);
    parts.testBlock = tests.take();
    base::ByteWriter table;
    graphs::CurrentTypingTable().writeTo(table);
    parts.typingTable = table.take();
    base::ByteWriter pages;
    pages.i32(document.PageBox.PageCount());
    for (int i = 0; i < document.PageBox.PageCount(); ++i)
        document.PageBox.PageAt(i)->WritePageRecord(pages);
    parts.pages = pages.take();
    return parts;
}

class DocumentFile : public DocumentTestFolder {
protected:
    void SetUp() override {
        DocumentTestFolder::SetUp();
        // The custom table is set after the base SetUp, and in TearDown it is reset before the
        // base TearDown runs.
        graphs::SetCurrentTypingTable(customTable());
    }
    void TearDown() override {
        graphs::ResetCurrentTypingTable();
        DocumentTestFolder::TearDown();
    }
    // Built before SetUp and destroyed after TearDown, so '.' holds for the whole test body.
    base::ScopedDecimalSeparator m_separator{'.'};
};

TEST_F(DocumentFile, StartsWithTheSignatureAndTheSeparatorByte) {
    DocumentModel document;
    const std::vector<std::uint8_t> bytes = documentBytes(document);
    // "\x10" is the length byte for the 16-character signature, and the '.' after it is the
    // separator byte: 18 bytes in all.
    const std::string expected = "\x10" "Doc_Version_0.82.";
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 18), expected);
    // An empty document: test block, 160-byte table and a page count of 0.
    const std::vector<std::uint8_t> tail(bytes.end() - 164, bytes.end());
    // The page count of 0 is written as four zero bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(tail.end() - 4, tail.end()), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(DocumentFile, WrittenDocumentReadsBackToTheSameStateAndBytes) {
    DocumentModel document;
    fillSampleDocument(document);
    const std::vector<std::uint8_t> written = documentBytes(document);

    // The default table is restored before reading, so the equality below shows that the read
    // installed the table stored in the file.
    graphs::ResetCurrentTypingTable();
    DocumentReadOutcome read = ReadDocumentBytes(written);
    ASSERT_EQ(read.status, DocumentReadStatus::Opened) << read.error.message;
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.version, 82);
    EXPECT_EQ(read.decimalSeparator, '.');
    EXPECT_EQ(graphs::CurrentTypingTable(), customTable());
    const DocumentModel& copy = *read.document;
    ASSERT_EQ(copy.PageBox.PageCount(), 3);
    EXPECT_EQ(copy.PageBox.PageAt(0)->pagename, "Grafico");
    EXPECT_EQ(copy.PageBox.PageAt(1)->pagename, "Tabella");
    EXPECT_EQ(copy.PageBox.PageAt(2)->pagename, "Vuota");
    EXPECT_EQ(copy.PageBox.CurrentIndex, 0);
    // Pages and graphs are rebound to the copy's own test set, not to the original's.
    EXPECT_EQ(copy.PageBox.PageAt(0)->TestSet(), &copy.DocTestSet);
    EXPECT_EQ(copy.PageBox.PageAt(0)->Graph()->Data, &copy.DocTestSet);
    ASSERT_EQ(copy.DocTestSet.TestCount(), 1);
    EXPECT_EQ(copy.DocTestSet.ChannelMax(2), document.DocTestSet.ChannelMax(2));
    EXPECT_EQ(copy.DocTestSet.ChannelMin(4), document.DocTestSet.ChannelMin(4));

    // Writing the read copy again yields the very same bytes.
    EXPECT_EQ(documentBytes(copy), written);
}

TEST_F(DocumentFile, CommaDocumentKeepsItsValuesOnADotSystemAndItsBytesOnAComma) {
    std::vector<std::uint8_t> written;
    double maximum = 0;
    double minimum = 0;
    {
        base::ScopedDecimalSeparator comma(',');
        DocumentModel document;
        fillSampleDocument(document, testFile("prova-virgola.txt"));
        maximum = document.DocTestSet.ChannelMax(2);
        minimum = document.DocTestSet.ChannelMin(2);
        written = documentBytes(document);
        // Byte 17, after the length byte and the 16 signature characters, is the separator, here
        // ','.
        EXPECT_EQ(written[17], ',');
    }
    ASSERT_NE(maximum, minimum);
    {
        SCOPED_TRACE("read with '.'");
        const DocumentReadOutcome read = ReadDocumentBytes(written);
        ASSERT_EQ(read.status, DocumentReadStatus::Opened) << read.error.message;
        EXPECT_EQ(read.decimalSeparator, ',');
        // Read on a '.' system, the values match those of the comma run, and text is formatted
        // with '.'.
        EXPECT_EQ(read.document->DocTestSet.ChannelMax(2), maximum);
        EXPECT_EQ(read.document->DocTestSet.ChannelMin(2), minimum);
        EXPECT_EQ(read.document->DocTestSet.ValueText(0, 2, 1), "9.00");
        // After the read, the file separator is back to the system's '.'.
        EXPECT_EQ(base::fileDecimalSeparator(), '.');
        // Saved again on this system it is a "." document with the same values.
        const DocumentReadOutcome again = ReadDocumentBytes(documentBytes(*read.document));
        EXPECT_EQ(again.decimalSeparator, '.');
        EXPECT_EQ(again.document->DocTestSet.ChannelMax(2), maximum);
    }
    {
        SCOPED_TRACE("read with ','");
        base::ScopedDecimalSeparator comma(',');
        const DocumentReadOutcome read = ReadDocumentBytes(written);
        ASSERT_EQ(read.status, DocumentReadStatus::Opened);
        // Read and saved again under ',', the document reproduces the comma file byte for byte.
        EXPECT_EQ(documentBytes(*read.document), written);
    }
}

TEST_F(DocumentFile, VersionRulesDecideWhichFieldsAreRead) {
    DocumentModel document;
    fillSampleDocument(document);
    const DocumentParts parts = partsOf(document);
    // This table differs from both the defaults and customTable, so the current table after a read
    // shows whether the file's table was taken.
    graphs::TypingTable stored = graphs::TypingTable::Defaults();
    stored.entries[1].widthDots = 8;

    struct Case {
        const char* signature;
        bool separator;
        bool table;
        DocumentReadStatus status;
        std::int32_t version;
        bool tableReplaced;
    };
    // The version is the number after the dot, whatever comes before it, so "Anything.85" opens as
    // 85. Below 80, or with no dot, the read is NotAccepted. A dot followed by non-digits or by
    // nothing makes it Failed with version 0. Version 81 files carry the separator but no table,
    // and 80 files carry neither.
    const Case cases[] = {
        {"Doc_Version_0.82", true, true, DocumentReadStatus::Opened, 82, true},
        {"Doc_Version_0.81", true, false, DocumentReadStatus::Opened, 81, false},
        {"Doc_Version_0.80", false, false, DocumentReadStatus::Opened, 80, false},
        {"Anything.85", true, true, DocumentReadStatus::Opened, 85, true},
        {"Doc_Version_0.79", true, true, DocumentReadStatus::NotAccepted, 79, false},
        {"Doc_Version_082", true, true, DocumentReadStatus::NotAccepted, 0, false},
        {"Doc_Version_0.8x", true, true, DocumentReadStatus::Failed, 0, false},
        {"Doc_Version_0.", true, true, DocumentReadStatus::Failed, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        // The custom table is reinstalled for every case, because each accepted read of 82 or 85
        // replaces it.
        graphs::SetCurrentTypingTable(customTable());
        DocumentParts variant = parts;
        base::ByteWriter table;
        stored.writeTo(table);
        variant.typingTable = table.take();
        const DocumentReadOutcome read = ReadDocumentBytes(variant.assemble(c.signature, c.separator, c.table));
        EXPECT_EQ(read.status, c.status) << read.error.message;
        EXPECT_EQ(read.version, c.version);
        EXPECT_EQ(graphs::CurrentTypingTable(), c.tableReplaced ? stored : customTable());
        if (c.status == DocumentReadStatus::Opened) {
            ASSERT_TRUE(read.document);
            EXPECT_EQ(read.document->PageBox.PageCount(), 3);
            EXPECT_EQ(read.document->DocTestSet.TestCount(), 1);
        } else {
            // Refused and failed reads return no document here.
            EXPECT_FALSE(read.document);
        }
    }
}

TEST_F(DocumentFile, HugePageCountIsAnErrorAndKeepsTheTests) {
    DocumentModel document;
    fillSampleDocument(document);
    DocumentParts parts = partsOf(document);
    parts.pages = {0x00, 0x94, 0x35, 0x77};  // 2,000,000,000 pages and nothing after
    // The read fails but still returns a document with the tests already read and no pages, and
    // the message names the announced count.
    const DocumentReadOutcome read = ReadDocumentBytes(parts.assemble("Doc_Version_0.82", true, true));
    EXPECT_EQ(read.status, DocumentReadStatus::Failed);
    EXPECT_NE(read.error.message.find("2000000000"), std::string::npos);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.document->DocTestSet.TestCount(), 1);
    EXPECT_EQ(read.document->PageBox.PageCount(), 0);

    parts.pages = {0x02, 0x00, 0x00, 0x00};  // two pages announced, none present
    const DocumentReadOutcome missing = ReadDocumentBytes(parts.assemble("Doc_Version_0.82", true, true));
    EXPECT_EQ(missing.status, DocumentReadStatus::Failed);
}

TEST_F(DocumentFile, EveryTruncationEndsInAnErrorAndPutsTheSeparatorBack) {
    // A small document written with ",": one short test, one page of each
    // stored kind. Read with ".", every cut must leave "." as the file
    // separator, also after the "," byte was taken.
    std::vector<std::uint8_t> good;
    // The offset where the page records begin, found by subtracting the page block's length from
    // the full size.
    std::size_t pagesStart = 0;
    {
        base::ScopedDecimalSeparator comma(',');
        DocumentModel small;
        testdata::TdataProva& test = small.DocTestSet.AddTest(3);
        test.Channel(0).SetCount(2);
        // The value text uses ',' because the scoped separator is ',' while this document is built
        // and written.
        test.Channel(0).SetValueText(0, "1,5");
        makeGraphPage(small.AppendPage());
        makeReportPage(small.AppendPage());
        good = documentBytes(small);
        // The framing, the test data block and the typing table come first.
        pagesStart = good.size() - partsOf(small).pages.size();
    }
    // Each cut size cutPoints returns for this file is read as a truncated file and must fail.
    for (const std::size_t size : testing::cutPoints(good.size(), pagesStart + 200)) {
        SCOPED_TRACE(size);
        const DocumentReadOutcome read = ReadDocumentBytes({good.data(), size});
        EXPECT_EQ(read.status, DocumentReadStatus::Failed);
        // Even a cut after the ',' byte must leave the file separator at the system's '.'.
        EXPECT_EQ(base::fileDecimalSeparator(), '.');
    }
}

TEST_F(DocumentFile, OpeningCopiesToTheTemporaryFolderAndTracesTheSignature) {
    // Trace entries are sent to a file in the test folder; the earlier path is restored at the
    // end.
    const std::string previousLog = shell::traceLogPath();
    const std::string log = pathOf("DEBUG_Path.txt");
    shell::setTraceLogPath(log);
    const std::string temp = pathOf("Temp");

    DocumentModel document;
    fillSampleDocument(document);
    const std::string path = pathOf("sample.KVX");
    ASSERT_TRUE(WriteDocument(document, path));

    DocumentReadOutcome first = ReadDocument(path, temp);
    DocumentReadOutcome second = ReadDocument(path, temp);
    ASSERT_EQ(first.status, DocumentReadStatus::Opened);
    ASSERT_EQ(second.status, DocumentReadStatus::Opened);
    // Two reads of the same path give separate documents: a change to one does not reach the
    // other.
    EXPECT_NE(first.document.get(), second.document.get());
    first.document->PageBox.PageAt(0)->pagename = "changed";
    EXPECT_EQ(second.document->PageBox.PageAt(0)->pagename, "Grafico");
    // The caption is the file name alone, without its folder.
    EXPECT_EQ(first.document->Caption, "sample.KVX");
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    // The temporary folder is created by the read and left empty afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(temp));

    const std::string noDot = pathOf("nodot.KVX");
    // Empty parts suffice, since a signature without a dot is refused before any block is read.
    writeBytes(noDot, DocumentParts{}.assemble("Doc_Version_082", true, false));
    const DocumentReadOutcome refused = ReadDocument(noDot, temp);
    EXPECT_EQ(refused.status, DocumentReadStatus::NotAccepted);
    const DocumentReadOutcome missing = ReadDocument(pathOf("missing.KVX"), temp);
    EXPECT_EQ(missing.status, DocumentReadStatus::Failed);

    const std::string entry = shell::formatTraceEntry(shell::kTraceOpen, "Doc_Version_0.82");
    // The log holds, in order, an open entry with the signature for each of the two good reads,
    // one for the dotless file, and an exception entry for the missing file, with no open entry
    // for that one.
    EXPECT_EQ(readBytes(log), [&] {
        const std::string text = entry + entry + shell::formatTraceEntry(shell::kTraceOpen, "Doc_Version_082") +
                                 shell::formatTraceEntry(shell::kTraceExcept,
                                                         "Cannot open file \"" + pathOf("missing.KVX") + "\"");
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    shell::setTraceLogPath(previousLog);
}

// The document writer refuses to replace what it was built from, a read-only
// document and a path in a missing folder, saying why and keeping the file.
TEST_F(DocumentFile, RefusedWritesSayWhyAndKeepThePreviousFile) {
    DocumentModel document;
    fillSampleDocument(document);
    const std::string test = pathOf("prova1.txt");
    writeBytes(test, {'d', 'a', 't', 'a'});
    const std::string readOnly = pathOf("kept.KVX");
    writeBytes(readOnly, {1, 2, 3});
    // replace leaves the owner with read permission only.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    const std::vector<std::string> inputs = {test};

    // A target path that appears in inputs is refused, and the message names both the target and
    // the matching input.
    const auto overInput = WriteDocument(document, test, inputs);
    ASSERT_FALSE(overInput.ok());
    EXPECT_EQ(overInput.error().message, "cannot write " + test + ": it is the input file " + test);
    EXPECT_EQ(readBytes(test), (std::vector<std::uint8_t>{'d', 'a', 't', 'a'}));

    const auto overReadOnly = WriteDocument(document, readOnly, inputs);
    ASSERT_FALSE(overReadOnly.ok());
    EXPECT_EQ(overReadOnly.error().message, "cannot write " + readOnly + ": permission denied (read-only file)");
    EXPECT_EQ(readBytes(readOnly), (std::vector<std::uint8_t>{1, 2, 3}));

    // No inputs are passed here; the refusal comes from the missing parent folder alone.
    const auto noFolder = WriteDocument(document, pathOf("no-folder/x.KVX"));
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().message, "folder " + pathOf("no-folder") + " does not exist");
}

} // namespace
} // namespace kvx::documents
