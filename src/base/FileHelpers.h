#pragma once

#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::base {

// Generic file helpers. Paths are the operating system's byte strings,
// folders are separated by "/".

// Appends "/" unless the folder is empty or already ends with one.
std::string withTrailingSlash(std::string_view folder);

// Matches a bare file name against a mask the way the classic system does:
// "*" stands for any run of characters, "?" for exactly one, letters match
// regardless of case, and a mask ending in ".*" also matches the names that
// match it without that ending (so "*.*" matches every name, "report.*"
// matches "report").
bool matchesFileMask(std::string_view name, std::string_view mask);

// count characters drawn at random from alphabet, from one generator per
// thread seeded once (so calls within one clock tick still differ).
std::string randomCharacters(std::string_view alphabet, int count);

// What went wrong, from the system's error number, in words a user
// understands: "no such file", "is a directory", "permission denied", or the
// system's own text with a lower-case first letter. Every message that names
// a system error takes its words from here.
std::string fileErrorText(int errorNumber);

// Reads at most maxBytes from the start of a file; nullopt when the file
// cannot be opened or read, or is a folder.
std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::string& path,
                                                        std::size_t maxBytes);

// Whether path can take an output file, with the refusals writeFileReplacing
// makes (below); for writers that hand the file to another library, and for
// commands that check their output before long work.
Result<void> checkOutputFile(const std::string& path, std::span<const std::string> inputs = {});

// Writes an output file whole through OutputFile (base/OutputFile.h): under a
// fresh temporary name in the same folder, synced and renamed over path, so a
// failure leaves the previous file as it was and no temporary file behind. Refused,
// with the file untouched:
//   - a path that is the same file as one of inputs (the files the content
//     was made from): "cannot write X: it is the input file Y";
//   - an existing file without any write permission bit, whoever runs the
//     program: "cannot write X: permission denied (read-only file)";
//   - a folder that does not exist: "folder F does not exist";
//   - anything else the system refuses: "cannot write X: " + its reason in
//     lower case ("is a directory", "not a directory", "permission denied").
// A replaced file keeps its permission bits (and its owner where the
// system allows); a symbolic link is written through to its target.
Result<void> writeFileReplacing(const std::string& path, std::span<const std::uint8_t> content,
                                std::span<const std::string> inputs = {});
Result<void> writeFileReplacing(const std::string& path, std::string_view content,
                                std::span<const std::string> inputs = {});
// The same for content too large to hold at once: produce writes it into a
// writer that hands it to the temporary file in pieces at its flush points.
Result<void> writeFileReplacing(const std::string& path, const std::function<void(ByteWriter&)>& produce,
                                std::span<const std::string> inputs = {});

} // namespace kvx::base
