/*
 * Makes unused temporary names and deletes or lists the folder entries that match a wildcard mask.
 * The matching rules come from base::matchesFileMask and the random characters from
 * base::randomCharacters. File-system errors are not reported: a walk that hits one simply ends
 * early.
 */
#include "shell/FileHelpers.h"

#include "base/FileHelpers.h"

#include <filesystem>
#include <system_error>

namespace kvx::shell {

namespace fs = std::filesystem;

namespace {

bool entryExists(const std::string& path) {
    std::error_code error;
    // symlink_status sees a dangling link as existing, so its name is not handed out. Any error
    // counts as free.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

} // namespace

std::string MakeUniqueTempName(std::string_view folder, std::string_view extension) {
    static constexpr char kDigits[] = "0123456789ABCDE";
    std::string suffix(extension);
    if (!suffix.empty() && suffix.front() != '.')
        suffix.insert(suffix.begin(), '.');
    const std::string prefix = base::withTrailingSlash(folder);
    std::string candidate;
    do {
        candidate = prefix + base::randomCharacters(kDigits, 9) + suffix;
    } while (entryExists(candidate));
    return candidate;
}

void DeleteFilesByMask(std::string_view folder, std::string_view mask) {
    // Collected first, so removing entries does not disturb the folder walk.
    std::vector<fs::path> doomed;
    std::error_code error;
    fs::directory_iterator it(fs::path(std::string(folder)), error);
    if (error)
        return;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code statusError;
        // symlink_status keeps a link to a folder among the candidates; removing it deletes only
        // the link itself.
        if (it->symlink_status(statusError).type() == fs::file_type::directory)
            continue;
        if (base::matchesFileMask(it->path().filename().string(), mask))
            doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) {
        std::error_code removeError;
        fs::remove(path, removeError);
    }
}

void ListFilesByMask(std::vector<std::string>& list, std::string_view pattern) {
    const std::size_t slash = pattern.rfind('/');
    std::string folder = ".";
    std::string_view mask = pattern;
    if (slash != std::string_view::npos) {
        folder = std::string(pattern.substr(0, slash + 1));
        mask = pattern.substr(slash + 1);
    }
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error)
        return;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return;
        std::string name = it->path().filename().string();
        if (base::matchesFileMask(name, mask))
            list.push_back(std::move(name));
    }
}

} // namespace kvx::shell
