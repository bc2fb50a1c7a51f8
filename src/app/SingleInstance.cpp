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
    const std::vector<std::uint8_t> bytes = shell::encodeHandOver(commandLine);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    // Waits for the first instance to close the connection, so that the
    // command line has been taken before this instance ends.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromLocal8Bit(m_socketPath.c_str());
    if (!m_server->listen(name)) {
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto reader = std::make_shared<shell::HandOverReader>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kHandOverTimeoutMs, socket, [socket]() { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader]() {
            const QByteArray bytes = socket->readAll();
            if (reader->state() != shell::HandOverReader::State::Waiting)
                return;
            const auto state = reader->append(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
            if (state == shell::HandOverReader::State::Waiting)
                return;
            if (state == shell::HandOverReader::State::Complete)
                emit commandLineReceived(reader->commandLine());
            else
                emit handOverRefused(bytes.mid(4, 255).toStdString());
            socket->disconnectFromServer();
        });
    }
}

} // namespace kvx::app
