/*
 * Tests OutputFile and the helpers below it. The writer gathers bytes in a temporary file beside
 * the target and makes them visible only at commit. Commit either replaces the target or, in
 * ExistingFile::Keep mode, refuses whenever a file is already there. The order is open, then
 * write, then commit, and a writer dropped without commit leaves the old file and removes its
 * temporary. The lower-level helpers are also tested directly for the shape of temporary names,
 * exclusive creation, publishing without replacing, and the wording of errors.
 */
#include "base/OutputFile.h"

#include "base/FileHelpers.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvx::base {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class OutputFileFolder : public testsupport::TestFolder {};

TEST_F(OutputFileFolder, WritesInPiecesAndReplacesKeepingThePermissions) {
    const std::string path = pathOf("out.NRM");
    writeText(path, "old content");
    fs::permissions(path, static_cast<fs::perms>(0640), fs::perm_options::replace);
    OutputFile out(path);
    ASSERT_TRUE(out.open());
    std::string expected;
    for (int piece = 0; piece < 40; ++piece) {
        // Small pieces gather in the buffer; every tenth is larger than it.
        const std::string text(piece % 10 == 9 ? (std::size_t{3} << 20) : 70000 + piece, static_cast<char>('a' + piece % 26));
        out.write(text);
        expected += text;
    }
    EXPECT_EQ(readText(path), "old content");  // nothing is seen before the commit
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(entries(), Names{"out.NRM"});
}

TEST_F(OutputFileFolder, AnUncommittedWriterLeavesTheOldFileAndNoTemporary) {
    const std::string path = pathOf("out.KVX");
    writeText(path, "old");
    {
        // The writer is scoped so its destruction, without commit, is what gets tested.
        OutputFile out(path);
        ASSERT_TRUE(out.open());
        out.write(std::string_view("half"));
        EXPECT_EQ(entries().size(), 2u);  // the temporary beside it
    }
    EXPECT_EQ(readText(path), "old");
    EXPECT_EQ(entries(), Names{"out.KVX"});
}

TEST_F(OutputFileFolder, AFailedCommitSaysWhyAndLeavesTheOldFileAndNoTemporary) {
    // The final path becomes a folder while the file is written: the rename
    // is refused by the system.
    const std::string path = pathOf("out.KVX");
    OutputFile out(path);
    ASSERT_TRUE(out.open());
    out.write(std::string_view("new"));
    // The target becomes a folder after open, and a file is put inside so the folder is not empty.
    // The system then refuses to move the temporary onto it.
    fs::create_directory(path);
    writeText(pathOf("out.KVX/inside"), "x");
    const Result<void> committed = out.commit();
    ASSERT_FALSE(committed);
    // Only the prefix is checked, since the reason after the colon comes from the system.
    EXPECT_EQ(committed.error().message.rfind("cannot write " + path + ": ", 0), 0u) << committed.error().message;
    // The only entry left is the folder, so the temporary was removed even though commit failed.
    EXPECT_EQ(entries(), Names{"out.KVX"});
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(OutputFileFolder, NeverReplaceModeKeepsAnExistingFile) {
    const std::string path = pathOf("out.pdf");
    writeText(path, "theirs");
    // Existing before the write: refused at once.
    {
        OutputFile out(path, ExistingFile::Keep);
        const Result<void> opened = out.open();
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message, path + " exists and is kept");
    }
    // Appearing while the file is written: refused at the commit.
    const std::string later = pathOf("later.pdf");
    OutputFile out(later, ExistingFile::Keep);
    ASSERT_TRUE(out.open());
    out.write(std::string_view("ours"));
    // The file appears between open and commit, so the check must be made again at commit, not
    // only at open.
    writeText(later, "theirs");
    const Result<void> committed = out.commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().message, later + " exists and is kept");
    EXPECT_EQ(readText(path), "theirs");
    EXPECT_EQ(readText(later), "theirs");
    EXPECT_EQ(entries(), (Names{"later.pdf", "out.pdf"}));

    // A dangling symbolic link counts as an existing file too.
    const std::string dangling = pathOf("dangling.pdf");
    // The link points at nothing. Refusing it means no file is ever created through the link at
    // its target.
    fs::create_symlink(pathOf("nowhere.pdf"), dangling);
    OutputFile linked(dangling, ExistingFile::Keep);
    EXPECT_FALSE(linked.open());
    EXPECT_FALSE(fs::exists(pathOf("nowhere.pdf")));

    // Nothing there: the file appears whole.
    const std::string fresh = pathOf("fresh.pdf");
    OutputFile written(fresh, ExistingFile::Keep);
    ASSERT_TRUE(written.open());
    written.write(std::string_view("%PDF"));
    ASSERT_TRUE(written.commit());
    EXPECT_EQ(readText(fresh), "%PDF");
    EXPECT_EQ(entries(), (Names{"dangling.pdf", "fresh.pdf", "later.pdf", "out.pdf"}));
}

