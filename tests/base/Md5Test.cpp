/*
 * Checks md5Hex against known digests, comparing the lowercase hex text for each input.
 */
#include "base/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::base {
namespace {

std::string digestOf(const std::string& text) {
    // The string's bytes are viewed as unsigned bytes, so exactly text.size() bytes are hashed,
    // with no terminator.
    return md5Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Md5, MatchesTheReferenceSuite) {
    // The test suite of RFC 1321, plus lengths around the padding boundaries.
    struct Case { std::string input; const char* expected; };
    // At 55 bytes, the padding byte and the 8-byte length still fit in one 64-byte block. At 56
    // bytes a second block is needed, and 64 bytes fill a block on their own, so padding takes a
    // whole extra block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const Case& c : cases) {
        // The length is traced rather than the text, since long inputs would print poorly.
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(digestOf(c.input), c.expected);
    }
}

} // namespace
} // namespace kvx::base
