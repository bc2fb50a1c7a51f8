/*
 * Keeps one running instance per socket path. The first start listens on a local socket. Later
 * starts connect, send their command line encoded by shell::encodeHandOver, and wait for the first
 * instance to close the connection. Each incoming connection is decoded by its own HandOverReader.
 * The results are queued in m_waiting until startDelivering, and after that they go out at once as
 * signals.
 */
#include "app/SingleInstance.h"

#include "shell/InstanceHandOver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace kvx::app {

namespace {
// A connection that has not delivered its command line by then is dropped.
constexpr int kHandOverTimeoutMs = 5000;
}

SingleInstance::SingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

bool SingleInstance::otherInstanceRuns(int timeoutMs) {
    // Only probes: it connects and then aborts at once without sending anything, and the
    // connection itself is the whole answer.
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(m_socketPath.c_str()));
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

bool SingleInstance::handOver(const std::string& commandLine, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(m_socketPath.c_str()));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // From here the running instance has the command line, or refuses it
    // (too long) and comes to the front: either way this start ends.
    const std::vector<std::uint8_t> bytes = shell::encodeHandOver(commandLine);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    while (socket.bytesToWrite() > 0) {
        // Once connected, the hand-over counts as done even if the write times out, because an
        // instance is known to be running.
        if (!socket.waitForBytesWritten(timeoutMs))
            return true;
    }
    // Waits for the first instance to close the connection, so that the
    // command line has been taken before this instance ends.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromLocal8Bit(m_socketPath.c_str());
    if (!m_server->listen(name)) {
        // A failed listen is treated as a socket left behind: it is removed, and listening is
        // tried once more.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::startDelivering() {
    m_delivering = true;
    std::vector<std::pair<std::string, bool>> waiting;
    // Swapping empties m_waiting before delivery. Because m_delivering is already true, nothing
    // new is queued during the loop.
    waiting.swap(m_waiting);
    for (const auto& [commandLine, refused] : waiting)
        deliver(commandLine, refused);
}

void SingleInstance::deliver(const std::string& commandLine, bool refused) {
    if (!m_delivering) {
        m_waiting.emplace_back(commandLine, refused);
        return;
    }
    if (refused)
        emit handOverRefused(commandLine);
    else
        emit commandLineReceived(commandLine);
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto reader = std::make_shared<shell::HandOverReader>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The timer uses the socket as its context, so it does not fire after the socket is gone.
        QTimer::singleShot(kHandOverTimeoutMs, socket, [socket]() { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader]() {
            const QByteArray bytes = socket->readAll();
            // Bytes that arrive after the reader has finished are read and thrown away.
            if (reader->state() != shell::HandOverReader::State::Waiting)
                return;
            const auto state = reader->append(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
            if (state == shell::HandOverReader::State::Waiting)
                return;
            if (state == shell::HandOverReader::State::Complete)
                deliver(reader->commandLine(), false);
            else
                deliver(bytes.mid(4, 255).toStdString(), true);
            // Disconnecting ends the second start's wait, and the disconnected connection then
            // deletes the socket.
            socket->disconnectFromServer();
        });
    }
}

} // namespace kvx::app