// Temporary names are drawn at random and created exclusively, so a link
// planted where a temporary file might go is never followed.
TEST_F(OutputFileFolder, TemporaryNamesAreFreshAndNeverFollowALink) {
    const std::string target = pathOf("out.KVX");
    std::set<std::string> names;
    // A name is the target plus ".~" and eight more characters, which makes it ten longer. Among
    // 200 draws at least 196 must be distinct.
    for (int i = 0; i < 200; ++i) {
        const std::string name = temporaryNameBeside(target);
        ASSERT_EQ(name.rfind(target + ".~", 0), 0u) << name;
        ASSERT_EQ(name.size(), target.size() + 10);
        names.insert(name);
    }
    EXPECT_GT(names.size(), 195u);

    const std::string victim = pathOf("victim.txt");
    writeText(victim, "precious");
    const std::string planted = pathOf("planted");
    const std::string dangling = pathOf("dangling");
    fs::create_symlink(victim, planted);
    fs::create_symlink(pathOf("created-through-link"), dangling);
    // A link to a file, a dangling link and a plain file all make createNewFile fail with EEXIST.
    // Creation is exclusive and does not follow links.
    for (const std::string& path : {planted, dangling, victim}) {
        SCOPED_TRACE(path);
        // errno is cleared first so a stale EEXIST cannot make the check pass.
        errno = 0;
        EXPECT_EQ(createNewFile(path), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_FALSE(fs::exists(pathOf("created-through-link")));

    const Result<std::string> reserved = createTemporaryBeside(target);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->rfind(target + ".~", 0), 0u);
    // symlink_status checks the name itself, so the reserved temporary must be an empty regular
    // file, not a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*reserved)));
    EXPECT_EQ(fs::file_size(*reserved), 0u);
}

TEST_F(OutputFileFolder, PublishingLinksIntoPlaceOnceAndAlwaysRemovesTheTemporary) {
    const std::string finalPath = pathOf("job.pdf");
    const Result<std::string> first = createTemporaryBeside(finalPath);
    ASSERT_TRUE(first);
    writeText(*first, "first");
    // The first publish finds no file and succeeds. The second finds job.pdf and refuses, and the
    // third fails for want of a folder. Each failure must still remove its temporary, so only
    // job.pdf remains.
    ASSERT_TRUE(publishWithoutReplacing(*first, finalPath));
    EXPECT_EQ(readText(finalPath), "first");

    const Result<std::string> second = createTemporaryBeside(finalPath);
    ASSERT_TRUE(second);
    writeText(*second, "second");
    const Result<void> published = publishWithoutReplacing(*second, finalPath);
    ASSERT_FALSE(published);
    EXPECT_EQ(published.error().message, finalPath + " exists and is kept");
    EXPECT_EQ(readText(finalPath), "first");
    EXPECT_EQ(entries(), Names{"job.pdf"});

    const Result<std::string> third = createTemporaryBeside(finalPath);
    ASSERT_TRUE(third);
    const Result<void> noFolder = publishWithoutReplacing(*third, pathOf("absent/job.pdf"));
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().message, "cannot write " + pathOf("absent/job.pdf") + ": no such file");
    EXPECT_EQ(entries(), Names{"job.pdf"});
}

TEST_F(OutputFileFolder, ATemporaryThatCannotBeMadeSaysWhy) {
    OutputFile out(pathOf("absent/out.KVX"));
    const Result<void> opened = out.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "cannot write " + pathOf("absent/out.KVX") + ": no such file");
    // commit after a failed open also fails, and no temporary can be made in the missing folder.
    EXPECT_FALSE(out.commit());
    EXPECT_FALSE(createTemporaryBeside(pathOf("absent/out.KVX")));
}

TEST(FileErrorText, NamesTheCommonCausesAndLowersTheSystemsText) {
    struct Case { int errorNumber; const char* text; };
    // EACCES and EPERM both read "permission denied". The last two rows expect the system's own
    // message in lower case.
    const Case cases[] = {
        {ENOENT, "no such file"},
        {EISDIR, "is a directory"},
        {EACCES, "permission denied"},
        {EPERM, "permission denied"},
        {ENOTDIR, "not a directory"},
        {ENOSPC, "no space left on device"},
        {EADDRINUSE, "address already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fileErrorText(c.errorNumber), c.text);
    }
}

} // namespace
} // namespace kvx::base
