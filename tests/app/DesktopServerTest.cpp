#include "app/DocumentWindow.h"
#include "app/MainWindow.h"
#include "app/ProjectSelectionDialog.h"
#include "app/SettingsDialog.h"

#include "render/PrinterCatalog.h"
#include "shell/InstallLayout.h"
#include "shell/SettingsRecord.h"

#include "DesktopTestSupport.h"
#include "remote/SocketClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace kvx::app {
namespace {

using remote::testing::SocketClient;

const std::string kStx = "\x02";
const std::string kEtx = "\x03";

class DesktopServerTest : public testing::DesktopTest {
protected:
    // Confirms the settings dialog the main window opens with the server
    // check box and the port box set.
    static void confirmServerSettings(bool active, const char* port) {
        QTimer::singleShot(0, [active, port]() {
            auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->serverBox()->setChecked(active);
            dialog->portBox()->setText(port);
            dialog->accept();
        });
    }
    // Runs the user-interface thread's events until done() or the time is up.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST_F(DesktopServerTest, SettingsStartTheServerWhoseJobsRunOnTheUserInterfaceThread) {
    std::filesystem::create_directories(pathOf("inst/Configurazioni"));
    const std::string project = pathOf("inst/Configurazioni/pompa-due-pagine.CPF");
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/pompa-due-pagine.CPF", project);
    const std::string test = pathOf("prova1.txt");
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/prova1.txt", test);

    MainWindow window(programPath(), "");
    window.show();
    window.application().overrideLoading({1, 0});
    EXPECT_EQ(window.serverPort(), 0);  // off until the settings turn it on

    confirmServerSettings(true, "0");
    window.settingsCommand();
    EXPECT_TRUE(m_messages.shown.empty());
    const std::uint16_t port = window.serverPort();
    ASSERT_NE(port, 0);

    SocketClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("CFG" + kStx + kEtx));
    EXPECT_EQ(client.receiveReplies(1),
              "CFG" + kStx + pathOf("inst") + "/Configurazioni/" + kStx + "pompa-due-pagine.CPF" + kStx + kEtx + "\r\n");

    ASSERT_TRUE(client.send("kvx" + kStx + test + kStx + project + kStx + kEtx));
    EXPECT_EQ(client.receiveReplies(1), "KVX" + kStx + "1" + kEtx + "\r\n");
    const std::string document = pathOf("prova1.KVX");
    EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(document); }));
    EXPECT_TRUE(window.documentWindows().empty());  // built without a window

    // "OPN" shows the project selection; the first project is chosen.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<ProjectSelectionDialog*>(QApplication::activeModalWidget())) {
            dialog->list()->setCurrentRow(0);
            dialog->accept();
        }
    });
    chooser.start(10);
    ASSERT_TRUE(client.send("OPN" + kStx + test + kEtx));
    ASSERT_TRUE(pumpUntil([&] { return window.documentWindows().size() == 1; }));
    EXPECT_EQ(window.documentWindows().front()->document().pageCount(), 2);
    chooser.stop();

    // "PRN" with a project: every page on the selected printer (the built-in
    // PDF printer writes KVX.pdf in the install, here KVX-1.pdf and KVX-2.pdf
    // for the landscape graph and the portrait report), then the window is freed.
    window.application().selectPrinter(*render::findPrinter(pageframework::kBuiltInPdfPrinterName));
    shell::settingsRecord().CloseDocument = true;
    const std::string printed = shell::InstallRoot() + "KVX-1.pdf";
    ASSERT_TRUE(client.send("PRN" + kStx + test + kStx + project + kEtx));
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(printed) && window.documentWindows().size() == 1; }));
    EXPECT_EQ(readText(printed).substr(0, 5), "%PDF-");
    EXPECT_EQ(readText(shell::InstallRoot() + "KVX-2.pdf").substr(0, 5), "%PDF-");

    // Turned off through the settings: the port closes.
    confirmServerSettings(false, "0");
    window.settingsCommand();
    EXPECT_EQ(window.serverPort(), 0);
    EXPECT_TRUE(client.closedByPeer(std::chrono::seconds(2)));
    SocketClient late(port);
    EXPECT_FALSE(late.connected());
}

