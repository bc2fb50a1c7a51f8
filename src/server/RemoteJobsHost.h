#pragma once

#include "application/Application.h"
#include "remote/ClientAllowList.h"
#include "remote/RemoteHost.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::server {

// The remote jobs of a program, run by the application layer on the thread
// that runs the jobs (the thread that owns the application and the drawing
// system). The connection threads use only what was copied at construction
// and the file system. "OPN" and "PRN" are answered as far as a program
// without a display can; the desktop program answers them with its windows.
class RemoteJobsHost : public remote::RemoteHost {
public:
    // Trace entries are also written to err, each after errPrefix.
    RemoteJobsHost(application::Application& app, std::ostream& err, std::string errPrefix = "serve: ");

    std::string projectsFolder() override;
    std::vector<std::string> listProjects() override;
    bool fileExists(const std::string& path) override;
    std::string remotePrinter() override;
    std::string remoteOutputFile() override;
    bool isDirectPdfPrinter(const std::string& name) override;
    // Reads the test file ahead of its job and keeps what was read for
    // later jobs of the same unchanged file (a "KVX" and then a "PDF" of one
    // test read it once): files of up to kMaxKeptFileBytes, at most
    // kMaxKeptTests of them and kMaxKeptBytes in all, the least recently
    // used going first. A file counts as unchanged while its place (device
    // and inode), size, modification and change times stay the same; under
    // another name (a link) it is the same test, named as the job names it. Tests
    // are read with the loading settings the host was made with (a program
    // whose settings change while it serves reads nothing ahead: the
    // desktop program's server does not ask).
    std::function<void()> readAhead(const std::string& testPath) override;
    static constexpr std::size_t kMaxKeptTests = 8;
    static constexpr std::uintmax_t kMaxKeptFileBytes = std::uintmax_t{16} << 20;
    static constexpr std::uintmax_t kMaxKeptBytes = std::uintmax_t{64} << 20;
    base::Result<void> buildDocument(const std::string& testPath, const std::string& projectPath,
                                     const std::string& documentPath) override;
    base::Result<void> writePdf(const std::string& testPath, const std::string& projectPath,
                                const std::string& pdfPath) override;
    // The document is built and laid out here; the writing returned holds the
    // sheets (display lists no one changes any more) and the title, and
    // draws them with the thread-safe text metrics only.
    base::Result<PdfWriting> preparePdf(const std::string& testPath, const std::string& projectPath,
                                        const std::string& pdfPath) override;
    base::Result<void> printToQueue(const std::string& testPath, const std::string& projectPath,
                                    const std::string& printerName, const std::string& jobTitle) override;
    base::Result<void> openTest(const std::string& testPath) override;
    base::Result<void> printTest(const std::string& testPath, const std::string& projectPath) override;
    void trace(std::string_view tag, std::string_view value) override;

    // The clients the server answers, from the install's
    // System/remote-clients.txt: nothing when there is no such file (every
    // client). Lines that are not entries are traced with their line number
    // and left out; a file that cannot be read or is too long is an error,
    // and the server does not start.
    base::Result<std::optional<remote::ClientAllowList>> allowedClients();

private:
    // What tells a file apart from the same file changed.
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    // One test file read for the jobs: read once, by the writer that reads
    // it ahead or by the first job that needs it, whichever comes first.
    struct KeptTest {
        std::string path;
        FileIdentity identity;
        std::once_flag once;
        testdata::TDatabuffer tests;
        testdata::TestFileLoad load;
        void read(const testdata::LoadingSettings& settings);
    };
    static std::optional<FileIdentity> identityOf(const std::string& path);
    // The kept test of the file as it is now, made (not yet read) when there
    // is none and the file may be kept; the most recently used.
    std::shared_ptr<KeptTest> keptTest(const std::string& path, bool* made);
    void forget(const std::shared_ptr<KeptTest>& test);
    // Loads the test into the set: a copy of the kept one.
    testdata::TestFileLoad loadKept(testdata::TDatabuffer& set, const std::string& path);

    base::Result<std::unique_ptr<application::Document>> build(const std::string& testPath,
                                                               const std::string& projectPath);
    base::Result<void> drawPdf(const std::string& testPath, const std::string& projectPath,
                               const std::string& printerName, const std::string& pdfPath);
    base::Result<PdfWriting> layOutPdf(const std::string& testPath, const std::string& projectPath,
                                       const std::string& printerName, const std::string& pdfPath);
    base::Result<PdfWriting> layOutSelected(const std::string& testPath, const std::string& projectPath,
                                            const std::string& pdfPath);
    base::Result<std::string> temporaryPdfPath();

    application::Application& m_app;
    const std::string m_projectsFolder;
    const std::string m_remotePrinter;
    const std::string m_remoteOutputFile;
    std::ostream& m_err;
    const std::string m_errPrefix;
    std::mutex m_errMutex;
    const testdata::LoadingSettings m_loadingSettings;
    std::mutex m_keptMutex;
    std::deque<std::shared_ptr<KeptTest>> m_kept;  // least recently used first
    std::string m_lastTitle;
};

} // namespace kvx::server
