/*
 * Runs the TCP listener for remote requests. start binds the socket, learns the port and starts an
 * accept thread; acceptLoop checks each new connection against the allow list and the connection
 * limit, then gives it a detached thread running serveConnection. Each connection thread reads one
 * request at a time, passes it to the command handler, sends the reply and submits any job. The
 * set of open connection descriptors, guarded by m_mutex, is shared by the accept thread, the
 * connection threads and stop, which waits on m_connectionEnded until that set is empty.
 */
#include "remote/RemoteServer.h"

#include "remote/MessageReader.h"
#include "remote/Protocol.h"

#include "base/FileHelpers.h"
#include "shell/InstallLayout.h"
#include "shell/TraceLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx::remote {

namespace {

constexpr std::size_t kReceiveChunkBytes = 4096;

enum class ReadOutcome { Message, TimedOut, Closed, OverLong };

// Reads until a whole request is buffered or the read time is over.
ReadOutcome readMessage(int fd, MessageReader& reader, std::string& text) {
    // One deadline for the whole call, so a retry after EINTR or EAGAIN waits only for the time
    // left, not for a fresh period.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
    char chunk[kReceiveChunkBytes];
    for (;;) {
        // A request already buffered by an earlier recv is returned before any wait, so several
        // requests arriving in one chunk are handed out one per call.
        if (std::optional<std::string> message = reader.takeMessage()) {
            text = std::move(*message);
            return ReadOutcome::Message;
        }
        if (reader.overLong())
            return ReadOutcome::OverLong;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return ReadOutcome::TimedOut;
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ReadOutcome::Closed;
        if (ready == 0)
            return ReadOutcome::TimedOut;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // recv gives 0 when the peer closes its side or stop shuts the socket down; any other
        // failure also ends the connection.
        if (got <= 0)
            return ReadOutcome::Closed;
        reader.append(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
}

// Repeats partial sends until every byte is out. MSG_NOSIGNAL turns a send to a closed peer into
// an error instead of SIGPIPE, and with the SO_SNDTIMEO set on accepted sockets a send blocked
// past that time fails too, returning false.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        sent += static_cast<std::size_t>(done);
    }
    return true;
}

std::string peerName(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

} // namespace

// Holds only references, so the handler, job runner and host must outlive the server; the
// destructor stops it.
RemoteServer::RemoteServer(CommandHandler& handler, JobRunner& jobs, RemoteHost& host, ServerOptions options)
    : m_handler(handler), m_jobs(jobs), m_host(host), m_options(options) {}

RemoteServer::~RemoteServer() {
    stop();
}

base::Result<void> RemoteServer::start() {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return base::Error{"cannot open a socket: " + base::fileErrorText(errno), 0};
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_options.port);
    address.sin_addr.s_addr = htonl(m_options.loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 64) != 0) {
        const int error = errno;
        ::close(m_listenFd);
        m_listenFd = -1;
        return base::Error{"cannot listen on port " + std::to_string(m_options.port) + ": " + base::fileErrorText(error), 0};
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The wake pipe is how stop interrupts the accept thread's poll, which otherwise waits with no
    // timeout.
    if (::pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return base::Error{"cannot start the server: " + base::fileErrorText(errno), 0};
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return {};
}

void RemoteServer::stop() {
    // Only the first call does the work; later ones, such as the destructor's after an explicit
    // stop, return at once.
    if (m_stopping.exchange(true))
        return;
    if (m_wakeFds[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFds[1], &wake, 1);
    }
    // The accept thread is joined first, so no new descriptor can enter m_connectionFds once the
    // shutdowns below begin.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        std::unique_lock lock(m_mutex);
        // shutdown wakes each connection thread blocked in poll or recv; that thread then sees
        // Closed, closes its descriptor and unregisters it.
        for (int fd : m_connectionFds)
            ::shutdown(fd, SHUT_RDWR);
        // Connection threads are detached, so waiting for the set to empty stands in for joining
        // them.
        m_connectionEnded.wait(lock, [this] { return m_connectionFds.empty(); });
    }
    for (int& fd : m_wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
}

void RemoteServer::acceptLoop() {
    // A flood of refused connections writes one entry a second per reason,
    // not one each.
    struct RefusalTrace {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        long count = 0;
    };
    RefusalTrace busyRefusals;
    RefusalTrace clientRefusals;
    const auto traceRefusal = [this](RefusalTrace& refusals, const std::string& why, const std::string& peer) {
        ++refusals.count;
        const auto now = std::chrono::steady_clock::now();
        // Refusals within a second of the last entry are only counted, and the count is written
        // with the next refusal a second or more later. Example: refusals at 0.0 s, nine more by
        // 0.9 s, then one at 1.0 s write "1 connection(s)" and then "10 connection(s)".
        if (now - refusals.last < std::chrono::seconds(1))
            return;
        m_host.trace(shell::kTraceError,
                     std::to_string(refusals.count) + " connection(s) refused (" + why + "), the last: " + peer);
        refusals.count = 0;
        refusals.last = now;
    };
    while (!m_stopping) {
        pollfd waits[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[1].revents != 0 || m_stopping)
            break;
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or a connection gone before it was taken:
            // wait a moment rather than spin, and go on serving.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                ::poll(nullptr, 0, 50);
            continue;
        }
        const std::string peer = peerName(address);
        if (m_options.allowedClients && !m_options.allowedClients->allows(reinterpret_cast<const sockaddr&>(address))) {
            // Traced before the close, so that a client seeing the close finds it written.
            traceRefusal(clientRefusals, "not in " + std::string(shell::kRemoteClientsFileName), peer);
            ::close(fd);
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            // The limit check and the insert happen under the same lock that stop and the ending
            // threads use, so the set never grows past maxConnections.
            if (static_cast<int>(m_connectionFds.size()) >= m_options.maxConnections) {
                ::close(fd);
                traceRefusal(busyRefusals, std::to_string(m_options.maxConnections) + " served at once", peer);
                continue;
            }
            m_connectionFds.insert(fd);
            ++m_activeConnections;
        }
        // Milliseconds split into seconds and microseconds: 5000 gives {5, 0}, 1500 gives {1,
        // 500000}.
        timeval sendTimeout{m_options.sendTimeoutMs / 1000, (m_options.sendTimeoutMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // If no thread can be created, the registration made above is undone so that stop does not
        // wait for it.
        try {
            std::thread([this, fd, peer] { serveConnection(fd, peer); }).detach();
        } catch (const std::system_error&) {
            std::lock_guard lock(m_mutex);
            m_connectionFds.erase(fd);
            --m_activeConnections;
            ::close(fd);
            m_host.trace(shell::kTraceError, "connection refused (no thread): " + peer);
        }
    }
}

void RemoteServer::serveConnection(int fd, std::string peer) {
    MessageReader reader;
    ConnectionJobs jobs;
    std::string text;
    while (!m_stopping) {
        const ReadOutcome outcome = readMessage(fd, reader, text);
        if (outcome == ReadOutcome::Closed)
            break;
        if (outcome == ReadOutcome::OverLong) {
            m_host.trace(shell::kTraceError, "request longer than " + std::to_string(kMaxMessageLength) +
                                                 " characters; connection closed: " + peer);
            break;
        }
        // A read period with no whole request still reaches the handler, as an empty text, and any
        // reply it gives is sent.
        if (outcome == ReadOutcome::TimedOut)
            text.clear();
        HandledMessage handled = m_handler.handleMessage(text);
        // A reply that cannot be sent ends the connection before the job is submitted, so that
        // request's job never runs.
        if (!handled.reply.empty() && !sendAll(fd, handled.reply))
            break;
        if (handled.job)
            m_jobs.submit(std::move(*handled.job), jobs);
    }
    // Close, erase and notify share the lock, so stop never shuts down a descriptor number that
    // has already been closed and perhaps reused.
    std::lock_guard lock(m_mutex);
    ::close(fd);
    m_connectionFds.erase(fd);
    --m_activeConnections;
    m_connectionEnded.notify_all();
}

} // namespace kvx::remote
