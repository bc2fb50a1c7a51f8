/*
 * Tests three file helpers. MakeUniqueTempName builds a name from a folder, a separator, nine
 * characters from 0-9 and A-E, and an extension. DeleteFilesByMask removes entries matching a mask
 * in one folder. ListFilesByMask appends bare names matching a path mask to a list. The two plain
 * tests need no files on disk. The fixture tests work inside folder() of ShellTestFolder.
 */
#include "shell/FileHelpers.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using Names = std::vector<std::string>;

// The folder need not exist for name making; only the shape of the name is checked.
TEST(UniqueTempName, HasNineDigitsFromZeroToE) {
    const std::string folder = ::testing::TempDir() + "kvx-none";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string name = MakeUniqueTempName(folder, ".~tm");
        // For ".~tm" the length is the folder, one '/', nine characters and four extension
        // characters.
        ASSERT_EQ(name.size(), folder.size() + 1 + 9 + 4) << name;
        EXPECT_EQ(name.substr(0, folder.size() + 1), folder + "/");
        EXPECT_EQ(name.substr(name.size() - 4), ".~tm");
        const std::string digits = name.substr(folder.size() + 1, 9);
        // Only the digits 0-9 and the letters A to E may appear in the nine characters.
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDE"), std::string::npos) << digits;
        seen.insert(name);
    }
    // Calls in quick succession still differ.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UniqueTempName, AddsSeparatorAndDotOnlyWhenMissing) {
    struct Case { const char* folder; const char* extension; const char* prefix; const char* suffix; };
    // A missing '/' is added, and so is a missing '.' before a non-empty extension; an empty
    // extension adds nothing, not even the dot.
    const Case cases[] = {
        {"/tmp/k", "~tm", "/tmp/k/", ".~tm"},
        {"/tmp/k/", ".~tm", "/tmp/k/", ".~tm"},
        {"/tmp/k", "", "/tmp/k/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.extension);
        const std::string name = MakeUniqueTempName(c.folder, c.extension);
        // rfind with position 0 returns 0 only when the name starts with the prefix.
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u);
        EXPECT_EQ(name.size(), std::string(c.prefix).size() + 9 + std::string(c.suffix).size());
        EXPECT_EQ(name.substr(name.size() - std::string(c.suffix).size()), c.suffix);
    }
}

class FileHelpersFolder : public ShellTestFolder {
protected:
    // Each file gets the text "x"; only the names matter to these tests.
    void makeFiles(const Names& names) {
        for (const std::string& name : names)
            writeText(pathOf(name), "x");
    }
};

// Each name is created on disk before the next call, so later names must step around existing
// files.
TEST_F(FileHelpersFolder, UniqueTempNameAvoidsExistingFiles) {
    // Fill the folder with names, then check a fresh one is none of them.
    std::set<std::string> taken;
    for (int i = 0; i < 50; ++i) {
        const std::string name = MakeUniqueTempName(folder(), ".~tm");
        writeText(name, "");
        taken.insert(name);
    }
    EXPECT_EQ(taken.size(), 50u);
    // The 51st name must match none of the 50 files now in the folder.
    EXPECT_EQ(taken.count(MakeUniqueTempName(folder(), ".~tm")), 0u);
}

TEST_F(FileHelpersFolder, DeleteByMaskRemovesOnlyMatchingFiles) {
    makeFiles({"a.~tm", "B.~TM", ".hidden.~tm", "keep.KVX", "a.~tm.KVX"});
    std::filesystem::create_directory(pathOf("dir.~tm"));
    std::filesystem::create_symlink(pathOf("keep.KVX"), pathOf("link.~tm"));
    // The match ignores letter case ("B.~TM" goes) and takes names starting with a dot. The mask
    // must match at the end, so "a.~tm.KVX" stays. The folder dir.~tm stays. The link link.~tm
    // goes while its target keep.KVX stays.
    DeleteFilesByMask(folder(), "*.~tm");
    EXPECT_EQ(entries(), (Names{"a.~tm.KVX", "dir.~tm", "keep.KVX"}));
    // A missing folder is simply skipped.
    DeleteFilesByMask(pathOf("absent"), "*");  // ignored
}

TEST_F(FileHelpersFolder, ListByMaskAppendsBareNames) {
    makeFiles({"one.CPF", "two.cpf", "three.CGF"});
    std::filesystem::create_directory(pathOf("dir.CPF"));
    Names list = {"already there"};
    // "two.cpf" matches despite its letter case, the folder dir.CPF is listed too, and three.CGF
    // is not.
    ListFilesByMask(list, folder() + "/*.CPF");
    // New names are appended after the existing entry, which keeps first place.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], "already there");
    // Listing order is not fixed, so only the appended part is sorted before comparing.
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list, (Names{"already there", "dir.CPF", "one.CPF", "two.cpf"}));

    Names none;
    // A missing folder adds nothing to the list.
    ListFilesByMask(none, folder() + "/absent/*.CPF");
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace kvx::shell
