#include "base/FileHelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::base {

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

// The system's text for an error number, with a lower-case first letter so it
// reads on after "cannot write X: ".
std::string reasonText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

std::string fileErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT: return "no such file";
    case EISDIR: return "is a directory";
    case EACCES:
    case EPERM: return "permission denied";
    default: return reasonText(errorNumber);
    }
}

namespace {

Error writeError(const std::string& path, int error) {
    return Error{"cannot write " + path + ": " + reasonText(error), 0};
}

// The folder a file path names: "." for a bare file name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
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

std::string randomCharacters(std::string_view alphabet, int count) {
    std::string result;
    if (alphabet.empty())
        return result;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < count; ++i)
        result += alphabet[pick(randomGenerator())];
    return result;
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

namespace {

// The file a write of path replaces: a symbolic link is followed, so its
// target is replaced and the link stays.
std::string writeTarget(const std::string& path) {
    std::error_code linkError;
    if (fs::is_symlink(path, linkError)) {
        const fs::path resolved = fs::weakly_canonical(path, linkError);
        if (!linkError)
            return resolved.string();
    }
    return path;
}

} // namespace

Result<void> checkOutputFile(const std::string& path, std::span<const std::string> inputs) {
    if (path.empty())
        return writeError(path, ENOENT);
    for (const std::string& input : inputs) {
        std::error_code error;
        if (fs::equivalent(path, input, error) && !error)
            return Error{"cannot write " + path + ": it is the input file " + input, 0};
    }
    const std::string target = writeTarget(path);
    const std::string folder = folderOf(target);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0) {
        if (errno == ENOENT)
            return Error{"folder " + folder + " does not exist", 0};
        return writeError(path, errno);
    }
    if (!S_ISDIR(folderStatus.st_mode))
        return writeError(path, ENOTDIR);

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return writeError(path, EISDIR);
        // Checked on the bits themselves: a privileged user would pass access().
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Error{"cannot write " + path + ": permission denied (read-only file)", 0};
        if (::access(target.c_str(), W_OK) != 0)
            return writeError(path, errno);
    }
    return {};
}

namespace {

// How many bytes a streamed file is handed to the system in; each piece's
// write-back is started at once, so the final sync has little left to wait for.
constexpr std::size_t kStreamPieceBytes = std::size_t{4} << 20;

// Writes the content through a temporary file beside path's target (see
// writeFileReplacing). writeContent writes into the descriptor and returns
// 0, or the system's error number.
Result<void> replaceFile(const std::string& path, std::span<const std::string> inputs,
                         const std::function<int(int)>& writeContent) {
    if (Result<void> usable = checkOutputFile(path, inputs); !usable)
        return usable;
    const std::string target = writeTarget(path);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;

    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = target + ".~" + randomCharacters("0123456789abcdef", 8);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            return writeError(path, errno);
    }
    if (descriptor < 0)
        return writeError(path, EEXIST);

    int failure = 0;
    try {
        failure = writeContent(descriptor);
    } catch (...) {
        // A producer that throws leaves no temporary file behind.
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (failure == 0 && replacing) {
        // The owner may stay only where the system allows it; the bits always.
        [[maybe_unused]] const int owned = ::fchown(descriptor, existing.st_uid, existing.st_gid);
        if (::fchmod(descriptor, existing.st_mode & 07777) != 0)
            failure = errno;
    }
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return writeError(path, failure);
    }
    return {};
}

// Takes the pieces of a streamed file: writes each one and starts its
// write-back; the first failure sticks and later pieces are dropped.
class PieceWriter {
public:
    explicit PieceWriter(int descriptor) : m_descriptor(descriptor) {}

    void take(std::span<const std::uint8_t> piece) {
        if (m_failure != 0)
            return;
        if (!writeAll(m_descriptor, piece.data(), piece.size())) {
            m_failure = errno;
            return;
        }
#ifdef __linux__
        // Only a hint that saves waiting later; fsync still decides.
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_offset), static_cast<off_t>(piece.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
        m_offset += piece.size();
    }

    int failure() const { return m_failure; }

private:
    int m_descriptor;
    std::uint64_t m_offset = 0;
    int m_failure = 0;
};

} // namespace

Result<void> writeFileReplacing(const std::string& path, std::span<const std::uint8_t> content,
                                std::span<const std::string> inputs) {
    return replaceFile(path, inputs, [&](int descriptor) {
        return writeAll(descriptor, content.data(), content.size()) ? 0 : errno;
    });
}

Result<void> writeFileReplacing(const std::string& path, const std::function<void(ByteWriter&)>& produce,
                                std::span<const std::string> inputs) {
    return replaceFile(path, inputs, [&](int descriptor) {
        PieceWriter pieces(descriptor);
        ByteWriter out([&pieces](std::span<const std::uint8_t> piece) { pieces.take(piece); }, kStreamPieceBytes);
        produce(out);
        out.drainAll();
        return pieces.failure();
    });
}

Result<void> writeFileReplacing(const std::string& path, std::string_view content,
                                std::span<const std::string> inputs) {
    return writeFileReplacing(
        path,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
        inputs);
}

} // namespace kvx::base
