#pragma once

#include <string>
#include <string_view>

namespace kvx::testsupport {

// Whether KVX_UPDATE_GOLDEN=1 asks the golden tests to rewrite their files.
bool updatingGolden();

// Compares actual with the file at path byte for byte; with
// KVX_UPDATE_GOLDEN=1 writes actual to the file instead (the diff is then
// reviewed). A missing file fails the test with a hint.
void expectGoldenFile(const std::string& path, std::string_view actual);

// The same for a file below tests/golden/, named like "graphs/markers.txt".
void expectGolden(const std::string& name, std::string_view actual);

} // namespace kvx::testsupport
