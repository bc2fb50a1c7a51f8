#include "server/RemoteJobsHost.h"

#include "documents/DocumentFile.h"
#include "support/RecordingSheetOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvx::server {
namespace {

namespace fs = std::filesystem;

// A host over an application started from a loose program in a fresh folder.
class RemoteJobsHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(::testing::TempDir()) / ("kvx-jobs-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "loose");
        m_app = std::make_unique<application::Application>(
            application::StartOptions{(m_folder / "loose/kvxreader").string(), {}});
        m_host = std::make_unique<RemoteJobsHost>(*m_app, m_output, m_output.textMetrics(), m_trace);
    }
    void TearDown() override {
        m_host.reset();
        m_app.reset();
        fs::remove_all(m_folder);
    }
    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

    // A test of one channel over time whose data rows hold the values given
    // (the line after the units is not a data row).
    void writeTest(const std::string& path, const std::vector<std::string>& values) {
        std::ofstream file(path, std::ios::trunc);
        file << "Tempo\tPressione\ns\tbar\n-\t-\n";
        for (std::size_t i = 0; i < values.size(); ++i)
            file << i << "\t" << values[i] << "\n";
    }
    // The pressure texts of the document built for the test, through "KVX".
    std::vector<std::string> pressuresBuilt(const std::string& test, std::string* fileName = nullptr) {
        const std::string document = pathOf("built-" + std::to_string(++m_builds) + ".KVX");
        const base::Result<void> built = m_host->buildDocument(test, "", document);
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message);
        documents::DocumentReadOutcome read = documents::ReadDocument(document, pathOf("tmp"));
        std::vector<std::string> values;
        if (!read.document || read.document->DocTestSet.TestCount() != 1)
            return values;
        const testdata::TdataProva& loaded = read.document->DocTestSet.Test(0);
        if (fileName)
            *fileName = loaded.FileName;
        for (int row = 0; row < loaded.Channel(1).Count(); ++row)
            values.push_back(loaded.ValueText(1, row));
        return values;
    }

    fs::path m_folder;
    std::ostringstream m_trace;
    kvx::testing::RecordingSheetOutput m_output;
    std::unique_ptr<application::Application> m_app;
    std::unique_ptr<RemoteJobsHost> m_host;
    int m_builds = 0;
};

TEST_F(RemoteJobsHostTest, TestsReadAheadAndKeptFollowEveryChangeOfTheirFile) {
    const std::string test = pathOf("prova.txt");
    writeTest(test, {"1.5", "2.5", "3.5"});
    // Read ahead on another thread, as a PDF writer does, then taken by the job.
    std::function<void()> ahead = m_host->readAhead(test);
    ASSERT_TRUE(ahead);
    std::thread(ahead).join();
    EXPECT_EQ(pressuresBuilt(test), (std::vector<std::string>{"1.5", "2.5", "3.5"}));
    // Kept: the next job of the unchanged file has nothing to read ahead.
    EXPECT_FALSE(m_host->readAhead(test));
    EXPECT_EQ(pressuresBuilt(test), (std::vector<std::string>{"1.5", "2.5", "3.5"}));

    struct Case {
        const char* what;
        std::vector<std::string> values;
        bool keepModificationTime;
    };
    const Case cases[] = {
        {"a row more", {"1.5", "2.5", "3.5", "4.5"}, false},
        {"same size, other digits", {"1.5", "2.5", "3.5", "9.5"}, false},
        {"same size and modification time", {"1.5", "2.5", "3.5", "7.5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before {};
        ASSERT_EQ(::stat(test.c_str(), &before), 0);
        writeTest(test, c.values);
        if (c.keepModificationTime) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, test.c_str(), times, 0), 0);
        }
        EXPECT_EQ(pressuresBuilt(test), c.values);
    }

    // Through a link the same file is the same test, named as the job names
    // it; read ahead under a link that is gone by the time of the job, it is
    // read again under the job's name.
    const std::string link = pathOf("link.txt");
    fs::create_symlink(test, link);
    EXPECT_FALSE(m_host->readAhead(link));
    std::string fileName;
    EXPECT_EQ(pressuresBuilt(link, &fileName), cases[2].values);
    EXPECT_EQ(fileName, link);
    writeTest(test, {"6", "7"});
    std::function<void()> viaLink = m_host->readAhead(link);
    ASSERT_TRUE(viaLink);
    fs::remove(link);
    EXPECT_EQ(pressuresBuilt(test), (std::vector<std::string>{"6", "7"}));

    // A read-ahead whose job already took the test, or that no job takes, harms nothing.
    writeTest(test, {"5"});
    std::function<void()> late = m_host->readAhead(test);
    ASSERT_TRUE(late);
    EXPECT_EQ(pressuresBuilt(test), (std::vector<std::string>{"5"}));
    late();
    fs::remove(test);
    EXPECT_FALSE(m_host->buildDocument(test, "", pathOf("gone.KVX")).ok());
    EXPECT_FALSE(m_host->readAhead(test));
}

