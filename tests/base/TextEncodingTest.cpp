/*
 * Checks the UTF-8 classifier and the byte-order-mark and Windows-1252 helpers against fixed byte
 * strings. The table test passes each string to classifyUtf8 and expects Ascii, MultiByte or
 * Invalid, with SCOPED_TRACE naming the failing case. The second test shows that the mark is
 * dropped only at the very start and only when all three of its bytes are there, and that
 * utf8ToCp1252 turns a two-byte sequence into one byte.
 */
#include "base/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

using kvx::base::Utf8Content;

TEST(TextEncoding, ClassifiesBytesAsUtf8) {
    struct Case { const char* name; std::string bytes; Utf8Content content; };
    // Valid sequences do not rescue a string that also holds a stray byte: "Windows-1252 after
    // UTF-8" starts with a good pair and still counts as Invalid, so one bad byte decides the
    // whole result.
    const Case cases[] = {
        {"empty", "", Utf8Content::Ascii},
        {"ascii", "Tempo\ts\r\n", Utf8Content::Ascii},
        {"long ascii", std::string(100, 'a'), Utf8Content::Ascii},
        {"degrees", "\xC2\xB0" "C", Utf8Content::MultiByte},
        {"late multi-byte", std::string(70, 'a') + "\xE2\x82\xAC", Utf8Content::MultiByte},
        {"four bytes", "\xF0\x9F\x98\x80", Utf8Content::MultiByte},
        {"byte-order mark", "\xEF\xBB\xBF", Utf8Content::MultiByte},
        {"Windows-1252 degrees", "\xB0" "C", Utf8Content::Invalid},
        {"Windows-1252 after UTF-8", "\xC2\xB0" "C \xE0", Utf8Content::Invalid},
        {"cut sequence", "a\xE2\x82", Utf8Content::Invalid},
        {"overlong slash", "\xC0\xAF", Utf8Content::Invalid},
        {"overlong three bytes", "\xE0\x80\xAF", Utf8Content::Invalid},
        {"surrogate", "\xED\xA0\x80", Utf8Content::Invalid},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Content::Invalid},
        {"lead without continuation", "\xC3" "a", Utf8Content::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kvx::base::classifyUtf8(c.bytes), c.content);
    }
}

TEST(TextEncoding, DropsOnlyALeadingByteOrderMark) {
    EXPECT_EQ(kvx::base::withoutUtf8ByteOrderMark("\xEF\xBB\xBF" "5\tBanco"), "5\tBanco");
    EXPECT_EQ(kvx::base::withoutUtf8ByteOrderMark("5\xEF\xBB\xBF"), "5\xEF\xBB\xBF");
    EXPECT_EQ(kvx::base::withoutUtf8ByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    // The single byte this returns is the same lone byte that the "Windows-1252 degrees" case
    // above classifies as Invalid.
    EXPECT_EQ(kvx::base::utf8ToCp1252("\xC2\xB0" "C"), "\xB0" "C");
}
