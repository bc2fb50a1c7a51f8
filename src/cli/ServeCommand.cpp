/*
 * Runs the remote command server without a display: the "serve" option table and runServe.
 * runServe reads the options, starts an Application for the chosen settings and install, and
 * settles the port. It then starts the sheet output and a RemoteService and serves until SIGINT or
 * SIGTERM. The stop signals are blocked before the service exists, so a waiter thread takes them
 * with sigwait and stops the job runner. jobs.run() holds the calling thread until that happens,
 * after which the server is stopped and the waiter joined.
 */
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

// --port, --max-connections and --pdf-writers are range-checked in runServe with readInteger;
// --loopback-only is read with has.
constexpr OptionSpec kServeOptions[] = {
    {.name = "--port",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "TCP port (default: ServerPort of the settings; 0 takes a free port)"},
    {.name = "--install-root",
     .valueName = "DIR",
     .kind = OptionKind::Value,
     .help = "install whose Configurazioni folder \"CFG\" lists (default: the\n"
             "program's install)"},
    {.name = "--loopback-only",
     .kind = OptionKind::Flag,
     .help = "accept connections on 127.0.0.1 only (default: every local address)"},
    {.name = "--max-connections",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "connections served at once, more are closed (default 32)"},
    {.name = "--pdf-writers",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "PDF files written at once while the next job is laid out\n"
             "(default: one per processor core, at most 16)"},
};

} // namespace

constinit const CommandSpec kServeCommand{
    .name = "serve",
    .options = kServeOptions,
    .shared = kCommonOptions,
    .summary = "Run the remote command server (CFG, KVX, PDF, OPN, PRN over TCP) without a\n"
               "display until stopped; see kvxreader serve --help.",
    .description = "Runs the remote command server without a display until it is stopped\n"
                   "(SIGINT or SIGTERM). Clients send \"CFG\", \"KVX\", \"PDF\", \"OPN\" and \"PRN\" requests\n"
                   "framed with STX and ETX; see the README.\n"
                   "Only the clients listed in the install's System/remote-clients.txt are served when\n"
                   "that file exists (one IPv4 or IPv6 address or address/prefix a line, # comments).\n"
                   "The first line printed is \"serving on port N\".\n",
};

// Returns 2 for a usage error or a port that cannot be settled, 1 when a path is missing or the
// drawing system or server cannot start, and 0 once a signal has stopped the server.
int runServe(const Arguments& args, std::ostream& out, std::ostream& err, application::SheetOutput& output) {
    OptionParser parser(kServeCommand, out, err);
    CommonOptions common;
    // Whether --port was given decides, not this 0, because "--port 0" itself asks for a free
    // port.
    std::int32_t portNumber = 0;
    remote::ServerOptions options;
    // When --pdf-writers is absent, writers stays 0, and that 0 is what RemoteService receives as
    // pdfWriters.
    std::int32_t writers = 0;
    // --max-connections is read straight into options, so without it the value ServerOptions
    // already holds stays.
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--port", 0, 65535, "a port", portNumber) ||
        !parser.readInteger("--max-connections", 1, 10000, "a count", options.maxConnections) ||
        !parser.readInteger("--pdf-writers", 1, static_cast<std::int32_t>(remote::JobRunner::kMaxPdfWriters),
                            "a count", writers))
        return parser.status();
    std::optional<std::int32_t> port;
    if (parser.has("--port"))
        port = portNumber;
    const std::string installRoot = parser.value("--install-root").value_or(std::string());
    options.loopbackOnly = parser.has("--loopback-only");
    const std::size_t pdfWriters = static_cast<std::size_t>(writers);

    std::error_code error;
    // Both paths are checked before the Application is built, so a wrong one returns 1 before
    // anything starts.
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

    // Without --port, the absolute value of the stored ServerPort is used: -8080 serves on 8080,
    // while 0 or anything past 65535 is refused with status 2. Widening to 64 bits keeps the
    // negation of the smallest int32 from overflowing.
    if (!port) {
        const std::int32_t stored = app.settings().ServerPort;
        const std::int64_t absolute = stored < 0 ? -static_cast<std::int64_t>(stored) : stored;
        if (absolute < 1 || absolute > 65535) {
            err << "serve: no port: the settings hold ServerPort " << stored << "; give --port N\n";
            return 2;
        }
        port = static_cast<std::int32_t>(absolute);
    }
    // The port is 0 to 65535 on both paths, so the narrowing keeps its value.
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
    // Had this thread not blocked the signals before the server and the waiter start their
    // threads, SIGINT would take its default action instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::RemoteService server(app, output, output.textMetrics(), err, "serve: ", pdfWriters);
    // The callback prints the number of address ranges in the allow list it is handed.
    const base::Result<void> started = server.start(options, [&err](const remote::ClientAllowList& allowed) {
        err << "serve: serving only the " << allowed.ranges().size() << " client address(es) of "
            << shell::RemoteClientsFilePath() << "\n";
    });
    if (!started) {
        err << "serve: Server is not actived! (" << started.error().message << ")\n";
        return 1;
    }
    remote::JobRunner& jobs = server.jobs();
    // std::endl flushes, so a reader of the output sees the port at once, including the one chosen
    // for "--port 0".
    out << "serving on port " << server.port() << std::endl;
    std::thread signalWaiter([&jobs, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        jobs.stop();
    });
    // run holds this thread until the waiter calls jobs.stop(); only then is the server stopped
    // and the waiter joined.
    jobs.run();
    server.stop();
    signalWaiter.join();
    out << "stopped" << std::endl;
    return 0;
}

} // namespace kvx::cli
