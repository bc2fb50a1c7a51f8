#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "application/Application.h"
#include "documents/Sheets.h"

#include "base/NumberText.h"
#include "remote/CommandHandler.h"
#include "remote/JobRunner.h"
#include "remote/RemoteServer.h"
#include "render/PrintQueue.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"
#include "shell/FileHelpers.h"
#include "shell/TraceLog.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace kvx::cli {

namespace {

constexpr const char* kServeUsage =
    "usage: kvxreader serve [--port N] [--install-root DIR] [--loopback-only] [--max-connections N]\n"
    "                       [--settings FILE] [--header-row N] [--decimal-separator C]\n";

constexpr const char* kServeHelp =
    "Runs the remote command server without a display until it is stopped\n"
    "(SIGINT or SIGTERM). Clients send \"CFG\", \"KVX\", \"PDF\", \"OPN\" and \"PRN\" requests\n"
    "framed with STX and ETX; see the README.\n"
    "  --port N             TCP port (default: ServerPort of the settings; 0 takes a free port)\n"
    "  --install-root DIR   install whose Configurazioni folder \"CFG\" lists (default: the\n"
    "                       program's install)\n"
    "  --loopback-only      accept connections on 127.0.0.1 only (default: every local address)\n"
    "  --max-connections N  connections served at once, more are closed (default 32)\n"
    "The first line printed is \"serving on port N\".\n"
    "\n";

// The remote jobs of the headless program, run by the application layer on
// the thread that runs the jobs (the main thread, which owns the
// application and the drawing system). The connection threads use only what
// was copied at start-up and the file system.
class ServeHost : public remote::RemoteHost {
public:
    ServeHost(application::Application& app, std::ostream& err)
        : m_app(app),
          m_projectsFolder(app.projectsFolder() + "/"),
          m_remotePrinter(app.settings().RemotePrinter),
          m_remoteOutputFile(app.settings().RemoteOutputFile),
          m_err(err) {}

    std::string projectsFolder() override { return m_projectsFolder; }

    std::vector<std::string> listProjects() override {
        std::vector<std::string> names;
        shell::ListFilesByMask(names, m_projectsFolder + "*.CPF");
        return names;
    }

    bool fileExists(const std::string& path) override {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }

    std::string remotePrinter() override { return m_remotePrinter; }
    std::string remoteOutputFile() override { return m_remoteOutputFile; }
    bool isDirectPdfPrinter(const std::string& name) override {
        return name.empty() || name == pageframework::kBuiltInPdfPrinterName;
    }

    base::Result<void> buildDocument(const std::string& testPath, const std::string& projectPath,
                                     const std::string& documentPath) override {
        base::Result<std::unique_ptr<application::Document>> document = build(testPath, projectPath);
        if (!document)
            return document.error();
        return m_app.saveDocument(**document, documentPath, {testPath, projectPath});
    }

    base::Result<void> writePdf(const std::string& testPath, const std::string& projectPath,
                                const std::string& pdfPath) override {
        return drawPdf(testPath, projectPath, pageframework::kBuiltInPdfPrinterName, pdfPath);
    }

    base::Result<void> printToQueue(const std::string& testPath, const std::string& projectPath,
                                    const std::string& printerName, const std::string& jobTitle) override {
        const std::string pdf = temporaryPdfPath();
        base::Result<void> drawn = drawPdf(testPath, projectPath, printerName, pdf);
        if (!drawn)
            return drawn;
        base::Result<void> sent = render::sendPdfToPrintQueue(pdf, printerName, jobTitle);
        std::error_code error;
        std::filesystem::remove(pdf, error);
        return sent;
    }

    base::Result<void> openTest(const std::string& testPath) override {
        // Opening a document window needs the desktop program.
        trace(shell::kTraceError, "OPN " + testPath + ": no display; the test is not opened");
        return {};
    }

    base::Result<void> printTest(const std::string& testPath, const std::string& projectPath) override {
        // Without a display no project can be chosen, so a request without
        // an existing project prints nothing.
        if (!fileExists(testPath))
            return base::Error{"the test does not exist", 0};
        if (projectPath.empty() || !fileExists(projectPath))
            return base::Error{"no project given; choosing one needs the desktop program", 0};
        const std::string printer = render::defaultPrinterName();
        if (printer == pageframework::kBuiltInPdfPrinterName)
            return base::Error{"no print queue to print on", 0};
        const std::string pdf = temporaryPdfPath();
        base::Result<void> drawn = drawPdf(testPath, projectPath, printer, pdf);
        if (!drawn)
            return drawn;
        base::Result<void> sent = render::sendPdfToPrintQueue(pdf, printer, m_lastTitle);
        std::error_code error;
        std::filesystem::remove(pdf, error);
        return sent;
    }

    void trace(std::string_view tag, std::string_view value) override {
        // The trace log takes entries from any thread (Application::trace
        // writes the same entry, on the application's thread only).
        shell::TraceLog(tag, value);
        std::lock_guard lock(m_errMutex);
        m_err << "serve: " << tag << value << std::endl;
    }

private:
    // The document of one test through a project, as a new document window
    // fills itself. A test that does not load is an error.
    base::Result<std::unique_ptr<application::Document>> build(const std::string& testPath,
                                                                const std::string& projectPath) {
        application::BuildResult built = m_app.buildDocument({testPath}, projectPath);
        if (!built.document || !built.outcome.testsNotLoaded.empty())
            return base::Error{"the test does not load", 0};
        if (!built.outcome.projectRead.ok())
            trace(shell::kTraceError, "project " + built.outcome.projectPath + " read in part: " +
                                          built.outcome.projectRead.error().message);
        return std::move(built.document);
    }

