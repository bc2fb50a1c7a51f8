#pragma once

#include "base/Result.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <thread>

namespace kvx::server {
class RemoteService;
} // namespace kvx::server

namespace kvx::app {

class MainWindow;
class UiThreadHost;

// The remote command server inside the desktop program. The connections are
// served on the server's own threads and the jobs are run by a job thread
// that hands every document call to the user-interface thread (which owns
// the application layer and the windows) and waits for it there, so the
// user-interface thread never waits on a socket. "OPN" opens the test in a
// new document window; "PRN" prints it through a document window.
class DesktopServer {
public:
    explicit DesktopServer(MainWindow& window);
    // Stops the server.
    ~DesktopServer();
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    // Binds the port (0 takes a free one) on loopback and every local address;
    // only the clients of System/remote-clients.txt are served when it exists.
    // An error when the port or that file cannot be used.
    base::Result<void> start(std::uint16_t port);
    // Closes the port and every connection; a job waiting for the
    // user-interface thread is given up. Call on the user-interface thread.
    void stop();
    // The port bound; 0 when not running.
    std::uint16_t port() const;

private:
    MainWindow& m_window;
    std::unique_ptr<server::RemoteService> m_service;
    UiThreadHost* m_host = nullptr;  // the service's host the jobs go through
    std::thread m_jobThread;
};

} // namespace kvx::app