// A "PDF" through a print queue: the main window stays on top while the
// test is shown in a document window for two seconds (the user-interface
// thread goes on serving events), then the pages go to the queue (here one
// that is not installed, so the job fails and is traced), the window is
// freed (CloseDocument) and the main window no longer stays on top.
TEST_F(DesktopServerTest, PrintQueuePdfShowsTheTestForTwoSecondsWithoutBlockingTheWindow) {
    std::filesystem::create_directories(pathOf("inst/Configurazioni"));
    const std::string project = pathOf("inst/Configurazioni/pompa-due-pagine.CPF");
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/pompa-due-pagine.CPF", project);
    const std::string test = pathOf("prova1.txt");
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/prova1.txt", test);

    MainWindow window(programPath(), "");
    window.show();
    window.application().overrideLoading({1, 0});
    // A queue name the settings dialog would not offer, set in the record
    // the server copies when it starts.
    shell::SettingsRecord& record = shell::settingsRecord();
    record.ServerActive = true;
    record.ServerPort = 0;
    record.RemotePrinter = "KVX-Assente";
    record.RemoteOutputFile = pathOf("driver.pdf");
    record.CloseDocument = true;
    window.startServer();
    ASSERT_EQ(window.application().settings().RemotePrinter, "KVX-Assente");
    SocketClient client(window.serverPort());
    ASSERT_TRUE(client.connected());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send("PDF" + kStx + test + kStx + pathOf("out.pdf") + kStx + project + kStx + kEtx));
    EXPECT_EQ(client.receiveReplies(1), "PDF" + kStx + "1" + kEtx + "\r\n");
    ASSERT_TRUE(pumpUntil([&] { return window.documentWindows().size() == 1; }));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.documentWindows().front()->isVisible());
    const int ticksWhenShown = ticks;
    ASSERT_TRUE(pumpUntil([&] { return window.documentWindows().empty(); }));
    const auto shownMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_GE(shownMs, 2000);
    // The window's events ran while the test was shown (a 50 ms timer ticks
    // about 40 times in two seconds; a busy machine may skip some).
    EXPECT_GE(ticks - ticksWhenShown, 10);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(std::filesystem::exists(pathOf("out.pdf")));

    // The server stops while a test is shown: the job is given up, and when
    // the two seconds are over the window is still freed and the main window
    // no longer stays on top; nothing of the stopped server is used.
    ASSERT_TRUE(client.send("PDF" + kStx + test + kStx + pathOf("out2.pdf") + kStx + project + kStx + kEtx));
    ASSERT_TRUE(pumpUntil([&] { return window.documentWindows().size() == 1; }));
    window.stopServer();
    EXPECT_EQ(window.serverPort(), 0);
    ASSERT_TRUE(pumpUntil([&] { return window.documentWindows().empty(); }));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DesktopServerTest, ClosingTheMainWindowStopsTheServerWithAJobWaiting) {
    const std::string test = pathOf("prova1.txt");
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/prova1.txt", test);
    std::uint16_t port = 0;
    {
        MainWindow window(programPath(), "");
        confirmServerSettings(true, "0");
        window.settingsCommand();
        port = window.serverPort();
        ASSERT_NE(port, 0);
        SocketClient client(port);
        // The job waits for the user-interface thread, which never runs it:
        // the window goes first and must not wait for the job.
        ASSERT_TRUE(client.send("OPN" + kStx + test + kEtx));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QApplication::processEvents();
    SocketClient late(port);
    EXPECT_FALSE(late.connected());
}

} // namespace
} // namespace kvx::app
