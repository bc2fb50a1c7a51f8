/*
 * Tests for MessageReader. It buffers appended bytes and hands out each request up to the ETX byte
 * 0x03, without the ETX, keeping a partial request for later appends.
 */
#include "remote/MessageReader.h"
#include "remote/Protocol.h"

#include <gtest/gtest.h>

using namespace kvx::remote;

TEST(MessageReader, SplitsRequestsAtEtxAndKeepsTheRest) {
    MessageReader reader;
    reader.append("CFG\x02\x03PDF\x02" "a\x02");
    EXPECT_EQ(reader.takeMessage(), std::optional<std::string>("CFG\x02"));
    EXPECT_FALSE(reader.takeMessage());     // half a request stays
    reader.append("b\x03\x03");
    EXPECT_EQ(reader.takeMessage(), std::optional<std::string>("PDF\x02" "a\x02" "b"));
    // Two ETX bytes in a row give an empty message, not none.
    EXPECT_EQ(reader.takeMessage(), std::optional<std::string>(""));
    EXPECT_FALSE(reader.takeMessage());
    // Once every complete message is taken, nothing stays buffered.
    EXPECT_EQ(reader.bufferedBytes(), 0u);
}

TEST(MessageReader, LengthLimitIsThirtyTwoThousandCharactersBeforeEtx) {
    struct Case { std::size_t length; bool withEtx; bool overLong; };
    // Exactly kMaxMessageLength characters before ETX are accepted; one more is over long whether
    // or not ETX has come, and no message is handed out.
    const Case cases[] = {
        {kMaxMessageLength, true, false},
        {kMaxMessageLength + 1, true, true},
        {kMaxMessageLength, false, false},      // may still end
        {kMaxMessageLength + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MessageReader reader;
        reader.append(std::string(c.length, 'A'));
        if (c.withEtx)
            reader.append("\x03");
        EXPECT_EQ(reader.overLong(), c.overLong);
        EXPECT_EQ(reader.takeMessage().has_value(), c.withEtx && !c.overLong);
    }
}

TEST(MessageReader, BinaryBytesPassThrough) {
    MessageReader reader;
    std::string bytes;
    // Every byte value except ETX, NUL included, must come back unchanged.
    for (int i = 0; i < 256; ++i)
        if (i != 3)
            bytes += static_cast<char>(i);
    reader.append(bytes + "\x03");
    EXPECT_EQ(reader.takeMessage(), std::optional<std::string>(bytes));
}
