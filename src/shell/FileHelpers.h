#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The shell's own file operations on temporary and listed files. Paths are
// the operating system's byte strings, folders are separated by "/"; the
// generic helpers they build on are in base/FileHelpers.h.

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

} // namespace kvx::shell