// The jobs lay sheets out on their own printer and hand them to the sheet
// output: a "PDF" job's writing (made on the jobs' thread, run on a writer)
// writes one PDF titled as a document print; a print job names the queue,
// its own job title and the document's title; the printer selected before
// stays selected.
TEST_F(RemoteJobsHostTest, PdfAndPrintJobsGoThroughTheSheetOutput) {
    const std::string test = pathOf("Prova.uno.txt");
    writeTest(test, {"1", "2", "3"});
    const std::string project = std::string(KVX_TEST_DATA) + "/../../examples/pompa-due-pagine.CPF";
    m_output.queues = {"Coda"};
    const pageframework::PrinterProfile before =
        pageframework::profileFromMillimetres("Altra", 100, 150, 300, 300);
    m_app->selectPrinter(before);

    base::Result<remote::RemoteHost::PdfWriting> writing = m_host->preparePdf(test, "", pathOf("out.pdf"));
    ASSERT_TRUE(writing.ok()) << writing.error().message;
    EXPECT_TRUE(m_output.calls.empty());  // laid out only
    ASSERT_TRUE((*writing)().ok());
    ASSERT_TRUE(m_host->printToQueue(test, "", "Coda", "Lavoro").ok());
    EXPECT_FALSE(m_host->printToQueue(test, "", "Nessuna", "Lavoro").ok());
    EXPECT_EQ(m_host->printTest(test, project).error().message, "no print queue to print on");
    m_output.defaultQueue = "Coda";
    ASSERT_TRUE(m_host->printTest(test, project).ok());
    EXPECT_EQ(m_app->printer(), before);

    struct Expected {
        const char* kind;
        const char* target;
        const char* printer;
        const char* jobTitle;
        std::size_t sheets;
    };
    const Expected expected[] = {
        {"write", "out.pdf", "PDF", "", 1},
        {"print", "Coda", "Coda", "Lavoro", 1},
        {"print", "Coda", "Coda", "Prova", 3},  // the project's graph page and two report pages
    };
    ASSERT_EQ(m_output.calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const kvx::testing::RecordingSheetOutput::Call& call = m_output.calls[i];
        EXPECT_EQ(call.kind, expected[i].kind);
        EXPECT_EQ(call.target, call.kind == "write" ? pathOf(expected[i].target) : expected[i].target);
        EXPECT_EQ(call.options.format, application::OutputFormat::Pdf);
        EXPECT_EQ(call.options.title, "Prova");  // the test's file name before its first "."
        EXPECT_EQ(call.jobTitle, expected[i].jobTitle);
        ASSERT_EQ(call.sheets.size(), expected[i].sheets);
        for (const documents::PageSheet& sheet : call.sheets) {
            EXPECT_EQ(sheet.printer.name, expected[i].printer);
            EXPECT_TRUE(sheet.content);
        }
    }
}

} // namespace
} // namespace kvx::server
