#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "documents/Sheets.h"

#include "base/NumberText.h"
#include "remote/CommandHandler.h"
#include "remote/JobRunner.h"
#include "remote/RemoteServer.h"
#include "render/PrintQueue.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"
#include "shell/InstallLayout.h"
#include "shell/SettingsRecord.h"
#include "shell/TraceLog.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <ostream>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace kvx::cli {

namespace {

constexpr const char* kServeUsage =
    "usage: kvxreader serve [--port N] [--settings FILE] [--install-root DIR] [--loopback-only]\n"
    "                       [--max-connections N] [--decimal-separator C]\n";

constexpr const char* kServeHelp =
    "Runs the remote command server without a display until it is stopped\n"
    "(SIGINT or SIGTERM). Clients send \"CFG\", \"KVX\", \"PDF\", \"OPN\" and \"PRN\" requests\n"
    "framed with STX and ETX; see the README.\n"
    "  --port N             TCP port (default: ServerPort of the settings; 0 takes a free port)\n"
    "  --settings FILE      settings record to use (default: System/impostazioni.set of the install)\n"
    "  --install-root DIR   install whose Configurazioni folder \"CFG\" lists (default: the\n"
    "                       program's install)\n"
    "  --loopback-only      accept connections on 127.0.0.1 only (default: every local address)\n"
    "  --max-connections N  connections served at once, more are closed (default 32)\n"
    "The first line printed is \"serving on port N\".\n";

bool hasProjectExtension(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".CPF";
}

// The remote jobs of the headless program: documents are built and drawn
// as the build and render commands do, on the thread that runs the jobs
// (the main thread, where the drawing system lives).
class ServeHost : public remote::RemoteHost {
public:
    ServeHost(std::string installRoot, shell::SettingsRecord settings, std::ostream& err)
        : m_installRoot(std::move(installRoot)), m_settings(std::move(settings)), m_err(err) {}

    std::string projectsFolder() override {
        return m_installRoot + std::string(shell::kConfigurationsFolderName) + "/";
    }

    std::vector<std::string> listProjects() override {
        std::vector<std::string> names;
        DIR* folder = ::opendir(projectsFolder().c_str());
        if (folder == nullptr)
            return names;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (hasProjectExtension(name))
                names.push_back(name);
        }
        ::closedir(folder);
        return names;
    }

    bool fileExists(const std::string& path) override {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }

    std::string remotePrinter() override { return m_settings.RemotePrinter; }
    std::string remoteOutputFile() override { return m_settings.RemoteOutputFile; }
    bool isDirectPdfPrinter(const std::string& name) override {
        return name.empty() || name == pageframework::kBuiltInPdfPrinterName;
    }

    base::Result<void> buildDocument(const std::string& testPath, const std::string& projectPath,
                                     const std::string& documentPath) override {
        base::Result<std::unique_ptr<documents::DocumentModel>> document = build(testPath, projectPath);
        if (!document)
            return document.error();
        if (!documents::WriteDocument(**document, documentPath))
            return base::Error{"cannot write " + documentPath, 0};
        return {};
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
        base::Result<std::unique_ptr<documents::DocumentModel>> document = build(testPath, projectPath);
        if (!document)
            return document.error();
        const std::string title = documents::PrintJobTitle((*document)->DocTestSet.TestFiles,
                                                           documents::PrintKind::Document,
                                                           std::chrono::system_clock::now());
        const std::string pdf = temporaryPdfPath();
        base::Result<void> drawn = drawSheets(**document, printer, pdf);
        if (!drawn)
            return drawn;
        base::Result<void> sent = render::sendPdfToPrintQueue(pdf, printer, title);
        std::error_code error;
        std::filesystem::remove(pdf, error);
        return sent;
    }

    void trace(std::string_view tag, std::string_view value) override {
        shell::TraceLog(tag, value);
        std::lock_guard lock(m_errMutex);
        m_err << "serve: " << tag << value << std::endl;
    }

private:
    // The document of one test through a project, as a new document window
    // fills itself. A test that does not load is an error.
    base::Result<std::unique_ptr<documents::DocumentModel>> build(const std::string& testPath,
                                                                   const std::string& projectPath) {
        documents::BuildSettings settings;
        settings.loading.LoadingType = m_settings.LoadingType;
        settings.loading.HeaderRow = m_settings.HeaderRow;
        const std::string defaultProject = m_installRoot + std::string(shell::kSystemFolderName) + "/defcfg.set";
        if (fileExists(defaultProject))
            settings.defaultProjectPath = defaultProject;
        auto document = std::make_unique<documents::DocumentModel>();
        const documents::BuildOutcome outcome = documents::BuildDocument(*document, projectPath, {testPath}, settings);
        if (outcome.testsLoaded == 0)
            return base::Error{"the test does not load", 0};
        if (!outcome.projectRead.ok())
            trace(shell::kTraceError, "project " + outcome.projectPath + " read in part: " +
                                          outcome.projectRead.error().message);
        return document;
    }

