/*
 * Tests that the reader program's desktop entry and MIME package are written into a data folder.
 * It checks where the two files go and what text they hold. It checks that an existing pair is
 * left alone unless forced, and that quotes, dollar signs, backslashes, newlines and XML
 * characters are escaped. It also checks that an unusable folder gives Failed. Folder paths come
 * from the ShellTestFolder fixture's pathOf.
 */
#include "shell/FileAssociation.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using FileAssociationTest = ShellTestFolder;

// The steps share one folder and build on each other: the first write, then the skip, then the
// forced write, then the rewrite after a deletion.
TEST_F(FileAssociationTest, WritesTheTypeAndTheEntryWhenMissingOnly) {
    const std::string data = pathOf("data");
    EXPECT_EQ(writeFileAssociation(data, "/opt/k/bin/kvxreader", "Kova7K document file", false),
              AssociationResult::Written);
    const AssociationFiles files = associationFilesIn(data);
    EXPECT_EQ(files.desktopEntryPath, data + "/applications/kvxreader.desktop");
    EXPECT_EQ(files.mimePackagePath, data + "/mime/packages/kvxreader-kvx.xml");
    const std::string entry = readText(files.desktopEntryPath);
    // The program path is quoted and the document is passed with %f; each key line ends with a
    // bare '\n'.
    EXPECT_NE(entry.find("Exec=\"/opt/k/bin/kvxreader\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-kvx;\n"), std::string::npos);
    const std::string mime = readText(files.mimePackagePath);
    EXPECT_NE(mime.find("<glob pattern=\"*.kvx\"/>"), std::string::npos);
    // Only the start of the upper-case glob is matched, so whatever follows the pattern in that
    // element is not pinned.
    EXPECT_NE(mime.find("<glob pattern=\"*.KVX\""), std::string::npos);
    EXPECT_NE(mime.find("<comment>Kova7K document file</comment>"), std::string::npos);

    // Present: left alone unless forced.
    writeText(files.desktopEntryPath, "kept");
    // Both files exist and force is false, so nothing is written; the next check proves the "kept"
    // text survived.
    EXPECT_EQ(writeFileAssociation(data, "/x", "t", false), AssociationResult::AlreadyPresent);
    EXPECT_EQ(readText(files.desktopEntryPath), "kept");
    EXPECT_EQ(writeFileAssociation(data, "/x", "t", true), AssociationResult::Written);
    EXPECT_NE(readText(files.desktopEntryPath), "kept");

    // One of the two gone: both written again.
    std::filesystem::remove(files.mimePackagePath);
    // Only the MIME package is missing, yet the call writes again: presence means both files, not
    // just one.
    EXPECT_EQ(writeFileAssociation(data, "/x", "t", false), AssociationResult::Written);
    EXPECT_TRUE(std::filesystem::exists(files.mimePackagePath));
}

TEST_F(FileAssociationTest, QuotesAndEscapesWhatTheDesktopWouldReadOtherwise) {
    // The program path holds a space, a quote, a dollar sign and a backslash, and the comment
    // holds a newline.
    const std::string entry = desktopEntryText("/opt/my progs/k\"v$x\\bin/kvxreader", "a\nb");
    // Inside the quotes '"', '$' and '\' get a backslash, which the string
    // type of the entry doubles once more.
    EXPECT_NE(entry.find("Exec=\"/opt/my progs/k\\\\\"v\\\\$x\\\\\\\\bin/kvxreader\" %f\n"), std::string::npos);
    // The newline becomes a space, so the comment cannot break the entry onto a second line.
    EXPECT_NE(entry.find("Comment=a b\n"), std::string::npos);
    // The MIME comment is XML text, so '<', '&' and '>' become entities.
    EXPECT_NE(mimePackageText("<&>").find("<comment>&lt;&amp;&gt;</comment>"), std::string::npos);
}

TEST_F(FileAssociationTest, FailsQuietlyWithoutAUsableFolder) {
    // An empty folder path fails even when forced.
    EXPECT_EQ(writeFileAssociation("", "/x", "t", true), AssociationResult::Failed);
    writeText(pathOf("file"), "not a folder");
    // A regular file where the folder should be also fails.
    EXPECT_EQ(writeFileAssociation(pathOf("file"), "/x", "t", true), AssociationResult::Failed);
}

} // namespace
} // namespace kvx::shell
