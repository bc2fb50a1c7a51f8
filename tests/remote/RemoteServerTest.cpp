#include "remote/RemoteServer.h"

#include "FakeHost.h"
#include "SocketClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace kvx::remote;
using kvx::remote::testing::FakeHost;
using kvx::remote::testing::SocketClient;

namespace {

const std::string kErr1 = "ERR\x02" "1\x03\r\n";

int acceptances(const std::string& replies) {
    int count = 0;
    for (std::size_t at = 0; (at = replies.find("KVX\x02" "1\x03\r\n", at)) != std::string::npos; at += 7)
        ++count;
    return count;
}

// A server on a free loopback port over a fake host, its jobs run on a
// thread of the fixture.
class RemoteServerTest : public ::testing::Test {
protected:
    void start(ServerOptions options = {}) {
        host.existing = {"/t/prova.txt", "/p/pompa.CPF"};
        host.projects = {"pompa.CPF"};
        options.loopbackOnly = true;
        handler = std::make_unique<CommandHandler>(host);
        jobs = std::make_unique<JobRunner>(host);
        jobThread = std::thread([this] { jobs->run(); });
        server = std::make_unique<RemoteServer>(*handler, *jobs, host, options);
        ASSERT_TRUE(server->start().ok());
    }
    // The server notices a client gone at its next read, within 200 ms.
    void waitForNoConnection() {
        for (int attempt = 0; attempt < 500 && server->activeConnections() > 0; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(server->activeConnections(), 0);
    }
    void TearDown() override {
        if (jobs)
            jobs->stop();
        if (server)
            server->stop();
        if (jobThread.joinable())
            jobThread.join();
    }

    FakeHost host;
    std::unique_ptr<CommandHandler> handler;
    std::unique_ptr<JobRunner> jobs;
    std::unique_ptr<RemoteServer> server;
    std::thread jobThread;
};

} // namespace

TEST_F(RemoteServerTest, RequestsOnOneConnectionAreAnsweredInOrder) {
    start();
    SocketClient client(server->port());
    ASSERT_TRUE(client.connected());
    // Several requests in one write, the last split over two writes.
    ASSERT_TRUE(client.send("cfg\x02\x03" "KVX\x02/t/prova.txt\x02/p/pompa.CPF\x02\x03"
                            "PDF\x02/t/none.txt\x02/o/o.pdf\x02/p/pompa.CPF\x02\x03" "XYZ\x02\x03"
                            "OPN\x02/t/prova.txt\x03PDF\x02/t/prova.txt\x02"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(client.send("/o/ bad.pdf\x02/p/pompa.CPF\x02\x03"));
    const std::string replies = client.receiveReplies(5);
    EXPECT_EQ(replies, "CFG\x02/install/Configurazioni/\x02pompa.CPF\x02\x03\r\n"
                       "KVX\x02" "1\x03\r\n"
                       "ERR\x02" "2\x02\x03\r\n" + kErr1 +
                       "ERR\x02" "4\x02\x03\r\n");
    ASSERT_TRUE(jobs->waitUntilIdle(std::chrono::seconds(5)));
    const std::vector<std::string> expected = {"build /t/prova.txt /p/pompa.CPF /t/prova.KVX", "open /t/prova.txt"};
    EXPECT_EQ(host.recordedCalls(), expected);
}

TEST_F(RemoteServerTest, SilentClientHearsErr1EveryTwoHundredMilliseconds) {
    start();
    SocketClient client(server->port());
    const auto begin = std::chrono::steady_clock::now();
    const std::string replies = client.receiveReplies(3);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(replies, kErr1 + kErr1 + kErr1);
    EXPECT_GE(elapsed, std::chrono::milliseconds(550));
    // Half a request waits through the empty reads and is answered whole.
    ASSERT_TRUE(client.send("CF"));
    EXPECT_EQ(client.receiveReplies(1), kErr1);
    ASSERT_TRUE(client.send("G\x02\x03"));
    std::string more = client.receiveReplies(2);
    EXPECT_NE(more.find("CFG\x02"), std::string::npos);
}

TEST_F(RemoteServerTest, HostileClientsCostBoundedResourcesAndOthersAreServed) {
    ServerOptions options;
    options.maxConnections = 4;
    start(options);
    {
        // 10 MB without ETX: the connection is closed after 32000 characters.
        SocketClient flood(server->port());
        const std::string block(64 * 1024, 'A');
        for (int i = 0; i < 160 && flood.send(block); ++i) {
        }
        EXPECT_TRUE(flood.closedByPeer(std::chrono::seconds(5)));
    }
    {
        // Binary garbage with ETX bytes among it gets replies, not a crash.
        SocketClient garbage(server->port());
        std::string bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += static_cast<char>((i * 7919) & 0xFF);
        ASSERT_TRUE(garbage.send(bytes));
        EXPECT_GT(SocketClient::countReplies(garbage.receiveReplies(10)), 0);
    }
    waitForNoConnection();
    {
        // Half a message, then gone.
        SocketClient half(server->port());
        ASSERT_TRUE(half.send("PDF\x02/t/prova.txt\x02"));
        // Gone only once the server has taken it, so that a late accept
        // cannot count it among the silent clients below.
        for (int attempt = 0; attempt < 500 && server->activeConnections() == 0; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waitForNoConnection();
    // More connections than allowed: the extra ones are closed at once.
    std::vector<std::unique_ptr<SocketClient>> silent;
    for (int i = 0; i < 4; ++i)
        silent.push_back(std::make_unique<SocketClient>(server->port()));
    // Each gets "ERR 1" every 200 ms; a client read late finds several.
    for (auto& client : silent) {
        const std::string replies = client->receiveReplies(1);
        ASSERT_FALSE(replies.empty());
        std::string expected;
        while (expected.size() < replies.size())
            expected += kErr1;
        EXPECT_EQ(replies, expected);
    }
    SocketClient extra(server->port());
    EXPECT_TRUE(extra.closedByPeer(std::chrono::seconds(2)));
    EXPECT_LE(server->activeConnections(), 4);
    silent.clear();
    // Once they have gone, a client is served again.
    waitForNoConnection();
    SocketClient later(server->port());
    ASSERT_TRUE(later.send("CFG\x02\x03"));
    EXPECT_EQ(later.receiveReplies(1), "CFG\x02/install/Configurazioni/\x02pompa.CPF\x02\x03\r\n");
}

TEST_F(RemoteServerTest, ConcurrentClientsDoNotMixTheirRequests) {
    ServerOptions options;
    options.maxConnections = 16;
    start(options);
    for (int i = 0; i < 16; ++i)
        host.existing.insert("/t/test" + std::to_string(i) + ".txt");
    std::vector<std::thread> clients;
    std::vector<std::string> received(16);
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([this, i, &received] {
            SocketClient client(server->port());
            const std::string test = "/t/test" + std::to_string(i) + ".txt";
            // Each request sent a few bytes at a time, interleaved with the others.
            const std::string request = "KVX\x02" + test + "\x02/p/pompa.CPF\x02\x03";
            for (int round = 0; round < 5; ++round) {
                for (std::size_t at = 0; at < request.size(); at += 3) {
                    client.send(request.substr(at, 3));
                    std::this_thread::yield();
                }
            }
            // Empty reads may come between the replies when a client is
            // slow, so read until five acceptances or the time is up.
            std::string& replies = received[static_cast<std::size_t>(i)];
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (acceptances(replies) < 5 && std::chrono::steady_clock::now() < deadline)
                replies += client.receiveReplies(1, std::chrono::milliseconds(500));
        });
    }
    for (std::thread& client : clients)
        client.join();
    for (const std::string& replies : received)
        EXPECT_EQ(acceptances(replies), 5) << replies;
    // Each job is handed over just after its reply has gone out.
    std::vector<std::string> calls;
    for (int attempt = 0; attempt < 250 && (calls = host.recordedCalls()).size() < 80; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.size(), 80u);
    for (int i = 0; i < 16; ++i) {
        const std::string call = "build /t/test" + std::to_string(i) + ".txt /p/pompa.CPF /t/test" +
                                 std::to_string(i) + ".KVX";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 5) << call;
    }
}
