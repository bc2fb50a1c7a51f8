/*
 * Exercises the client allow list. parse turns text lines into address ranges and reports each bad
 * line to a problems vector. allows matches a parsed address or a socket address against those
 * ranges, and load reads the list from a file with a size limit. The last test starts a real
 * RemoteServer on a loopback port with a JobRunner thread. It shows that a peer outside the list
 * is accepted by the kernel but closed without an answer, and that the refusal is traced through
 * the host.
 */
#include "remote/ClientAllowList.h"

#include "remote/RemoteServer.h"

#include "FakeHost.h"
#include "SocketClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

using namespace kvx::remote;
using kvx::remote::testing::FakeHost;
using kvx::remote::testing::SocketClient;

namespace {

ClientAllowList::Address address(const char* text) {
    // A parse failure is reported, but the default Address is returned so that the calling table
    // keeps running.
    std::optional<ClientAllowList::Address> parsed = parseClientAddress(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(ClientAllowList::Address{});
}

sockaddr_in ipv4Peer(const char* text) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(40000);
    ::inet_pton(AF_INET, text, &peer.sin_addr);
    return peer;
}

std::string writeFile(const std::string& name, const std::string& content) {
    // The process id in the name keeps parallel runs from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              (name + "-" + std::to_string(::getpid()))).string();
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

TEST(ClientAllowList, EntriesCommentsAndBadLines) {
    const std::string text = "# bench computers\n"
                             "127.0.0.1\n"
                             "  10.1.0.0/16   # hall A\r\n"
                             "\n"
                             "::ffff:192.168.5.0/120\n"
                             "fd00::/8\n"
                             "bench7.example\n"        // line 7: a host name
                             "10.2.0.0/33\n"           // line 8: prefix too long for IPv4
                             "10.3.0.0/\n"             // line 9: no prefix
                             "::1/129\n"               // line 10
                             "1.2.3.4\x01\n"           // line 11: a control byte
                             "2001:db8::7";            // no final line end
    std::vector<std::string> problems;
    const ClientAllowList list = ClientAllowList::parse(text, problems);
    EXPECT_EQ(list.ranges().size(), 5u);
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0], "line 7: \"bench7.example\" is not an IPv4 or IPv6 address; left out");
    EXPECT_EQ(problems[1], "line 8: \"10.2.0.0/33\" has no prefix length from 0 to 32; left out");
    EXPECT_EQ(problems[2].rfind("line 9: ", 0), 0u);
    EXPECT_EQ(problems[3], "line 10: \"::1/129\" has no prefix length from 0 to 128; left out");
    // The control byte is shown as ? in the message, so the quoted text carries no raw control
    // bytes.
    EXPECT_EQ(problems[4], "line 11: \"1.2.3.4?\" is not an IPv4 or IPv6 address; left out");

    struct Case {
        const char* peer;
        bool allowed;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.2", false},
        {"10.1.200.3", true},          // inside 10.1.0.0/16
        {"10.2.0.1", false},           // its line was left out
        {"192.168.5.77", true},        // the mapped /120 is an IPv4 /24
        {"192.168.6.1", false},
        {"::ffff:10.1.0.9", true},     // an IPv6 peer in mapped form matches IPv4 entries
        {"fd12:3456::1", true},
        {"fe80::1", false},
        {"2001:db8::7", true},
        {"2001:db8::8", false},
        {"::1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        EXPECT_EQ(list.allows(address(c.peer)), c.allowed);
    }
    const sockaddr_in inside = ipv4Peer("10.1.2.3");
    const sockaddr_in outside = ipv4Peer("10.9.2.3");
    EXPECT_TRUE(list.allows(reinterpret_cast<const sockaddr&>(inside)));
    EXPECT_FALSE(list.allows(reinterpret_cast<const sockaddr&>(outside)));
}

TEST(ClientAllowList, EmptyListAndZeroPrefix) {
    std::vector<std::string> problems;
    // A list with no ranges refuses everyone rather than allowing everyone.
    const ClientAllowList none = ClientAllowList::parse("# nobody yet\n\n", problems);
    EXPECT_FALSE(none.allows(address("127.0.0.1")));
    const ClientAllowList everyIpv4 = ClientAllowList::parse("0.0.0.0/0\n", problems);
    EXPECT_TRUE(everyIpv4.allows(address("203.0.113.9")));
    EXPECT_FALSE(everyIpv4.allows(address("2001:db8::1")));
    // The same problems vector served both parses, so neither reported a line.
    EXPECT_TRUE(problems.empty());
}

TEST(ClientAllowList, LoadTellsAbsentFromUnreadableAndTooLong) {
    std::vector<std::string> problems;
    const std::string folder = std::filesystem::temp_directory_path().string();
    {
        // A missing file is not an error: load succeeds with an empty optional, so the caller can
        // tell no list from an empty list.
        auto absent = ClientAllowList::load(folder + "/no-such-allow-list-" + std::to_string(::getpid()), problems);
        ASSERT_TRUE(absent.ok());
        EXPECT_FALSE(absent->has_value());
    }
    const std::string good = writeFile("allow-good", "127.0.0.1\n");
    auto loaded = ClientAllowList::load(good, problems);
    ASSERT_TRUE(loaded.ok());
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ((*loaded)->ranges().size(), 1u);

    // One byte over kMaxClientAllowListBytes makes load fail as a whole rather than read part of
    // the file.
    const std::string tooLong = writeFile("allow-long", std::string(kMaxClientAllowListBytes + 1, '#'));
    auto refused = ClientAllowList::load(tooLong, problems);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("longer than 65536 bytes"), std::string::npos);

