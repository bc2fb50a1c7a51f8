/*
 * Tests how a second instance hands its command line to the running one. encodeHandOver builds the
 * bytes, and HandOverReader collects them across any split, reporting Complete or TooLong.
 * multipleInstancesAllowed reads the option from an INI file, and instanceSocketPath names the
 * socket.
 */
#include "shell/InstanceHandOver.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using InstanceHandOverTest = ShellTestFolder;

TEST(HandOver, ReadsACommandLineArrivingInPieces) {
    const std::string line = "\"/opt/k/bin/kvxreader\" \"/d/prova 1.KVX\" \\P";
    const std::vector<std::uint8_t> bytes = encodeHandOver(line);
    // Every piece size from one byte up to the whole message is tried; Complete must come exactly
    // with the last byte.
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
        SCOPED_TRACE(piece);
        HandOverReader reader;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::size_t size = std::min(piece, bytes.size() - at);
            const auto state = reader.append(bytes.data() + at, size);
            EXPECT_EQ(state == HandOverReader::State::Complete, at + size == bytes.size());
        }
        EXPECT_EQ(reader.commandLine(), line);
    }
}

TEST(HandOver, RefusesALengthAboveTheCapBeforeTakingAnyText) {
    const std::string huge(100 * 1024, 'x');
    const std::vector<std::uint8_t> bytes = encodeHandOver(huge);
    HandOverReader reader;
    // 100 KiB is over the cap, and the first four bytes alone already give TooLong, before any
    // text arrives.
    EXPECT_EQ(reader.append(bytes.data(), 4), HandOverReader::State::TooLong);
    // After a refusal the rest of the bytes keep TooLong, and no text is kept.
    EXPECT_EQ(reader.append(bytes.data() + 4, bytes.size() - 4), HandOverReader::State::TooLong);
    EXPECT_TRUE(reader.commandLine().empty());

    const std::vector<std::uint8_t> empty = encodeHandOver("");
    HandOverReader emptyReader;
    // An empty command line is complete on its encoded bytes alone.
    EXPECT_EQ(emptyReader.append(empty.data(), empty.size()), HandOverReader::State::Complete);
}

TEST_F(InstanceHandOverTest, MultipleInstanceSettingOfSigGenIni) {
    struct Case {
        const char* content;
        bool allowed;
    };
    // Section and key names ignore letter case and blanks around '='. Any nonzero integer allows,
    // while 0 or a non-number refuses. The wrong section or an empty file also refuses.
    const Case cases[] = {
        {"[Options]\r\nMultipleInstance=1\r\n", true},
        {"[options]\nmultipleinstance = 5\n", true},
        {"[Options]\r\nMultipleInstance=0\r\n", false},
        {"[Options]\r\nMultipleInstance=yes\r\n", false},
        {"[Other]\r\nMultipleInstance=1\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        writeText(pathOf("sig_gen.ini"), c.content);
        EXPECT_EQ(multipleInstancesAllowed(pathOf("sig_gen.ini")), c.allowed);
    }
    // A missing INI file means only one instance.
    EXPECT_FALSE(multipleInstancesAllowed(pathOf("absent.ini")));
}

TEST(HandOver, SocketIsPerUserInTheRuntimeFolder) {
    const std::string path = instanceSocketPath();
    // The name holds "/KvxReader-" and ends with ".socket"; the part between is not pinned here.
    EXPECT_NE(path.find("/KvxReader-"), std::string::npos);
    EXPECT_EQ(path.substr(path.size() - 7), ".socket");
}

} // namespace
} // namespace kvx::shell
