/*
 * Splits paths at the last "/" and file names at a dot, returning views into the given path;
 * withoutExtension cuts by the extension's length, and withExtension copies that cut and appends.
 */
#include "base/FileNames.h"

namespace kvx::base {

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view extensionOf(std::string_view path, ExtensionDot dot) {
    const std::string_view name = fileNameOf(path);
    // Only the file name is searched, so a dot in a folder name never counts: "a.b/c" has no
    // extension.
    const std::size_t at = dot == ExtensionDot::Last ? name.rfind('.') : name.find('.');
    return at == std::string_view::npos ? std::string_view() : name.substr(at);
}

std::string_view withoutExtension(std::string_view path, ExtensionDot dot) {
    return path.substr(0, path.size() - extensionOf(path, dot).size());
}

std::string withExtension(std::string_view path, std::string_view extension, ExtensionDot dot) {
    std::string result(withoutExtension(path, dot));
    result += extension;
    return result;
}

} // namespace kvx::base
