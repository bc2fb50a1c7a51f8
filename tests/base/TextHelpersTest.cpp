/*
 * Tests the ASCII case helpers and the path-extension helpers through tables of inputs and
 * expected results. Case folding touches only the letters A to Z and a to z, so Windows-1252 bytes
 * pass through unchanged and compare as different, while ordering folds to lower case before
 * comparing. The extension table covers both the last-dot and the first-dot rules, a dot inside a
 * folder name, a name that is all extension, a trailing dot and the empty path.
 */
#include "base/AsciiText.h"
#include "base/FileNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvx::base {
namespace {

TEST(AsciiText, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(toUpperAscii("prova1.txt \xe8\xe0 [Jedi Path]"), "PROVA1.TXT \xe8\xe0 [JEDI PATH]");
    EXPECT_EQ(toLowerAscii("Last WHF Used \xC8"), "last whf used \xC8");
    // Each pair is checked in the given order only, so "abc" against "ab" needs its own row to
    // show that the longer string is not less.
    struct Case { const char* a; const char* b; bool equal; bool less; };
    const Case cases[] = {
        {"report.KVX", "REPORT.kvx", true, false},
        {"abc", "abd", false, true},
        {"ABC", "abd", false, true},
        {"ab", "abc", false, true},           // a prefix comes first
        {"abc", "ab", false, false},
        {"_", "Z", false, true},              // letters fold to lower case, so "_" sorts first
        {"\xe8", "\xc8", false, false},       // Windows-1252 letters are not folded
        {"", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(lessIgnoringCase(c.a, c.b), c.less);
    }
}

TEST(FileNames, ExtensionsFromTheLastOrTheFirstDotOfTheName) {
    struct Case {
        const char* path;
        ExtensionDot dot;
        const char* extension;
        const char* replaced;  // with ".CGF"
    };
    const Case cases[] = {
        {"dir/prova1.txt", ExtensionDot::Last, ".txt", "dir/prova1.CGF"},
        {"dir/prova.1.txt", ExtensionDot::Last, ".txt", "dir/prova.1.CGF"},
        {"dir/prova.1.txt", ExtensionDot::First, ".1.txt", "dir/prova.CGF"},
        {"dir.x/prova", ExtensionDot::Last, "", "dir.x/prova.CGF"},     // a dot in a folder is no extension
        {"dir.x/prova", ExtensionDot::First, "", "dir.x/prova.CGF"},
        {"dir/.KVX", ExtensionDot::Last, ".KVX", "dir/.CGF"},          // a name that is all extension
        {"prova.", ExtensionDot::Last, ".", "prova.CGF"},
        {"prova", ExtensionDot::Last, "", "prova.CGF"},
        {"", ExtensionDot::Last, "", ".CGF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(extensionOf(c.path, c.dot), c.extension);
        EXPECT_EQ(withExtension(c.path, ".CGF", c.dot), c.replaced);
        // Joining withoutExtension and extensionOf must give back the whole path under either dot
        // rule, including paths with no extension, so the two functions always split at the same
        // place.
        EXPECT_EQ(std::string(withoutExtension(c.path, c.dot)) + std::string(extensionOf(c.path, c.dot)), c.path);
    }
    EXPECT_EQ(fileNameOf("/a/b/prova1.txt"), "prova1.txt");
    EXPECT_EQ(fileNameOf("prova1.txt"), "prova1.txt");
    // A path that ends in a slash has an empty file name rather than the last folder's name.
    EXPECT_EQ(fileNameOf("/a/b/"), "");
}

} // namespace
} // namespace kvx::base
