/*
 * Tests for the remote protocol's pure functions: reply framing, keyword lookup, the file-name
 * rule and the document path for a test. Each table-driven case runs under SCOPED_TRACE, so a
 * failure names its input.
 */
#include "remote/Protocol.h"

#include <gtest/gtest.h>

using namespace kvx::remote;

TEST(RemoteProtocol, RepliesAreTheFramedBytes) {
    EXPECT_EQ(acceptedReply(Command::PDF), "PDF\x02" "1\x03\r\n");
    EXPECT_EQ(acceptedReply(Command::KVX), "KVX\x02" "1\x03\r\n");
    EXPECT_EQ(unknownCommandReply(), "ERR\x02" "1\x03\r\n");
    // Error replies carry a code; codes 2 to 4 end with a 0x02 before the ETX, and code 1 does
    // not.
    EXPECT_EQ(missingTestReply(), "ERR\x02" "2\x02\x03\r\n");
    EXPECT_EQ(missingProjectReply(), "ERR\x02" "3\x02\x03\r\n");
    EXPECT_EQ(invalidOutputNameReply(), "ERR\x02" "4\x02\x03\r\n");
    // The list starts with the folder and ends each entry with 0x02, so an empty list leaves only
    // the folder.
    EXPECT_EQ(projectListReply("/k/Configurazioni/", {}), "CFG\x02/k/Configurazioni/\x02\x03\r\n");
    EXPECT_EQ(projectListReply("/k/C/", {"a.CPF", "b.cpf"}), "CFG\x02/k/C/\x02" "a.CPF\x02" "b.cpf\x02\x03\r\n");
}

TEST(RemoteProtocol, KeywordsIgnoreLetterCaseOnly) {
    struct Case { const char* keyword; std::optional<Command> expected; };
    // Only letter case is ignored: a leading blank, a shorter or longer keyword and a non-ASCII
    // first byte all miss, and ERR is not a command.
    const Case cases[] = {
        {"CFG", Command::CFG}, {"cfg", Command::CFG}, {"Pdf", Command::PDF}, {"kVx", Command::KVX},
        {"opn", Command::OPN}, {"PRN", Command::PRN}, {"", std::nullopt}, {"CF", std::nullopt},
        {"CFGX", std::nullopt}, {" CFG", std::nullopt}, {"ERR", std::nullopt}, {"\xE7" "FG", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(lookUpCommand(c.keyword), c.expected);
    }
}

TEST(RemoteProtocol, FileNameRuleTreatsFirstAndLaterCharactersApart) {
    struct Case { std::string name; bool valid; };
    // The first character may not be a blank or a full stop. Control bytes, NUL, the characters
    // "*:<>?\| and the listed high bytes are refused anywhere, while other high bytes, UTF-8 text
    // among them, pass. An empty name passes.
    const Case cases[] = {
        {"", true},
        {"report.pdf", true},
        {"a b.pdf", true},             // blank after the first character
        {"a..pdf", true},              // full stops after the first character
        {" report.pdf", false},        // blank first
        {".pdf", false},               // full stop first
        {"\x1Freport", false},
        {"re\x01port", false},
        {std::string("re\0port", 7), false},   // NUL would cut the path short
        {"a\"b", false}, {"a*b", false}, {"a:b", false}, {"a<b", false}, {"a>b", false},
        {"a?b", false}, {"a\\b", false}, {"a|b", false},
        {"a\x80", false}, {"a\x81", false}, {"a\x8D", false}, {"a\x8E", false}, {"a\x8F", false},
        {"a\x90", false}, {"a\x9D", false}, {"\x9E" "a", false},
        {"\x82\x9F\xE8\xFF", true},   // other high bytes pass
        {"prova-è.pdf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidFileName(c.name), c.valid);
    }
}

TEST(RemoteProtocol, DocumentPathReplacesTheFileNameExtension) {
    struct Case { const char* test; const char* document; };
    // Only a dot after the last slash marks the extension. The name is cut at the last such dot
    // and .KVX is put in its place, or appended when there is none; a path already ending in .KVX
    // maps to itself.
    const Case cases[] = {
        {"/data/prova1.txt", "/data/prova1.KVX"},
        {"/data/prova1", "/data/prova1.KVX"},              // no "." anywhere: appended
        {"/data/v1.2/prova", "/data/v1.2/prova.KVX"},      // a folder's "." is not the extension
        {"/data/prova.1.dat", "/data/prova.1.KVX"},
        {"/data/prova.", "/data/prova.KVX"},
        {"prova.txt", "prova.KVX"},
        {"/data/prova.KVX", "/data/prova.KVX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        EXPECT_EQ(documentPathForTest(c.test), c.document);
    }
}
