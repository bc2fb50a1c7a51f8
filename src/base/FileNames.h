#pragma once

#include <string>
#include <string_view>

namespace kvx::base {

// File names and their extensions in paths whose folders are separated by
// "/". The extension is the end of the file name from a dot, dot included;
// a name that starts with its dot (".KVX") is all extension.

// Where a file name's extension starts: at its last dot ("a.b.txt" has
// ".txt"), or at its first, as some of the classic names are cut ("a.b.txt"
// has ".b.txt").
enum class ExtensionDot { Last, First };

// The file name: what follows the last "/".
std::string_view fileNameOf(std::string_view path);

// The extension of the file name, "" when it has no dot.
std::string_view extensionOf(std::string_view path, ExtensionDot dot = ExtensionDot::Last);

// The path without the extension of its file name.
std::string_view withoutExtension(std::string_view path, ExtensionDot dot = ExtensionDot::Last);

// The path with the extension of its file name replaced by extension (which
// brings its own dot), or with extension added when the name has none.
std::string withExtension(std::string_view path, std::string_view extension, ExtensionDot dot = ExtensionDot::Last);

} // namespace kvx::base
