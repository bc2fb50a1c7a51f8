#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "application/Application.h"
#include "application/SheetOutput.h"

#include "base/NumberText.h"
#include "remote/JobRunner.h"
#include "remote/RemoteServer.h"
#include "server/RemoteService.h"
#include "shell/InstallLayout.h"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace kvx::cli {

namespace {

constexpr const char* kServeUsage =
    "usage: kvxreader serve [--port N] [--install-root DIR] [--loopback-only] [--max-connections N]\n"
    "                       [--pdf-writers N] [--settings FILE] [--header-row N] [--decimal-separator C]\n";

constexpr const char* kServeHelp =
    "Runs the remote command server without a display until it is stopped\n"
    "(SIGINT or SIGTERM). Clients send \"CFG\", \"KVX\", \"PDF\", \"OPN\" and \"PRN\" requests\n"
    "framed with STX and ETX; see the README.\n"
    "  --port N             TCP port (default: ServerPort of the settings; 0 takes a free port)\n"
    "  --install-root DIR   install whose Configurazioni folder \"CFG\" lists (default: the\n"
    "                       program's install)\n"
    "  --loopback-only      accept connections on 127.0.0.1 only (default: every local address)\n"
    "  --max-connections N  connections served at once, more are closed (default 32)\n"
    "  --pdf-writers N      PDF files written at once while the next job is laid out\n"
    "                       (default: one per processor core, at most 16)\n"
    "Only the clients listed in the install's System/remote-clients.txt are served when\n"
    "that file exists (one IPv4 or IPv6 address or address/prefix a line, # comments).\n"
    "The first line printed is \"serving on port N\".\n"
    "\n";

} // namespace

int runServe(const Arguments& arguments, std::ostream& out, std::ostream& err, application::SheetOutput& output) {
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
    std::size_t pdfWriters = 0;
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
        } else if (takeValue(args, i, "--pdf-writers", value, missing)) {
            std::int32_t number = 0;
            if (!missing && (!base::parseInteger(value, number) || number < 1 ||
                             number > static_cast<std::int32_t>(remote::JobRunner::kMaxPdfWriters))) {
                err << "--pdf-writers takes a count from 1 to " << remote::JobRunner::kMaxPdfWriters << ", not \""
                    << value << "\"\n" << kServeUsage;
                return 2;
            }
            pdfWriters = static_cast<std::size_t>(number);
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

    if (!output.start()) {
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

    server::RemoteService server(app, output, output.textMetrics(), err, "serve: ", pdfWriters);
    const base::Result<void> started = server.start(options, [&err](const remote::ClientAllowList& allowed) {
        err << "serve: serving only the " << allowed.ranges().size() << " client address(es) of "
            << shell::RemoteClientsFilePath() << "\n";
    });
    if (!started) {
        err << "serve: Server is not actived! (" << started.error().message << ")\n";
        return 1;
    }
    remote::JobRunner& jobs = server.jobs();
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
