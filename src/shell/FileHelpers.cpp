#include "shell/FileHelpers.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace kvx::shell {

namespace fs = std::filesystem;

namespace {

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// "*" and "?" with case-insensitive letters; the greedy walk remembers the
// last "*" and lets it take one more character when a later part fails.
bool matchesWildcards(std::string_view name, std::string_view mask) {
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || upperAscii(mask[m]) == upperAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// One generator per thread, seeded once. Seeding from the clock on every call
// would hand out the same name twice within one clock tick.
std::mt19937& randomGenerator() {
    thread_local std::mt19937 generator = [] {
        std::random_device device;
        const auto ticks = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<unsigned>(ticks),
                           static_cast<unsigned>(ticks >> 32)};
        return std::mt19937(seed);
    }();
    return generator;
}

bool entryExists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string withTrailingSlash(std::string_view folder) {
    std::string result(folder);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

bool matchesFileMask(std::string_view name, std::string_view mask) {
    if (matchesWildcards(name, mask))
        return true;
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return matchesWildcards(name, mask.substr(0, mask.size() - 2));
    return false;
}

std::string MakeUniqueTempName(std::string_view folder, std::string_view extension) {
    static constexpr char kDigits[] = "0123456789ABCDE";
    std::string suffix(extension);
    if (!suffix.empty() && suffix.front() != '.')
        suffix.insert(suffix.begin(), '.');
    const std::string prefix = withTrailingSlash(folder);
    std::uniform_int_distribution<int> digit(0, 14);
    std::string candidate;
    do {
        candidate = prefix;
        for (int i = 0; i < 9; ++i)
            candidate += kDigits[digit(randomGenerator())];
        candidate += suffix;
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
        if (it->symlink_status(statusError).type() == fs::file_type::directory)
            continue;
        if (matchesFileMask(it->path().filename().string(), mask))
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
        if (matchesFileMask(name, mask))
            list.push_back(std::move(name));
    }
}

std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::string& path,
                                                        std::size_t maxBytes) {
    std::error_code error;
    if (fs::is_directory(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof chunk, maxBytes - bytes.size());
        in.read(reinterpret_cast<char*>(chunk), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < wanted)
            break;
    }
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool writeFileReplacing(const std::string& path, std::span<const std::uint8_t> content) {
    std::uniform_int_distribution<int> digit(0, 15);
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = path + ".~";
        for (int i = 0; i < 8; ++i)
            temporary += "0123456789abcdef"[digit(randomGenerator())];
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;
    const bool written = writeAll(descriptor, content.data(), content.size()) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool writeFileReplacing(const std::string& path, std::string_view content) {
    return writeFileReplacing(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()),
                                            content.size()));
}

} // namespace kvx::shell
