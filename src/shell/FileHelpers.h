#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// File helpers of the application shell. Paths are the operating system's
// byte strings, folders are separated by "/".

// Appends "/" unless the folder is empty or already ends with one.
std::string withTrailingSlash(std::string_view folder);

// Matches a bare file name against a mask the way the classic system does:
// "*" stands for any run of characters, "?" for exactly one, letters match
// regardless of case, and a mask ending in ".*" also matches the names that
// match it without that ending (so "*.*" matches every name, "report.*"
// matches "report").
bool matchesFileMask(std::string_view name, std::string_view mask);

// Returns folder + 9 random characters from "0123456789ABCDE" + extension,
// drawing again while a file of that name exists. "/" is added after a
// non-empty folder that lacks it, "." before a non-empty extension that lacks
// it.
std::string MakeUniqueTempName(std::string_view folder, std::string_view extension);

// Deletes every non-folder entry of folder whose name matches mask, hidden
// ones included; failures are ignored.
void DeleteFilesByMask(std::string_view folder, std::string_view mask);

// Appends the bare names of all entries (files and folders, hidden ones
// included) that match pattern, a path whose last part holds the wildcards,
// in the order the file system returns them. A pattern without "/" looks in
// the current folder. A folder that cannot be read adds nothing.
void ListFilesByMask(std::vector<std::string>& list, std::string_view pattern);

// Reads at most maxBytes from the start of a file; nullopt when the file
// cannot be opened or read, or is a folder.
std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::string& path,
                                                        std::size_t maxBytes);

// Writes the whole content under a temporary name in the same folder and
// renames it over path, so a failure leaves the previous file as it was.
// Returns false on any failure (the temporary file is removed).
bool writeFileReplacing(const std::string& path, std::span<const std::uint8_t> content);
bool writeFileReplacing(const std::string& path, std::string_view content);

} // namespace kvx::shell
