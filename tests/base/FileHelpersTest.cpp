/*
 * Tests the file helpers: mask matching, bounded reads, whole-file replacing writes and random
 * character strings. The folder tests use a TestFolder fixture that builds paths inside one folder
 * and lists or reads what it holds afterward. That lets each test check the written bytes and the
 * kept permission bits, and also that no temporary file is left beside the target.
 * writeFileReplacing is called both with ready bytes and with a producer that writes through a
 * ByteWriter. It can also take a list of input paths that the output must not land on.
 */
#include "base/FileHelpers.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>


namespace kvx::base {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each row pairs a name and a mask with the expected answer. The rows cover matching that ignores
// letter case, '?' as exactly one character, and '*' as any run including an empty one.
TEST(FileMask, MatchesLikeTheClassicSystem) {
    struct Case { const char* name; const char* mask; bool matches; };
    const Case cases[] = {
        {"report.CPF", "*.CPF", true},
        {"report.cpf", "*.CPF", true},          // letter case ignored
        {"REPORT.CPF", "*.cpf", true},
        {"report.CPFX", "*.CPF", false},
        {"report.CP", "*.CPF", false},
        {".CPF", "*.CPF", true},
        {"a.~tm", "*.~tm", true},
        {"a.~tm.bak", "*.~tm", false},
        {"noext", "*.*", true},                 // "*.*" matches names without a dot
        {"report", "report.*", true},
        {"report.x", "report.*", true},
        {"reportx", "report.*", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"anything", "*", true},
        {"", "*", true},
        {"x", "", false},
        {"mississippi", "*sip*", true},
        {"mississippi", "m*iss*ppi", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        // The "*sip*" row needs the star to move past the earlier "s" positions in "mississippi"
        // before "sip" lines up at the seventh letter.
        EXPECT_EQ(matchesFileMask(c.name, c.mask), c.matches);
    }
}

class FileHelpersFolder : public testsupport::TestFolder {};

// A 100000-byte file read with a limit of 70000 must give exactly 70000 bytes. A missing path or a
// folder must give an empty result rather than bytes.
TEST_F(FileHelpersFolder, ReadPrefixStopsAtTheLimit) {
    const std::string path = pathOf("data.bin");
    writeText(path, std::string(100000, 'q'));
    const auto bytes = readFilePrefix(path, 70000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 70000u);
    EXPECT_FALSE(readFilePrefix(pathOf("absent"), 10));
    EXPECT_FALSE(readFilePrefix(folder(), 10));
}

// The second write replaces a longer old content. Getting exactly "new" shows the file is not
// overwritten in place, where the tail of the old text would remain. The single folder entry shows
// that any temporary is gone.
TEST_F(FileHelpersFolder, ReplacingWriteKeepsNoTemporaryAndReplacesWhole) {
    const std::string path = pathOf("data.bin");
    ASSERT_TRUE(writeFileReplacing(path, std::string_view("first")));
    EXPECT_EQ(readText(path), "first");
    writeText(path, "a much longer previous content");
    ASSERT_TRUE(writeFileReplacing(path, std::string_view("new")));
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(entries(), Names{"data.bin"});
}

TEST_F(FileHelpersFolder, StreamedWriteGivesTheWholeContentOrLeavesTheOldFile) {
    const std::string path = pathOf("big.KVX");
    writeText(path, "old");
    fs::permissions(path, static_cast<fs::perms>(0640), fs::perm_options::replace);
    // Several pieces' worth, with flush points in between and a tail after the last.
    std::string expected;
    // Blocks hold 40000 to 40299 bytes, lettered A to Z in turn. That makes 12000000 + 44850 =
    // 12044850 bytes, plus the final '!' written after the last flush point. So both the pieces
    // and the tail must arrive in order.
    const auto produce = [&expected](ByteWriter& out) {
        for (int block = 0; block < 300; ++block) {
            const std::string text(40000 + block, static_cast<char>('A' + block % 26));
            out.text(text);
            expected += text;
            out.flushPoint();
        }
        out.u8('!');
        expected += '!';
    };
    ASSERT_TRUE(writeFileReplacing(path, produce));
    EXPECT_EQ(readText(path), expected);
    // The 0640 set on the old file must carry over to the new one.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(entries(), Names{"big.KVX"});

    // A producer that fails halfway leaves the previous file and no temporary.
    const auto failing = [](ByteWriter& out) {
        // 9 << 20 is 9437184 bytes, flushed before the throw. Some data may already be on disk
        // when the producer fails, yet the old content must survive.
        out.text(std::string(9 << 20, 'x'));
        out.flushPoint();
        throw std::runtime_error("out of memory");
    };
    // The producer's exception passes out of writeFileReplacing unchanged, after the temporary is
    // cleaned up.
    EXPECT_THROW((void)writeFileReplacing(path, failing), std::runtime_error);
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(entries(), Names{"big.KVX"});

    // A refused path never calls the producer.
    bool called = false;
    const std::vector<std::string> inputs{path};
    // The output path is listed among the inputs, so the write is refused before any byte is
    // produced and the result is a failure.
    EXPECT_FALSE(writeFileReplacing(path, [&called](ByteWriter&) { called = true; }, inputs));
    EXPECT_FALSE(called);
}

TEST_F(FileHelpersFolder, ReplacedFileKeepsItsPermissionBits) {
    const std::string path = pathOf("out.KVX");
    // The modes mix execute bits with a write bit for others only. Each class of permission is
    // checked on its own, and every round resets the file to that mode first.
    for (const unsigned mode : {0600u, 0640u, 0755u, 0602u}) {
        SCOPED_TRACE(mode);
        writeText(path, "old");
        fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
        ASSERT_TRUE(writeFileReplacing(path, std::string_view("new")));
        EXPECT_EQ(readText(path), "new");
        EXPECT_EQ(modeOf(path), mode);
    }
}

TEST_F(FileHelpersFolder, SymbolicLinkIsWrittenThroughToItsTarget) {
    const std::string target = pathOf("target.KVX");
    const std::string link = pathOf("link.KVX");
    writeText(target, "old");
    fs::create_symlink(target, link);
    // Writing through a link must change the target's bytes and keep the link itself a link, not
    // turn it into a regular file.
    ASSERT_TRUE(writeFileReplacing(link, std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(entries(), (Names{"link.KVX", "target.KVX"}));
}

// Every refusal names the file and why, and leaves what was there as it was.
// Read-only files are refused by their permission bits, so the refusal holds
// for a privileged user too (who would pass the system's own check).
TEST_F(FileHelpersFolder, RefusalsSayWhyAndChangeNothing) {
    // Each case has a name, a prepare step that builds the scene, the path to write, the input
    // paths, and the exact message expected in the error.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string path;
        Names inputs;
        std::string message;
    };
    const std::string output = pathOf("out.KVX");
    const std::string input = pathOf("prova1.txt");
    // The cases cover a read-only file, a missing parent folder (the message names the folder, not
    // the file), a folder at the path, a file standing where a folder should be, and the input
    // under its own name. They also cover the input reached through a "./" spelling, a hard link
    // or a symbolic link, and an empty path.
    const Case cases[] = {
        {"read-only file", [&] {
             writeText(output, "old");
             // Every write bit is removed, leaving read bits for owner, group and others.
             fs::permissions(output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                             fs::perm_options::replace);
         },
         output, {}, "cannot write " + output + ": permission denied (read-only file)"},
        {"missing folder", [] {}, pathOf("absent/deeper/out.KVX"), {},
         "folder " + pathOf("absent/deeper") + " does not exist"},
        {"a folder", [&] { fs::create_directory(pathOf("folder.KVX")); }, pathOf("folder.KVX"), {},
         "cannot write " + pathOf("folder.KVX") + ": is a directory"},
        {"under a file", [&] { writeText(pathOf("plain"), "x"); }, pathOf("plain/out.KVX"), {},
         "cannot write " + pathOf("plain/out.KVX") + ": not a directory"},
        {"the input itself", [&] { writeText(input, "data"); }, input, {pathOf("other.txt"), input},
         "cannot write " + input + ": it is the input file " + input},
        {"the input by another spelling", [&] { writeText(input, "data"); },
         folder() + "/./prova1.txt", {input},
         "cannot write " + folder() + "/./prova1.txt: it is the input file " + input},
        {"a hard link to the input", [&] {
             writeText(input, "data");
             // After this the output is a second name for the same file as the input. The path
             // strings differ, but the refusal must still fire and name the input as it was
             // listed.
             fs::create_hard_link(input, output);
         },
         output, {input}, "cannot write " + output + ": it is the input file " + input},
        {"a symbolic link to the input", [&] {
             writeText(input, "data");
             // The output is a symbolic link whose target is the input, so the check must follow
             // links.
             fs::create_symlink(input, output);
         },
         output, {input}, "cannot write " + output + ": it is the input file " + input},
        {"no name", [] {}, "", {}, "cannot write : no such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes links rather than their targets, as well as whole subtrees, so every
        // case starts from an empty folder.
        for (const auto& entry : fs::directory_iterator(folder()))
            fs::remove_all(entry.path());
        c.prepare();
        const Names before = entries();
        // is_regular_file follows links, so in the symbolic-link case this reads the input through
        // the output path. Paths that are not files keep an empty string.
        const std::string kept = fs::is_regular_file(c.path) ? readText(c.path) : "";
        const Result<void> written = writeFileReplacing(c.path, std::string_view("new"), c.inputs);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message, c.message);
        // The listing before and after must match, so a refused write leaves no temporary and
        // removes nothing.
        EXPECT_EQ(entries(), before);
        if (fs::is_regular_file(c.path)) {
            EXPECT_EQ(readText(c.path), kept);
        }
    }
}

TEST_F(FileHelpersFolder, InputsThatAreOtherFilesOrAbsentDoNotStopTheWrite) {
    const std::string output = pathOf("out.KVX");
    writeText(pathOf("prova1.txt"), "data");
    // The inputs are a different existing file, a missing file and an empty name. None of them is
    // the output, so none may block the write.
    const Names inputs = {pathOf("prova1.txt"), pathOf("absent.txt"), ""};
    ASSERT_TRUE(writeFileReplacing(output, std::string_view("new"), inputs));
    EXPECT_EQ(readText(output), "new");
    EXPECT_EQ(readText(pathOf("prova1.txt")), "data");
}

TEST(RandomCharacters, DrawsOnlyFromTheAlphabet) {
    // 900 draws from a 15-letter alphabet. Two such draws coming out equal has a chance of 15 to
    // the power -900, so the inequality check cannot fail by luck.
    const std::string drawn = randomCharacters("0123456789ABCDE", 900);
    ASSERT_EQ(drawn.size(), 900u);
    EXPECT_EQ(drawn.find_first_not_of("0123456789ABCDE"), std::string::npos);
    EXPECT_NE(drawn, randomCharacters("0123456789ABCDE", 900));
    // An empty alphabet gives an empty string even when 5 characters are asked for.
    EXPECT_EQ(randomCharacters("", 5), "");
}

} // namespace
} // namespace kvx::base
