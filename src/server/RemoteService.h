#pragma once

#include "server/RemoteJobsHost.h"

#include "application/Application.h"
#include "application/SheetOutput.h"
#include "pageframework/TextMetrics.h"
#include "remote/ClientAllowList.h"
#include "remote/CommandHandler.h"
#include "remote/JobRunner.h"
#include "remote/RemoteHost.h"
#include "remote/RemoteServer.h"

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace kvx::server {

// The remote command server of a program, assembled in one place for the
// headless server and the desktop program: the jobs host over the
// application layer (laying out with the metrics, writing through the
// output), the host the jobs go through, the command handler, the job
// runner with its PDF writer threads, and the socket server. The jobs run
// on the thread that calls jobs().run(); the connections on the server's
// own threads.
class RemoteService {
public:
    // Makes the host the jobs go through over the jobs host (the desktop
    // hands every job to its window thread); without one the jobs host
    // serves itself.
    using HostWrapper = std::function<std::unique_ptr<remote::RemoteHost>(RemoteJobsHost& jobsHost)>;
    // Told the clients an install allows when it lists them, before the
    // port is bound.
    using AllowListNotice = std::function<void(const remote::ClientAllowList& allowed)>;

    // The output has been started; it, the metrics, the application and err
    // outlive the service. Trace entries go to err after errPrefix.
    // pdfWriters 0: one per processor core.
    RemoteService(application::Application& app, application::SheetOutput& output,
                  const pageframework::TextMetrics& metrics, std::ostream& err, std::string errPrefix,
                  std::size_t pdfWriters = 0, const HostWrapper& wrapHost = {});
    // Stops the server.
    ~RemoteService();
    RemoteService(const RemoteService&) = delete;
    RemoteService& operator=(const RemoteService&) = delete;

    // Reads the clients the install allows (System/remote-clients.txt),
    // then binds the port of the options and starts accepting. An error
    // when the list or the port cannot be used; nothing is served then.
    base::Result<void> start(remote::ServerOptions options, const AllowListNotice& allowListNotice = {});
    // Stops the job runner, then closes the port and every connection.
    void stop();
    // The port bound; 0 when not started.
    std::uint16_t port() const;

    RemoteJobsHost& jobsHost() { return m_jobsHost; }
    // The host the jobs go through.
    remote::RemoteHost& host() { return m_wrapped ? *m_wrapped : m_jobsHost; }
    remote::JobRunner& jobs() { return m_jobs; }

private:
    RemoteJobsHost m_jobsHost;
    std::unique_ptr<remote::RemoteHost> m_wrapped;
    remote::CommandHandler m_handler;
    remote::JobRunner m_jobs;
    std::unique_ptr<remote::RemoteServer> m_server;
};

} // namespace kvx::server
