/*
 * Tests remembered folder paths kept in an INI file under the "[Jedi Path]" section.
 * WriteRememberedPath writes keys exactly as given with CRLF lines, keeping other sections and
 * keys. ReadRememberedPath finds values despite letter case, blanks and either line end. Reads
 * give nullopt for a missing file, an empty value or an absent key. Writes refuse keys or values
 * that would break the line structure, and any file that cannot be read.
 */
#include "shell/PathMemory.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;

class PathMemoryFile : public ShellTestFolder {
protected:
    // Every test in the fixture works on this one file.
    std::string file() const { return pathOf("JEDIVAR.SET"); }
};

TEST_F(PathMemoryFile, WritesKeysLiterallyWithCrlfLines) {
    // The edit path key has a leading blank, and it is written literally as " Last edit path".
    ASSERT_TRUE(WriteRememberedPath(file(), kLastDocPathKey, "/home/u/docs"));
    ASSERT_TRUE(WriteRememberedPath(file(), kLastEditPathKey, "/home/u/tests"));
    EXPECT_EQ(readText(file()),
              "[Jedi Path]\r\n"
              "Last doc path=/home/u/docs\r\n"
              " Last edit path=/home/u/tests\r\n");
    EXPECT_EQ(ReadRememberedPath(file(), kLastDocPathKey), "/home/u/docs");
    EXPECT_EQ(ReadRememberedPath(file(), kLastEditPathKey), "/home/u/tests");
    // Only the one file remains after writing, with no leftover beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"JEDIVAR.SET"});
}

TEST_F(PathMemoryFile, ReadsClassicFilesWithEitherLineEnd) {
    struct Case { const char* name; const char* content; };
    // The cases cover CRLF and LF lines, a last line without an end, different letter case and
    // blanks, and a same-named key in an earlier section that must be skipped.
    const Case cases[] = {
        {"CRLF", "[Jedi Path]\r\nLast doc path=C:\\Prove\r\n Last normal path=/n\r\n"},
        {"LF", "[Jedi Path]\nLast doc path=C:\\Prove\n Last normal path=/n"},
        {"other letter case and blanks", "[ jedi path ]\r\nLAST DOC PATH = C:\\Prove \r\nLast normal path=/n\r\n"},
        {"other sections first", "[Other]\r\nLast doc path=wrong\r\n\r\n[Jedi Path]\r\nLast doc path=C:\\Prove\r\n Last normal path=/n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file(), c.content);
        EXPECT_EQ(ReadRememberedPath(file(), kLastDocPathKey), "C:\\Prove");
        // A key with a leading blank also finds the line the classic reader wrote without it.
        EXPECT_EQ(ReadRememberedPath(file(), kLastNormalPathKey), "/n");
        // A key absent from the section gives nullopt.
        EXPECT_EQ(ReadRememberedPath(file(), kPreviewToKey), std::nullopt);
    }
}

TEST_F(PathMemoryFile, EmptyMissingOrLongValues) {
    EXPECT_EQ(ReadRememberedPath(file(), kLastDocPathKey), std::nullopt);  // no file
    const std::string longValue(300, 'x');
    // Last doc path has an empty value and Path Main Prove has a 300-character value.
    writeText(file(), "[Jedi Path]\r\nLast doc path=\r\nPath Main Prove=" + longValue + "\r\n");
    EXPECT_EQ(ReadRememberedPath(file(), kLastDocPathKey), std::nullopt);  // empty value
    // Values are cut to 255 characters.
    EXPECT_EQ(ReadRememberedPath(file(), kMainTestsPathKey), std::string(255, 'x'));
    // A file in a missing folder reads as nullopt.
    EXPECT_EQ(ReadRememberedPath(pathOf("no-folder/JEDIVAR.SET"), kLastDocPathKey), std::nullopt);
}

TEST_F(PathMemoryFile, WriteKeepsOtherSectionsAndKeys) {
    writeText(file(),
              "[Options]\r\n"
              "Last doc path=other section\r\n"
              "\r\n"
              "[Jedi Path]\r\n"
              "Anteprima FIle=1\r\n"
              "last doc path=/old\r\n"
              "\r\n"
              "[Tail]\n"
              "x=y\n");
    // The existing key is found despite its letter case and rewritten with the key's own spelling.
    // A new key goes at the end of the section, before the blank line. Every LF line in the file
    // becomes CRLF.
    ASSERT_TRUE(WriteRememberedPath(file(), kLastDocPathKey, "/new"));
    ASSERT_TRUE(WriteRememberedPath(file(), kPreviewToKey, "9"));
    EXPECT_EQ(readText(file()),
              "[Options]\r\n"
              "Last doc path=other section\r\n"
              "\r\n"
              "[Jedi Path]\r\n"
              "Anteprima FIle=1\r\n"
              "Last doc path=/new\r\n"
              "Anteprima To=9\r\n"
              "\r\n"
              "[Tail]\r\n"
              "x=y\r\n");
}

TEST_F(PathMemoryFile, WriteAddsTheSectionAfterOthers) {
    // The last line has no line end; the write adds CRLF, a blank line and then the new section.
    writeText(file(), "[Options]\r\nMultipleInstance=1");
    ASSERT_TRUE(WriteRememberedPath(file(), kLastEditPathKey, "/e"));
    EXPECT_EQ(readText(file()),
              "[Options]\r\nMultipleInstance=1\r\n\r\n[Jedi Path]\r\n Last edit path=/e\r\n");
}

TEST_F(PathMemoryFile, RefusesWritesThatWouldBreakTheFile) {
    writeText(file(), "[Jedi Path]\r\nLast doc path=/a\r\n");
    // A CR LF in the value would add lines, and keys with '=', brackets or only blanks are refused
    // as well.
    EXPECT_FALSE(WriteRememberedPath(file(), kLastDocPathKey, "/b\r\n[Jedi Path]"));
    EXPECT_FALSE(WriteRememberedPath(file(), "a=b", "/b"));
    EXPECT_FALSE(WriteRememberedPath(file(), "[x]", "/b"));
    EXPECT_FALSE(WriteRememberedPath(file(), "  ", "/b"));
    // A file in a missing folder cannot be written.
    EXPECT_FALSE(WriteRememberedPath(pathOf("no-folder/JEDIVAR.SET"), kLastDocPathKey, "/b"));
    // After every refusal the file is exactly as before.
    EXPECT_EQ(readText(file()), "[Jedi Path]\r\nLast doc path=/a\r\n");
}

TEST_F(PathMemoryFile, UnreadableFileIsNotOverwritten) {
    // A folder in place of the file cannot be read; nothing may replace it.
    std::filesystem::create_directory(file());
    // The write fails and the folder is still there afterwards.
    EXPECT_FALSE(WriteRememberedPath(file(), kLastDocPathKey, "/b"));
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_EQ(ReadRememberedPath(file(), kLastDocPathKey), std::nullopt);
}

} // namespace
} // namespace kvx::shell
