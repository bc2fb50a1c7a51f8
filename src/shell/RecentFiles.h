#pragma once

#include "base/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvx::shell {

// The recent-files list "recenti.set": a signed 32-bit little-endian count N,
// then N times a signed 32-bit length L and L bytes of path, no terminator.
// Most recent first; the main window keeps at most kMaxRecentFiles.
inline constexpr std::size_t kMaxRecentFiles = 10;

// What a read produced: the paths read before any failure, and the failure.
struct RecentFilesContent {
    std::vector<std::string> files;
    std::optional<base::Error> error;
};

// Reads the list from bytes. A count or a length that is negative or larger
// than the bytes left stops the read with an error; the paths read up to
// there are kept. Bytes after the last path are ignored.
RecentFilesContent parseRecentFiles(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> serializeRecentFiles(const std::vector<std::string>& files);

// Reads the file; a missing or damaged file gives what could be read
// (possibly nothing). Never fails.
std::vector<std::string> readRecentFiles(const std::string& filePath);
// Writes through a temporary file renamed into place; the error says why it failed.
base::Result<void> writeRecentFiles(const std::string& filePath, const std::vector<std::string>& files);

} // namespace kvx::shell
