/*
 * Builds the remote command service and runs its start and stop. The members are built in
 * declaration order, each over the ones before it. start keeps the server only once it has bound,
 * and stop halts the job runner before the server.
 */
#include "server/RemoteService.h"

#include <utility>

namespace kvx::server {

// host() reads m_wrapped, so m_wrapped must be set before m_handler and m_jobs are built; the
// member order guarantees this.
RemoteService::RemoteService(application::Application& app, application::SheetOutput& output,
                             const pageframework::TextMetrics& metrics, std::ostream& err, std::string errPrefix,
                             std::size_t pdfWriters, const HostWrapper& wrapHost)
    : m_jobsHost(app, output, metrics, err, std::move(errPrefix)),
      m_wrapped(wrapHost ? wrapHost(m_jobsHost) : nullptr), m_handler(host()), m_jobs(host(), {}, 256, pdfWriters) {}

RemoteService::~RemoteService() { stop(); }

base::Result<void> RemoteService::start(remote::ServerOptions options, const AllowListNotice& allowListNotice) {
    base::Result<std::optional<remote::ClientAllowList>> allowed = m_jobsHost.allowedClients();
    if (!allowed)
        return allowed.error();
    options.allowedClients = std::move(*allowed);
    if (options.allowedClients && allowListNotice)
        allowListNotice(*options.allowedClients);
    auto server = std::make_unique<remote::RemoteServer>(m_handler, m_jobs, host(), std::move(options));
    if (base::Result<void> started = server->start(); !started)
        return started;
    // A server that failed to start is dropped with the local pointer, so port() keeps answering 0
    // and stop() leaves it alone.
    m_server = std::move(server);
    return {};
}

void RemoteService::stop() {
    m_jobs.stop();
    if (m_server)
        m_server->stop();
}

std::uint16_t RemoteService::port() const { return m_server ? m_server->port() : 0; }

} // namespace kvx::server