    // A folder fails instead of counting as absent. None of these load failures go into problems,
    // which only collects bad lines.
    auto folderRefused = ClientAllowList::load(folder, problems);
    EXPECT_FALSE(folderRefused.ok());
    EXPECT_TRUE(problems.empty());
    std::filesystem::remove(good);
    std::filesystem::remove(tooLong);
}

// A server on a loopback port whose allow list names 127.0.0.1 only: a
// client from 127.0.0.1 is answered, one from 127.0.0.2 is closed unanswered.
TEST(ClientAllowList, ServerAnswersListedClientsAndClosesOthers) {
    FakeHost host;
    host.projects = {"pompa.CPF"};
    CommandHandler handler(host);
    JobRunner jobs(host);
    // JobRunner::run blocks, so it runs on its own thread until jobs.stop.
    std::thread jobThread([&jobs] { jobs.run(); });
    ServerOptions options;
    options.loopbackOnly = true;
    std::vector<std::string> problems;
    options.allowedClients = ClientAllowList::parse("127.0.0.1\n", problems);
    RemoteServer server(handler, jobs, host, options);
    ASSERT_TRUE(server.start().ok());

    SocketClient listed(server.port(), "127.0.0.1");
    ASSERT_TRUE(listed.connected());
    ASSERT_TRUE(listed.send("CFG\x02\x03"));
    EXPECT_EQ(listed.receiveReplies(1), "CFG\x02/install/Configurazioni/\x02pompa.CPF\x02\x03\r\n");

    SocketClient other(server.port(), "127.0.0.2");
    ASSERT_TRUE(other.connected());   // the kernel accepts before the server looks
    other.send("CFG\x02\x03");
    EXPECT_EQ(other.receiveReplies(1, std::chrono::seconds(2)), "");
    EXPECT_TRUE(other.closedByPeer(std::chrono::seconds(2)));
    {
        std::lock_guard lock(host.mutex);
        ASSERT_FALSE(host.traces.empty());
        // The client's port is not fixed, so the expected text borrows whatever follows the last
        // colon of the trace itself.
        EXPECT_EQ(host.traces.back(),
                  "ERR->1 connection(s) refused (not in remote-clients.txt), the last: 127.0.0.2:" +
                      host.traces.back().substr(host.traces.back().rfind(':') + 1));
    }

    // A list without 127.0.0.1 refuses the same client.
    jobs.stop();
    // The first server, its runner and its thread are shut down before a second server is built
    // with a fresh JobRunner and thread.
    server.stop();
    jobThread.join();
    JobRunner jobs2(host);
    std::thread jobThread2([&jobs2] { jobs2.run(); });
    // This list holds an IPv4 range and the IPv6 loopback address, and neither covers 127.0.0.1.
    options.allowedClients = ClientAllowList::parse("10.0.0.0/8\n::1\n", problems);
    RemoteServer refusing(handler, jobs2, host, options);
    ASSERT_TRUE(refusing.start().ok());
    SocketClient refused(refusing.port());
    ASSERT_TRUE(refused.connected());
    refused.send("CFG\x02\x03");
    EXPECT_EQ(refused.receiveReplies(1, std::chrono::seconds(2)), "");
    EXPECT_TRUE(refused.closedByPeer(std::chrono::seconds(2)));
    jobs2.stop();
    refusing.stop();
    jobThread2.join();
}
