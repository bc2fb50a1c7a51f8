#pragma once

#include "application/Application.h"
#include "remote/ClientAllowList.h"
#include "remote/RemoteHost.h"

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
    base::Result<std::unique_ptr<application::Document>> build(const std::string& testPath,
                                                               const std::string& projectPath);
    base::Result<void> drawPdf(const std::string& testPath, const std::string& projectPath,
                               const std::string& printerName, const std::string& pdfPath);
    base::Result<PdfWriting> layOutPdf(const std::string& testPath, const std::string& projectPath,
                                       const std::string& printerName, const std::string& pdfPath);
    base::Result<PdfWriting> layOutSelected(const std::string& testPath, const std::string& projectPath,
                                            const std::string& pdfPath);
    std::string temporaryPdfPath();

    application::Application& m_app;
    const std::string m_projectsFolder;
    const std::string m_remotePrinter;
    const std::string m_remoteOutputFile;
    std::ostream& m_err;
    const std::string m_errPrefix;
    std::mutex m_errMutex;
    std::string m_lastTitle;
    unsigned m_printCount = 0;
};

} // namespace kvx::server