    // Every sheet of every page, laid out for the printer, as one PDF file.
    // The printer is selected for the job and the one before it selected
    // again afterwards.
    base::Result<void> drawPdf(const std::string& testPath, const std::string& projectPath,
                               const std::string& printerName, const std::string& pdfPath) {
        const base::Result<pageframework::PrinterProfile> printer = render::findPrinter(printerName);
        if (!printer)
            return printer.error();
        const pageframework::PrinterProfile remembered = m_app.printer();
        m_app.selectPrinter(*printer);
        base::Result<void> drawn = drawSelected(testPath, projectPath, pdfPath);
        m_app.selectPrinter(remembered);
        return drawn;
    }

    base::Result<void> drawSelected(const std::string& testPath, const std::string& projectPath,
                                    const std::string& pdfPath) {
        base::Result<std::unique_ptr<application::Document>> document = build(testPath, projectPath);
        if (!document)
            return document.error();
        const std::vector<documents::PageSheet> pageSheets =
            m_app.renderSheets(**document, render::sharedTextMetrics());
        if (pageSheets.empty())
            return base::Error{"the document has no page that prints", 0};
        std::vector<render::Sheet> sheets;
        sheets.reserve(pageSheets.size());
        for (const documents::PageSheet& sheet : pageSheets)
            sheets.push_back({sheet.content, sheet.printer});
        render::OutputOptions options;
        options.format = render::OutputFormat::Pdf;
        options.title = documents::PrintJobTitle((*document)->model().DocTestSet.TestFiles,
                                                 documents::PrintKind::Document, std::chrono::system_clock::now());
        m_lastTitle = options.title;
        const base::Result<std::vector<std::string>> written = render::writeSheets(sheets, pdfPath, options);
        if (!written)
            return written.error();
        return {};
    }

    std::string temporaryPdfPath() {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        return (folder / ("kvxreader-print-" + std::to_string(::getpid()) + "-" + std::to_string(++m_printCount) +
                          ".pdf"))
            .string();
    }

    application::Application& m_app;
    const std::string m_projectsFolder;
    const std::string m_remotePrinter;
    const std::string m_remoteOutputFile;
    std::ostream& m_err;
    std::mutex m_errMutex;
    std::string m_lastTitle;
    unsigned m_printCount = 0;
};

} // namespace

int runServe(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kServeUsage << "\n" << kServeHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kServeUsage;
        return 2;
    }
    std::optional<std::int32_t> port;
    std::string installRoot;
    remote::ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        const std::string option = args[i];
        if (takeValue(args, i, "--port", value, missing)) {
            std::int32_t number = 0;
            if (!missing && (!base::parseInteger(value, number) || number < 0 || number > 65535)) {
                err << "--port takes a port from 0 to 65535, not \"" << value << "\"\n" << kServeUsage;
                return 2;
            }
            port = number;
        } else if (takeValue(args, i, "--install-root", value, missing)) {
            installRoot = value;
        } else if (takeValue(args, i, "--max-connections", value, missing)) {
            std::int32_t number = 0;
            if (!missing && (!base::parseInteger(value, number) || number < 1 || number > 10000)) {
                err << "--max-connections takes a count from 1 to 10000, not \"" << value << "\"\n" << kServeUsage;
                return 2;
            }
            options.maxConnections = number;
        } else if (option == "--loopback-only") {
            options.loopbackOnly = true;
        } else {
            err << "unknown argument \"" << option << "\"\n" << kServeUsage;
            return 2;
        }
        if (missing) {
            err << option << " needs a value\n" << kServeUsage;
            return 2;
        }
    }
    std::error_code error;
    if (!common.settingsPath.empty() && !std::filesystem::is_regular_file(common.settingsPath, error)) {
        err << "serve: settings file " << common.settingsPath << " not found\n";
        return 1;
    }
    if (!installRoot.empty() && !std::filesystem::is_directory(installRoot, error)) {
        err << "serve: install folder " << installRoot << " not found\n";
        return 1;
    }

    // Another install is named by a program path inside its "bin" folder.
    application::StartOptions start;
    start.settingsPath = common.settingsPath;
    if (!installRoot.empty())
        start.programPath = (std::filesystem::path(installRoot) / "bin" / "kvxreader").string();
    application::Application app(start);
    for (const std::string& notice : app.notices())
        err << "kvxreader: " << notice << "\n";
    if (common.loading)
        app.overrideLoading(*common.loading);
    if (common.decimalSeparator)
        app.setDecimalSeparator(*common.decimalSeparator);

    if (!port) {
        const std::int32_t stored = app.settings().ServerPort;
        const std::int64_t absolute = stored < 0 ? -static_cast<std::int64_t>(stored) : stored;
        if (absolute < 1 || absolute > 65535) {
            err << "serve: no port: the settings hold ServerPort " << stored << "; give --port N\n";
            return 2;
        }
        port = static_cast<std::int32_t>(absolute);
    }
    options.port = static_cast<std::uint16_t>(*port);

    if (!render::ensureGuiApplication()) {
        err << "serve: the drawing system cannot start\n";
        return 1;
    }
    // SIGINT and SIGTERM stop the server; every thread started below
    // inherits the blocked set and only the waiting thread takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ServeHost host(app, err);
    remote::CommandHandler handler(host);
    remote::JobRunner jobs(host);
    remote::RemoteServer server(handler, jobs, host, options);
    if (base::Result<void> started = server.start(); !started) {
        err << "serve: Server is not actived! (" << started.error().message << ")\n";
        return 1;
    }
    out << "serving on port " << server.port() << std::endl;
    std::thread signalWaiter([&jobs, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        jobs.stop();
    });
    jobs.run();
    server.stop();
    signalWaiter.join();
    out << "stopped" << std::endl;
    return 0;
}

} // namespace kvx::cli
