/*
 * Compares test output with golden files, or rewrites those files when the environment variable
 * KVX_UPDATE_GOLDEN is set to 1. The output is compared with the file's bytes as they are, with no
 * line-end conversion.
 */
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kvx::testsupport {

bool updatingGolden() {
    const char* flag = std::getenv("KVX_UPDATE_GOLDEN");
    // Only the exact text "1" switches rewriting on; "true" or "0" leave the comparison in force.
    return flag != nullptr && std::string_view(flag) == "1";
}

void expectGoldenFile(const std::string& path, std::string_view actual) {
    if (updatingGolden()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        // The stream state is checked after the write, so either a failed open or a failed write
        // stops the test.
        ASSERT_TRUE(out) << "cannot write golden file " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path << " (run with KVX_UPDATE_GOLDEN=1)";
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(actual, expected) << "golden file " << path;
}

void expectGolden(const std::string& name, std::string_view actual) {
    // KVX_GOLDEN_DIR has to be defined when the file is compiled.
    expectGoldenFile(std::string(KVX_GOLDEN_DIR) + "/" + name, actual);
}

} // namespace kvx::testsupport
