#include "DesktopTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace kvx::app {
namespace {

using testing::DesktopTest;

// Two real processes of the program, installed in a folder of their own,
// with their own runtime folder so that they meet only each other.
class SingleInstanceTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        std::filesystem::copy_file(KVX_PROGRAM, programPath());
        std::filesystem::create_directories(pathOf("run"));
        chmod(pathOf("run").c_str(), 0700);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(pathOf("run")));
        m_environment.insert("XDG_DATA_HOME", QString::fromStdString(pathOf("data")));
        m_environment.insert("XDG_CACHE_HOME", QString::fromStdString(pathOf("cache")));
    }
    void TearDown() override {
        for (QProcess* process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        DesktopTest::TearDown();
    }

    QProcess& start(const QStringList& arguments) {
        auto* process = new QProcess;
        process->setProcessEnvironment(m_environment);
        process->setProgram(QString::fromStdString(programPath()));
        process->setArguments(arguments);
        process->start();
        m_processes.push_back(process);
        EXPECT_TRUE(process->waitForStarted(5000));
        return *process;
    }

    // Waits, handling events, until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    std::string socketPath() const { return pathOf("run") + "/KvxReader-" + std::to_string(getuid()) + ".socket"; }
    std::string trace() const { return readText(pathOf("inst/bin/DEBUG_Path.txt")); }

    QProcessEnvironment m_environment;
    std::vector<QProcess*> m_processes;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsDocumentToTheFirstAndEnds) {
    const std::string document = writeExampleDocument();
    QProcess& first = start({});
    ASSERT_TRUE(waitFor([&]() { return std::filesystem::exists(socketPath()); }, 10000));

    QProcess& second = start({QString::fromStdString(document), "\\P"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    // The first instance takes it once its main window exists (after the
    // splash), and opens it from the queue.
    ASSERT_TRUE(waitFor([&]() { return trace().find("LOAD->") != std::string::npos; }, 15000)) << trace();
    EXPECT_NE(trace().find("OK->"), std::string::npos);
    EXPECT_NE(trace().find("Exists->\r\nVal->" + document), std::string::npos);

    // A start without a document only brings the first to the front.
    QProcess& bare = start({});
    ASSERT_TRUE(bare.waitForFinished(10000));
    EXPECT_EQ(bare.exitCode(), 0);
    ASSERT_TRUE(waitFor([&]() { return trace().find("ERR->") != std::string::npos; }, 5000)) << trace();

    // A 100 KB command line is refused whole; the first instance goes on.
    QProcess& huge = start({QString(100 * 1024, QLatin1Char('x')) + ".KVX"});
    ASSERT_TRUE(huge.waitForFinished(10000));
    EXPECT_EQ(huge.exitCode(), 0);
    QTest::qWait(500);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, MultipleInstanceInSigGenIniLetsTwoRun) {
    std::ofstream(pathOf("inst/bin/sig_gen.ini")) << "[Options]\r\nMultipleInstance=1\r\n";
    QProcess& first = start({});
    ASSERT_TRUE(waitFor([&]() { return std::filesystem::exists(socketPath()); }, 10000));
    QProcess& second = start({});
    EXPECT_FALSE(second.waitForFinished(2000));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
}

} // namespace
} // namespace kvx::app
