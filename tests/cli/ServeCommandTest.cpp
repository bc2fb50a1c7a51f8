/*
 * Runs the real kvxreader executable in serve mode as a child process and talks to it over a
 * loopback socket. ServeProcess starts it on port 0 with stdout on a pipe and stderr sent to a
 * file in the install root. It reads the first stdout line to learn the port, and on stop sends
 * SIGTERM, waits, and expects a "stopped" line and exit status 0. Requests are fields separated by
 * STX and closed by ETX; replies end in ETX, CR, LF. The fixture copies the example project into a
 * fresh install folder and the test file beside it. The tests cover each command's reply, parity
 * with the build and render commands, keeping an existing file, a CUPS PDF queue, and the
 * remote-clients list.
 */
#include "../remote/SocketClient.h"

#include "shell/SettingsRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX global not declared by the included headers; it is passed to posix_spawn so the server
// inherits this process's environment.
extern char** environ;

using kvx::remote::testing::SocketClient;
namespace fs = std::filesystem;

namespace {

const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";
const std::string kStx(1, '\x02');
const std::string kEtx(1, '\x03');
// Split into two literals because "\x021" would be read as one hex escape; the literal break ends
// the escape after \x02. The other replies below use the same split.
const std::string kErr1 = "ERR\x02" "1\x03\r\n";

// Runs through the shell and returns all of stdout, or an empty string when popen fails; the loop
// stops when fread returns 0.
std::string runAndRead(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

// Pages of a PDF file as pdfinfo counts them; -1 without pdfinfo.
int pdfPageCount(const std::string& path) {
    const std::string info = runAndRead("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    // "Pages:" is 6 characters; stoi skips the blanks that follow it.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Polls every 20 ms until the deadline. The error_code overload makes a failing check count as
// "not there yet" instead of throwing.
bool waitForFile(const fs::path& path, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        if (fs::exists(path, error))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A running "kvxreader serve" on a free loopback port over a fresh install
// folder holding the example project; stopped with SIGTERM.
class ServeProcess {
public:
    ServeProcess(const fs::path& installRoot, const std::string& settingsPath) {
        // The install has no settings record of its own, which would load
        // tests on header row 0 as a fresh desktop install does.
        std::vector<std::string> arguments = {KVX_EXECUTABLE, "serve", "--port", "0", "--loopback-only",
                                              "--install-root", installRoot.string(), "--header-row", "auto"};
        if (!settingsPath.empty()) {
            arguments.push_back("--settings");
            arguments.push_back(settingsPath);
        }
        // argv points into the strings of arguments, so these must stay alive until posix_spawn
        // returns; the trailing nullptr ends the list.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // out[0] is the read end and out[1] the write end. If pipe fails the object keeps pid -1
        // and port 0, so tests fail the port check and stop returns false.
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, stdout becomes the write end of the pipe and the unused read end is
        // closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string errPath = (installRoot / "serve-stderr.txt").string();
        // stderr goes to a file in the install root so that tests can read the server's log after
        // it stops.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, KVX_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = ::fdopen(out[0], "r");
        char line[256] = {};
        // The first stdout line must be "serving on port N". With no line the port stays 0, and a
        // line in any other form also sets it to 0.
        if (m_out != nullptr && std::fgets(line, sizeof line, m_out) != nullptr &&
            std::sscanf(line, "serving on port %hu", &m_port) != 1)
            m_port = 0;
    }
    ~ServeProcess() { stop(); }
    std::uint16_t port() const { return m_port; }
    // SIGTERM; true when the server said it stopped and exited with 0.
    bool stop() {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        char line[256] = {};
        // After the child has exited, the next line on its stdout must be exactly "stopped\n".
        const bool said = m_out != nullptr && std::fgets(line, sizeof line, m_out) != nullptr &&
                          std::string(line) == "stopped\n";
        if (m_out != nullptr)
            std::fclose(m_out);
        m_out = nullptr;
        return said && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    std::uint16_t m_port = 0;
};

class ServeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name in the folder name keep concurrent runs apart.
        // Configurazioni under the root is where the CFG reply finds the project.
        folder = fs::temp_directory_path() /
                 ("kvx-serve-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "root" / "Configurazioni");
        fs::create_directories(folder / "out");
        project = (folder / "root" / "Configurazioni" / "pompa-due-pagine.CPF").string();
        fs::copy_file(kExamples + "pompa-due-pagine.CPF", project);
        test = (folder / "prova1.txt").string();
        fs::copy_file(kExamples + "prova1.txt", test);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Concatenates the fields as given; callers supply kStx between fields and kEtx at the end.
    std::string request(std::initializer_list<std::string> fields) {
        std::string text;
        for (const std::string& field : fields)
            text += field;
        return text;
    }
    // The sheets "render" gives for the same test and project.
    int renderedPageCount() {
        const std::string pdf = (folder / "render.pdf").string();
        runAndRead("'" + std::string(KVX_EXECUTABLE) + "' render '" + test + "' --project '" + project + "' -o '" +
                   pdf + "' >/dev/null 2>&1");
        return pdfPageCount(pdf);
    }

    fs::path folder;
    std::string project;
    std::string test;
};

} // namespace

TEST_F(ServeCommandTest, AnswersEveryCommandOverARealSocket) {
    ServeProcess serve(folder / "root", "");
    ASSERT_NE(serve.port(), 0);
    SocketClient client(serve.port());
    ASSERT_TRUE(client.connected());
    const std::string output = (folder / "out" / "report.pdf").string();
    struct Case { const char* name; std::string request; std::string reply; };
    const Case cases[] = {
        {"CFG", "CFG" + kStx + kEtx,
         "CFG\x02" + (folder / "root").string() + "/Configurazioni/\x02pompa-due-pagine.CPF\x02\x03\r\n"},
        {"lower-case kvx", request({"kvx", kStx, test, kStx, project, kStx, kEtx}), "KVX\x02" "1\x03\r\n"},
        {"PDF", request({"PDF", kStx, test, kStx, output, kStx, project, kStx, kEtx}), "PDF\x02" "1\x03\r\n"},
        {"unknown", "HELLO" + kStx + kEtx, kErr1},
        {"missing test", request({"PDF", kStx, test + "x", kStx, output, kStx, project, kStx, kEtx}),
         "ERR\x02" "2\x02\x03\r\n"},
        {"project at ETX", request({"PDF", kStx, test, kStx, output, kStx, project, kEtx}), "ERR\x02" "3\x02\x03\r\n"},
        {"name starts with a blank", request({"PDF", kStx, test, kStx, output + "/ x.pdf", kStx, project, kStx, kEtx}),
         "ERR\x02" "4\x02\x03\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(client.send(c.request));
        EXPECT_EQ(client.receiveReplies(1), c.reply);
    }
    // "OPN" and "PRN" have no reply: the next thing heard is an empty read.
    ASSERT_TRUE(client.send(request({"OPN", kStx, test, kEtx, "PRN", kStx, test, kEtx})));
    EXPECT_EQ(client.receiveReplies(1), kErr1);

    const fs::path document = folder / "prova1.KVX";
    // The files can appear after the replies, so both are polled for with a 30 s limit.
    ASSERT_TRUE(waitForFile(output, std::chrono::seconds(30)));
    ASSERT_TRUE(waitForFile(document, std::chrono::seconds(30)));
    // The document is the one "build" makes of the same test and project.
    const std::string built = (folder / "built.KVX").string();
    runAndRead("'" + std::string(KVX_EXECUTABLE) + "' build '" + test + "' --project '" + project + "' -o '" + built +
               "' >/dev/null 2>&1");
    // Keeps the dump from "\nformat: document" on and drops the lines before it, so two documents
    // are compared by their bodies. Without the marker it returns an empty string.
    const auto dumpBody = [](const std::string& path) {
        const std::string dump = runAndRead("'" + std::string(KVX_EXECUTABLE) + "' dump '" + path + "'");
        const std::size_t format = dump.find("\nformat: document");
        return format == std::string::npos ? std::string() : dump.substr(format);
    };
    const std::string served = dumpBody(document.string());
    // The first channel's name from the test file must be present, as --header-row auto reads it.
    EXPECT_NE(served.find("channel 0: \"Tempo\""), std::string::npos) << served.substr(0, 2000);
    EXPECT_EQ(served, dumpBody(built));
    // The page count is compared only when pdfinfo is installed.
    if (const int pages = pdfPageCount(output); pages >= 0) {
        EXPECT_EQ(pages, renderedPageCount());
    }
    EXPECT_TRUE(serve.stop());
}

TEST_F(ServeCommandTest, DirectPdfKeepsAnExistingFileAndSilentClientsHearErr1) {
    ServeProcess serve(folder / "root", "");
    ASSERT_NE(serve.port(), 0);
    const fs::path output = folder / "out" / "kept.pdf";
    // A file already at the output path; after the job it must still read "earlier".
    std::ofstream(output) << "earlier";
    SocketClient client(serve.port());
    ASSERT_TRUE(client.send(request({"PDF", kStx, test, kStx, output.string(), kStx, project, kStx, kEtx})));
    EXPECT_EQ(client.receiveReplies(1), "PDF\x02" "1\x03\r\n");
    // A KVX after it shows the PDF job has run (jobs run in order).
    ASSERT_TRUE(client.send(request({"KVX", kStx, test, kStx, project, kStx, kEtx})));
    EXPECT_EQ(client.receiveReplies(1), "KVX\x02" "1\x03\r\n");
    ASSERT_TRUE(waitForFile(folder / "prova1.KVX", std::chrono::seconds(30)));
    std::ifstream kept(output);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "earlier");
    SocketClient silent(serve.port());
    // A client that sends nothing hears ERR 1 three times.
    EXPECT_EQ(silent.receiveReplies(3), kErr1 + kErr1 + kErr1);
    EXPECT_TRUE(serve.stop());
}

// The print-queue path through a CUPS queue that writes PDF files
// (scripts/cups-pdf-setup makes one); skipped where there is none.
TEST_F(ServeCommandTest, PdfThroughACupsPdfQueue) {
    std::string queue;
    const std::string devices = runAndRead("lpstat -v 2>/dev/null");
    // Scans "lpstat -v" line by line for "device for NAME: cups-pdf:/..." and takes NAME, skipping
    // the 11 characters of "device for ".
    for (std::size_t at = 0; at < devices.size();) {
        const std::size_t end = devices.find('\n', at);
        const std::string line = devices.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? devices.size() : end + 1;
        const std::size_t colon = line.find(": cups-pdf:/");
        if (line.rfind("device for ", 0) == 0 && colon != std::string::npos) {
            queue = line.substr(11, colon - 11);
            break;
        }
    }
    if (queue.empty())
        GTEST_SKIP() << "no cups-pdf print queue (run scripts/cups-pdf-setup to make one)";
    // Takes the last Out setting in cups-pdf.conf, or ${HOME}/PDF when there is none, and expands
    // ${HOME}, giving the folder where the queue writes its files.
    const std::string outFolder = runAndRead(
        "o=$(sed -n 's/^[[:space:]]*Out[[:space:]]\\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1); "
        "[ -n \"$o\" ] || o='${HOME}/PDF'; printf '%s' \"$o\" | sed \"s|\\${HOME}|$HOME|g\"");
    ASSERT_FALSE(outFolder.empty());

    // Settings that send PDF jobs through the found queue and read the result back from
    // RemoteOutputFile.
    kvx::shell::SettingsRecord settings = kvx::shell::SettingsRecord::startUpDefaults();
    settings.LoadingType = 1;
    settings.RemotePrinter = queue;
    const std::string name = "kvx-serve-test-" + std::to_string(::getpid());
    settings.RemoteOutputFile = outFolder + "/" + name + ".pdf";
    const std::string settingsPath = (folder / "impostazioni.set").string();
    ASSERT_TRUE(kvx::shell::SaveSettings(settingsPath, settings));
    // A stale PDF at the queue's output path; the check below shows the served file is not this
    // leftover.
    std::ofstream(settings.RemoteOutputFile) << "%PDF-1.4 left by an earlier job\n%%EOF\n";

    ServeProcess serve(folder / "root", settingsPath);
    ASSERT_NE(serve.port(), 0);
    SocketClient client(serve.port());
    const fs::path output = folder / "out" / "driver.pdf";
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send(request({"PDF", kStx, test, kStx, output.string(), kStx, project, kStx, kEtx})));
    EXPECT_EQ(client.receiveReplies(1), "PDF\x02" "1\x03\r\n");
    ASSERT_TRUE(waitForFile(output, std::chrono::seconds(40)))
        << "no output; see " << (folder / "root" / "serve-stderr.txt");
    std::cout << "driver path: " << std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - begin).count()
              << " ms\n";
    std::ifstream produced(output, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(produced), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("left by an earlier job"), std::string::npos);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    if (const int pages = pdfPageCount(output.string()); pages >= 0) {
        EXPECT_EQ(pages, renderedPageCount());
    }
    std::error_code error;
    // Removes the file from the queue's shared output folder, ignoring errors.
    fs::remove(settings.RemoteOutputFile, error);
    EXPECT_TRUE(serve.stop());
}

// System/remote-clients.txt of the install: a client not listed is closed
// without a reply, a listed one is served, a bad line is reported with its
// number, and a file too long to be a list keeps the server from starting.
TEST_F(ServeCommandTest, RemoteClientsFileDecidesWhoIsServed) {
    fs::create_directories(folder / "root" / "System");
    const fs::path list = folder / "root" / "System" / "remote-clients.txt";
    const std::string cfg = "CFG" + kStx + kEtx;
    auto readErr = [&] {
        std::ifstream in(folder / "root" / "serve-stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
        std::ofstream(list) << "# bench hall\n10.0.0.0/8\nbench-7\n";
        ServeProcess serve(folder / "root", "");
        ASSERT_NE(serve.port(), 0);
        SocketClient client(serve.port());
        ASSERT_TRUE(client.connected());
        client.send(cfg);
        EXPECT_EQ(client.receiveReplies(1, std::chrono::seconds(3)), "");
        EXPECT_TRUE(client.closedByPeer(std::chrono::seconds(3)));
        // Stopping first waits for the server to exit, so the log is complete when it is read.
        EXPECT_TRUE(serve.stop());
        const std::string err = readErr();
        EXPECT_NE(err.find("remote-clients.txt line 3: \"bench-7\" is not an IPv4 or IPv6 address; left out"),
                  std::string::npos) << err;
        EXPECT_NE(err.find("connection(s) refused (not in remote-clients.txt), the last: 127.0.0.1:"),
                  std::string::npos) << err;
    }
    {
        std::ofstream(list) << "10.0.0.0/8\n127.0.0.1   # this machine\n";
        ServeProcess serve(folder / "root", "");
        ASSERT_NE(serve.port(), 0);
        SocketClient client(serve.port());
        client.send(cfg);
        EXPECT_EQ(client.receiveReplies(1).substr(0, 4), "CFG\x02");
    }
    {
        // A 70000-character file: the server never announces a port, stop does not see "stopped",
        // and the log carries the start-up failure.
        std::ofstream(list) << std::string(70000, '#');
        ServeProcess serve(folder / "root", "");
        EXPECT_EQ(serve.port(), 0);
        EXPECT_FALSE(serve.stop());
        EXPECT_NE(readErr().find("Server is not actived! ("), std::string::npos);
    }
}