    base::Result<void> drawPdf(const std::string& testPath, const std::string& projectPath,
                               const std::string& printerName, const std::string& pdfPath) {
        base::Result<std::unique_ptr<documents::DocumentModel>> document = build(testPath, projectPath);
        if (!document)
            return document.error();
        return drawSheets(**document, printerName, pdfPath);
    }

    // Every sheet of every page, laid out for the printer, as one PDF file.
    base::Result<void> drawSheets(documents::DocumentModel& document, const std::string& printerName,
                                  const std::string& pdfPath) {
        const base::Result<pageframework::PrinterProfile> printer = render::findPrinter(printerName);
        if (!printer)
            return printer.error();
        const std::vector<documents::PageSheet> pageSheets =
            documents::RenderDocumentSheets(document.PageBox, *printer, render::sharedTextMetrics());
        if (pageSheets.empty())
            return base::Error{"the document has no page that prints", 0};
        std::vector<render::Sheet> sheets;
        sheets.reserve(pageSheets.size());
        for (const documents::PageSheet& sheet : pageSheets)
            sheets.push_back({sheet.content, sheet.printer});
        render::OutputOptions options;
        options.format = render::OutputFormat::Pdf;
        options.title = documents::PrintJobTitle(document.DocTestSet.TestFiles, documents::PrintKind::Document,
                                                 std::chrono::system_clock::now());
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

    const std::string m_installRoot;
    const shell::SettingsRecord m_settings;
    std::ostream& m_err;
    std::mutex m_errMutex;
    unsigned m_printCount = 0;
};

} // namespace

int runServe(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    Arguments args = arguments;
    if (!takeDecimalSeparatorOption(args, err)) {
        err << kServeUsage;
        return 2;
    }
    std::optional<std::int32_t> port;
    std::string settingsPath;
    std::string installRoot;
    remote::ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        const std::string option = args[i];
        if (option == "--help" || option == "-h") {
            out << kServeUsage << "\n" << kServeHelp;
            return 0;
        }
        if (takeValue(args, i, "--port", value, missing)) {
            std::int32_t number = 0;
            if (!missing && (!base::parseInteger(value, number) || number < 0 || number > 65535)) {
                err << "--port takes a port from 0 to 65535, not \"" << value << "\"\n" << kServeUsage;
                return 2;
            }
            port = number;
        } else if (takeValue(args, i, "--settings", value, missing)) {
            settingsPath = value;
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

    if (installRoot.empty()) {
        installRoot = shell::locateInstallRoot(shell::ProgramPath()).root;
    } else if (installRoot.back() != '/') {
        installRoot += '/';
    }
    shell::SettingsRecord settings = shell::SettingsRecord::startUpDefaults();
    if (settingsPath.empty()) {
        settingsPath = installRoot + std::string(shell::kSystemFolderName) + "/impostazioni.set";
        std::error_code error;
        if (!std::filesystem::is_regular_file(settingsPath, error))
            settingsPath.clear();
    } else {
        std::error_code error;
        if (!std::filesystem::is_regular_file(settingsPath, error)) {
            err << "serve: settings file " << settingsPath << " not found\n";
            return 1;
        }
    }
    if (!settingsPath.empty()) {
        shell::LoadSettings(settingsPath, settings);
    } else {
        // Without a settings record, tests load as build and render load
        // them: the test file names its own header row.
        settings.LoadingType = 1;
    }
    if (!port) {
        const std::int64_t stored = settings.ServerPort < 0 ? -static_cast<std::int64_t>(settings.ServerPort)
                                                            : settings.ServerPort;
        if (stored < 1 || stored > 65535) {
            err << "serve: no port: the settings hold ServerPort " << settings.ServerPort << "; give --port N\n";
            return 2;
        }
        port = static_cast<std::int32_t>(stored);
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

    ServeHost host(installRoot, settings, err);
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
