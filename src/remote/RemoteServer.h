#pragma once

#include "remote/ClientAllowList.h"
#include "remote/CommandHandler.h"
#include "remote/JobRunner.h"

#include "base/Result.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace kvx::remote {

struct ServerOptions {
    // The TCP port; 0 takes a free one (see RemoteServer::port()).
    std::uint16_t port = 0;
    // Only 127.0.0.1 instead of every local IPv4 address.
    bool loopbackOnly = false;
    // Connections served at once; more are closed as soon as they come.
    int maxConnections = 32;
    // A reply that cannot be sent within this time ends the connection.
    int sendTimeoutMs = 5000;
    // When set, only these clients are served: any other connection is
    // closed before anything is read or sent (the protocol has no reply that
    // says "not allowed") and written to the trace.
    std::optional<ClientAllowList> allowedClients;
};

// The TCP server of the remote commands over POSIX sockets: one thread per
// connection reads requests up to ETX (200 ms at a time), sends each reply
// and hands the request's job to the job runner after the reply has gone.
class RemoteServer {
public:
    RemoteServer(CommandHandler& handler, JobRunner& jobs, RemoteHost& host, ServerOptions options);
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Binds and starts accepting; an error says why it could not.
    base::Result<void> start();
    // Closes the listener and every connection and waits for their threads.
    // A connection waiting to hand a job to a full job runner ends only when
    // the runner runs or has been stopped, so stop the runner first when it
    // no longer runs.
    void stop();
    // The port bound, once started.
    std::uint16_t port() const { return m_port; }
    // Connections being served now.
    int activeConnections() const { return m_activeConnections.load(); }

private:
    void acceptLoop();
    void serveConnection(int fd, std::string peer);

    CommandHandler& m_handler;
    JobRunner& m_jobs;
    RemoteHost& m_host;
    const ServerOptions m_options;

    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_activeConnections{0};
    std::mutex m_mutex;
    std::condition_variable m_connectionEnded;
    std::set<int> m_connectionFds;
};

} // namespace kvx::remote
