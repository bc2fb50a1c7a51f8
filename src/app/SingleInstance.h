#pragma once

#include <QObject>

#include <string>
#include <utility>
#include <vector>

class QLocalServer;

namespace kvx::app {

// One instance per user: the first instance listens on a per-user local
// socket; a second start hands its command line over that socket and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(std::string socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the command line to a running instance; false when none answers.
    bool handOver(const std::string& commandLine, int timeoutMs = 2000);
    // True when an instance answers on the socket.
    bool otherInstanceRuns(int timeoutMs = 500);
    // Listens for later starts; a socket left by an instance that ended
    // without closing it is removed first. False when listening failed.
    bool listen();
    const std::string& socketPath() const { return m_socketPath; }
    // Hand-overs that arrive before the main window exists wait; from this
    // call on they go out as signals, the waiting ones first.
    void startDelivering();

signals:
    // A second start's command line.
    void commandLineReceived(const std::string& commandLine);
    // A second start whose command line was too long to take: it is not
    // opened, but the instance comes to the front.
    void handOverRefused(const std::string& start);

private:
    void acceptConnection();

    void deliver(const std::string& commandLine, bool refused);

    std::string m_socketPath;
    QLocalServer* m_server = nullptr;
    bool m_delivering = false;
    std::vector<std::pair<std::string, bool>> m_waiting;
};

} // namespace kvx::app
