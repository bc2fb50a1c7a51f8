/*
 * Runs remote jobs through the application: each one builds a document from one test and one
 * project, then saves it, prints it, or returns a PDF writing that runs later. Test files are kept
 * per file identity in m_kept, a least-recently-used deque under m_keptMutex. readAhead makes an
 * entry, and document builds copy the test from it through loadKept. Layout selects the job's
 * printer and then restores the earlier one.
 */
#include "server/RemoteJobsHost.h"

#include "base/OutputFile.h"
#include "documents/Sheets.h"
#include "shell/FileHelpers.h"
#include "shell/InstallLayout.h"
#include "shell/TraceLog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>
#include <sys/stat.h>

namespace kvx::server {

// Settings are copied here, so later reads of the folder, printer names, output file and loading
// settings never reach the application. The folder gets a trailing "/" because listProjects
// appends its mask directly.
RemoteJobsHost::RemoteJobsHost(application::Application& app, application::SheetOutput& output,
                               const pageframework::TextMetrics& metrics, std::ostream& err, std::string errPrefix)
    : m_app(app), m_output(output), m_metrics(metrics), m_projectsFolder(app.projectsFolder() + "/"), m_remotePrinter(app.settings().RemotePrinter),
      m_remoteOutputFile(app.settings().RemoteOutputFile), m_err(err), m_errPrefix(std::move(errPrefix)),
      m_loadingSettings(app.loadingSettings()) {
}

void RemoteJobsHost::KeptTest::read(const testdata::LoadingSettings& settings) {
    // std::call_once runs the load only for the first caller; a caller that arrives while it runs
    // waits for it to end, so no job sees a half-read test.
    std::call_once(once, [&] { load = testdata::LoadTestFile(tests, path, settings); });
}

std::optional<RemoteJobsHost::FileIdentity> RemoteJobsHost::identityOf(const std::string& path) {
    // Gives no value when stat fails or the path is not a regular file, such as a directory.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds folded into one count: 5 s and 250 ns give 5000000250.
    const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

std::shared_ptr<RemoteJobsHost::KeptTest> RemoteJobsHost::keptTest(const std::string& path, bool* made) {
    *made = false;
    const std::optional<FileIdentity> identity = identityOf(path);
    std::lock_guard lock(m_keptMutex);
    // What was read of this path before the file changed goes at once.
    std::erase_if(m_kept, [&](const std::shared_ptr<KeptTest>& kept) {
        // Drops an entry that has this path when the file is now gone or its identity differs, for
        // example a file rewritten from 100 to 120 bytes. Entries for the old file under other
        // names stay until they are evicted.
        return kept->path == path && (!identity || !(kept->identity == *identity));
    });
    // A path without an identity is not kept; loadKept then reads the file itself.
    if (!identity)
        return nullptr;
    // The same file under any name (a link) is the same test.
    const auto found = std::find_if(m_kept.begin(), m_kept.end(),
                                    [&](const std::shared_ptr<KeptTest>& kept) { return kept->identity == *identity; });
    // A hit moves to the back of the deque, the most recently used end; the entry keeps the path
    // it was first made under.
    if (found != m_kept.end()) {
        std::shared_ptr<KeptTest> test = std::move(*found);
        m_kept.erase(found);
        m_kept.push_back(test);
        return test;
    }
    // Files over 16 MiB are neither kept nor made, so readAhead returns nothing for them.
    if (identity->size > kMaxKeptFileBytes)
        return nullptr;
    auto test = std::make_shared<KeptTest>();
    test->path = path;
    test->identity = *identity;
    m_kept.push_back(test);
    std::uintmax_t bytes = 0;
    for (const auto& kept : m_kept)
        bytes += kept->identity.size;
    // Evicts from the front. Example: four kept files of 15 MiB plus a new 10 MiB file make 70
    // MiB, over 64, so the oldest goes and 55 MiB stay. The new entry is at the back and at most
    // 16 MiB, so this loop never evicts it.
    while (m_kept.size() > kMaxKeptTests || bytes > kMaxKeptBytes) {
        bytes -= m_kept.front()->identity.size;
        m_kept.pop_front();
    }
    *made = true;
    return test;
}

void RemoteJobsHost::forget(const std::shared_ptr<KeptTest>& test) {
    std::lock_guard lock(m_keptMutex);
    // Removes by pointer, not by path; callers that still hold the entry keep using it.
    m_kept.erase(std::remove(m_kept.begin(), m_kept.end(), test), m_kept.end());
}

std::function<void()> RemoteJobsHost::readAhead(const std::string& testPath) {
    bool made = false;
    const std::shared_ptr<KeptTest> test = keptTest(testPath, &made);
    // Only the call that made the entry reads ahead; a file that is already kept, too large or
    // missing gives an empty function.
    if (!made)
        return {};
    std::weak_ptr<KeptTest> weak = test;
    // The closure holds a weak pointer and its own copy of the settings, not the host. If the
    // entry was evicted or forgotten and no job holds it, nothing is read.
    return [weak, settings = m_loadingSettings] {
        if (const std::shared_ptr<KeptTest> kept = weak.lock())
            kept->read(settings);
    };
}

testdata::TestFileLoad RemoteJobsHost::loadKept(testdata::TDatabuffer& set, const std::string& path) {
    bool made = false;
    const std::shared_ptr<KeptTest> kept = keptTest(path, &made);
    // No entry (the file is missing, not regular or over the size limit), so the file is loaded
    // directly.
    if (!kept)
        return testdata::LoadTestFile(set, path, m_loadingSettings);
    kept->read(m_loadingSettings);
    if (!kept->load.loaded || kept->tests.TestCount() != 1) {
        // Read under another name that is gone, or not loadable: the job
        // reads its own path, and the next job reads the file again.
        forget(kept);
        return testdata::LoadTestFile(set, path, m_loadingSettings);
    }
    // Copies the single kept test into a new test at position 0 of the job's set; the kept set is
    // only read.
    const testdata::TdataProva& source = kept->tests.Test(0);
    testdata::TdataProva& copy = set.AddTest(0);
    copy.ChannelNames = source.ChannelNames;
    copy.ChannelUnits = source.ChannelUnits;
    copy.HeaderItems = source.HeaderItems;
    copy.FileName = path.substr(0, 255);  // the name this job gave, as the loader keeps it
    copy.RowIndex = source.RowIndex;
    copy.SortChannel = source.SortChannel;
    source.CopyChannelsTo(copy);
    // Every job that copies from this entry gets the outcome of the first read.
    return kept->load;
}

std::string RemoteJobsHost::projectsFolder() {
    return m_projectsFolder;
}

std::vector<std::string> RemoteJobsHost::listProjects() {
    std::vector<std::string> names;
    // Lists the .CPF files directly in the projects folder.
    shell::ListFilesByMask(names, m_projectsFolder + "*.CPF");
    return names;
}

bool RemoteJobsHost::fileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::string RemoteJobsHost::remotePrinter() {
    return m_remotePrinter;
}
std::string RemoteJobsHost::remoteOutputFile() {
    return m_remoteOutputFile;
}
bool RemoteJobsHost::isDirectPdfPrinter(const std::string& name) {
    return name.empty() || name == pageframework::kBuiltInPdfPrinterName;
}

base::Result<void> RemoteJobsHost::buildDocument(const std::string& testPath, const std::string& projectPath,
                                                 const std::string& documentPath) {
    base::Result<std::unique_ptr<application::Document>> document = build(testPath, projectPath);
    if (!document)
        return document.error();
    return m_app.saveDocument(**document, documentPath, {testPath, projectPath});
}

base::Result<void> RemoteJobsHost::writePdf(const std::string& testPath, const std::string& projectPath,
                                            const std::string& pdfPath) {
    base::Result<PdfWriting> writing = preparePdf(testPath, projectPath, pdfPath);
    if (!writing)
        return writing.error();
    return (*writing)();
}

base::Result<void> RemoteJobsHost::printToQueue(const std::string& testPath, const std::string& projectPath,
                                                const std::string& printerName, const std::string& jobTitle) {
    base::Result<LaidOut> laidOut = layOut(testPath, projectPath, printerName);
    if (!laidOut)
        return laidOut.error();
    // Prints one copy; the job title comes from the request and the document title from the
    // layout.
    return m_output.printSheets(laidOut->sheets, printerName, jobTitle, laidOut->title, 1);
}

base::Result<void> RemoteJobsHost::openTest(const std::string& testPath) {
    // Opening a document window needs the desktop program.
    trace(shell::kTraceError, "OPN " + testPath + ": no display; the test is not opened");
    return {};
}

base::Result<void> RemoteJobsHost::printTest(const std::string& testPath, const std::string& projectPath) {
    // Without a display no project can be chosen, so a request without
    // an existing project prints nothing.
    if (!fileExists(testPath))
        return base::Error{"the test does not exist", 0};
    if (projectPath.empty() || !fileExists(projectPath))
        return base::Error{"no project given; choosing one needs the desktop program", 0};
    const std::string printer = m_output.defaultPrinterName();
    // The built-in PDF printer has no queue, so the job stops before building anything.
    if (printer == pageframework::kBuiltInPdfPrinterName)
        return base::Error{"no print queue to print on", 0};
    base::Result<LaidOut> laidOut = layOut(testPath, projectPath, printer);
    if (!laidOut)
        return laidOut.error();
    // The laid-out title serves as both the job title and the document title.
    return m_output.printSheets(laidOut->sheets, printer, laidOut->title, laidOut->title, 1);
}

void RemoteJobsHost::trace(std::string_view tag, std::string_view value) {
    // The trace log takes entries from any thread (Application::trace
    // writes the same entry, on the application's thread only).
    shell::TraceLog(tag, value);
    std::lock_guard lock(m_errMutex);
    // Under m_errMutex, so lines from concurrent callers do not interleave; std::endl flushes each
    // line.
    m_err << m_errPrefix << tag << value << std::endl;
}

base::Result<std::optional<remote::ClientAllowList>> RemoteJobsHost::allowedClients() {
    const std::string path = shell::RemoteClientsFilePath();
    std::vector<std::string> problems;
    base::Result<std::optional<remote::ClientAllowList>> list = remote::ClientAllowList::load(path, problems);
    // Each problem is traced with the file path. A list that loads but names no ranges is traced
    // as refusing everyone, and the result is returned unchanged.
    for (const std::string& problem : problems)
        trace(shell::kTraceError, path + " " + problem);
    if (list && *list && (*list)->ranges().empty())
        trace(shell::kTraceError, path + " names no client; every connection is refused");
    return list;
}

// The document of one test through a project, as a new document window
// fills itself. A test that does not load is an error.
base::Result<std::unique_ptr<application::Document>> RemoteJobsHost::build(const std::string& testPath,
                                                                           const std::string& projectPath) {
    application::BuildResult built = m_app.buildDocument(
        {testPath}, projectPath, [this](testdata::TDatabuffer& set, const std::string& path) { return loadKept(set, path); });
    // Any test not loaded fails the build, while a project read only in part is traced and its
    // document is still used.
    if (!built.document || !built.outcome.testsNotLoaded.empty())
        return base::Error{"the test does not load", 0};
    if (!built.outcome.projectRead.ok())
        trace(shell::kTraceError,
              "project " + built.outcome.projectPath + " read in part: " + built.outcome.projectRead.error().message);
    return std::move(built.document);
}

// Laid out for the built-in "PDF" printer here; the writing returned needs
// neither the application nor its thread.
base::Result<remote::RemoteHost::PdfWriting> RemoteJobsHost::preparePdf(const std::string& testPath,
                                                                        const std::string& projectPath,
                                                                        const std::string& pdfPath) {
    base::Result<LaidOut> laidOut = layOut(testPath, projectPath, pageframework::kBuiltInPdfPrinterName);
    if (!laidOut)
        return laidOut.error();
    application::OutputOptions options;
    options.format = application::OutputFormat::Pdf;
    options.title = std::move(laidOut->title);
    // The closure refers to the output and owns the sheets, options and path, so it depends on
    // nothing from this call's frame; the list of written files is dropped.
    return PdfWriting([&output = m_output, sheets = std::move(laidOut->sheets), options = std::move(options),
                       pdfPath]() -> base::Result<void> {
        const base::Result<std::vector<std::string>> written = output.writeSheets(sheets, pdfPath, options);
        if (!written)
            return written.error();
        return {};
    });
}

// The printer is selected for the layout and the one before it selected
// again afterwards, so the sheets depend on no selection.
base::Result<RemoteJobsHost::LaidOut> RemoteJobsHost::layOut(const std::string& testPath,
                                                             const std::string& projectPath,
                                                             const std::string& printerName) {
    const base::Result<pageframework::PrinterProfile> printer = m_output.findPrinter(printerName);
    if (!printer)
        return printer.error();
    const pageframework::PrinterProfile remembered = m_app.printer();
    // The earlier printer is restored whether layOutSelected succeeds or fails, because no return
    // comes in between.
    m_app.selectPrinter(*printer);
    base::Result<LaidOut> laidOut = layOutSelected(testPath, projectPath);
    m_app.selectPrinter(remembered);
    return laidOut;
}

// Every sheet of every page, on the selected printer.
base::Result<RemoteJobsHost::LaidOut> RemoteJobsHost::layOutSelected(const std::string& testPath,
                                                                     const std::string& projectPath) {
    base::Result<std::unique_ptr<application::Document>> document = build(testPath, projectPath);
    if (!document)
        return document.error();
    LaidOut laidOut;
    laidOut.sheets = m_app.renderSheets(**document, m_metrics);
    // A document that renders no sheet is an error, not an empty job.
    if (laidOut.sheets.empty())
        return base::Error{"the document has no page that prints", 0};
    // The title is made from the document's test files and the current time.
    laidOut.title = documents::PrintJobTitle((*document)->model().DocTestSet.TestFiles,
                                             documents::PrintKind::Document, std::chrono::system_clock::now());
    return laidOut;
}

} // namespace kvx::server
