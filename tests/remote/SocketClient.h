/*
 * Connects a TCP socket to a loopback port when constructed, optionally from a chosen loopback
 * source address, and closes it when destroyed. Tests send raw bytes and read replies, which are
 * counted by their CR LF endings. Reads wait on poll against a deadline, so a silent server ends
 * the wait instead of stalling the test. A zero-byte read or a read error marks the connection
 * closed, and closedByPeer reports that.
 */
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx::remote::testing {

// A loopback TCP client for the server tests.
class SocketClient {
public:
    // sourceAddress: the loopback address the client connects from
    // (127.0.0.1 unless given; any 127.x.y.z works on Linux).
    explicit SocketClient(std::uint16_t port, const char* sourceAddress = nullptr) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sourceAddress != nullptr) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, sourceAddress, &source.sin_addr);
            // A failed bind returns before any connect, so m_connected stays false; the destructor
            // still closes the descriptor.
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
                return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketClient() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copies are deleted because two objects would then close the same descriptor.
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL makes sending to a closed peer return an error instead of raising SIGPIPE.
        // A partial send counts as a failure.
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until the text received ends with `count` CR LF pairs in all, the
    // peer closes or the time is up.
    std::string receiveReplies(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (countReplies(text) < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The remaining time is worked out again on each pass, so all the waits together stay
            // within the timeout.
            if (left.count() <= 0)
                break;
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                break;
            char chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            // Zero means the peer closed and a negative value is an error; both set m_closed,
            // which nothing clears.
            if (got <= 0) {
                m_closed = true;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }
    // True when the server closed the connection within the time.
    bool closedByPeer(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_closed && std::chrono::steady_clock::now() < deadline)
            receiveReplies(1000, std::chrono::milliseconds(50));
        return m_closed;
    }
    static int countReplies(const std::string& text) {
        int count = 0;
        // Each search resumes after the pair just found, so "+OK" CR LF ":1" CR LF counts 2.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++count;
        return count;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace kvx::remote::testing
