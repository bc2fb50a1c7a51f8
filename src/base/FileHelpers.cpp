/*
 * Helpers for choosing and writing output files: wildcard matching of names, random characters
 * from a per-thread generator, bounded reads of a file's first bytes, and the checks made before
 * writing. Each writeFileReplacing overload first runs checkOutputFile, then opens an OutputFile,
 * writes to it and returns the result of commit(). The streamed overload gives the producer a
 * ByteWriter whose drain passes pieces of at least 4 MiB to out.write at the producer's flush
 * points, and the rest once the producer returns.
 */
#include "base/FileHelpers.h"

#include "base/AsciiText.h"
#include "base/OutputFile.h"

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

// "*" and "?" with case-insensitive letters; the greedy walk remembers the
// last "*" and lets it take one more character when a later part fails.
bool matchesWildcards(std::string_view name, std::string_view mask) {
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    // Example: "aXbYb" against "a*b": the star first takes X and lets the middle b match, then
    // grows to XbY when the mask runs out early, so the last b matches.
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || toUpperAscii(mask[m]) == toUpperAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" fits "abc*".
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

} // namespace

std::string fileErrorText(int errorNumber) {
    // Common errors get fixed short texts, and EACCES and EPERM read the same.
    switch (errorNumber) {
    case ENOENT: return "no such file";
    case EISDIR: return "is a directory";
    case EACCES:
    case EPERM: return "permission denied";
    default: break;
    }
    // The system's own text, with a lower-case first letter so that it reads
    // on after "cannot write X: ".
    std::string text = std::strerror(errorNumber);
    if (!text.empty())
        text[0] = toLowerAscii(text[0]);
    return text;
}

namespace {

Error writeError(const std::string& path, int error) {
    return Error{"cannot write " + path + ": " + fileErrorText(error), 0};
}

// The folder a file path names: "." for a bare file name.
std::string folderOf(const std::string& path) {
    // "a/b/c" gives "a/b" and "/x" gives "/".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

std::string withTrailingSlash(std::string_view folder) {
    // An empty folder stays empty instead of becoming "/".
    std::string result(folder);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

bool matchesFileMask(std::string_view name, std::string_view mask) {
    if (matchesWildcards(name, mask))
        return true;
    // A mask ending in ".*" also matches names with no dot: "readme" fails "*.*" but fits "*".
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return matchesWildcards(name, mask.substr(0, mask.size() - 2));
    return false;
}

std::string randomCharacters(std::string_view alphabet, int count) {
    std::string result;
    // An empty alphabet, or a count of zero or less, gives an empty string.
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
    // A directory gives nothing rather than a prefix.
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
        // A short read means the end of the file; it sets failbit, not badbit, so the bytes read
        // so far are returned, while a read error gives nothing below.
        if (got < wanted)
            break;
    }
    if (in.bad())
        return std::nullopt;
    return bytes;
}

Result<void> checkOutputFile(const std::string& path, std::span<const std::string> inputs) {
    if (path.empty())
        return Error{"cannot write : no such file or directory", 0};
    for (const std::string& input : inputs) {
        std::error_code error;
        // A path that cannot be resolved yields false or an error, and either lets the check pass,
        // so a new output file is not refused here.
        if (fs::equivalent(path, input, error) && !error)
            return Error{"cannot write " + path + ": it is the input file " + input, 0};
    }
    const std::string target = writeTargetOf(path);
    const std::string folder = folderOf(target);
    struct stat folderStatus {};
    // The folder of the write target must exist and be a directory; a missing folder gets its own
    // message.
    if (::stat(folder.c_str(), &folderStatus) != 0) {
        if (errno == ENOENT)
            return Error{"folder " + folder + " does not exist", 0};
        return writeError(path, errno);
    }
    if (!S_ISDIR(folderStatus.st_mode))
        return writeError(path, ENOTDIR);

    struct stat existing {};
    // A target that does not exist yet needs no further check.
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

// How many bytes a streamed file is produced in before they go to the file.
constexpr std::size_t kStreamPieceBytes = std::size_t{4} << 20;

} // namespace

Result<void> writeFileReplacing(const std::string& path, std::span<const std::uint8_t> content,
                                std::span<const std::string> inputs) {
    // Nothing is opened when the checks fail.
    if (Result<void> usable = checkOutputFile(path, inputs); !usable)
        return usable;
    OutputFile out(path);
    if (Result<void> opened = out.open(); !opened)
        return opened;
    out.write(content);
    return out.commit();
}

Result<void> writeFileReplacing(const std::string& path, const std::function<void(ByteWriter&)>& produce,
                                std::span<const std::string> inputs) {
    if (Result<void> usable = checkOutputFile(path, inputs); !usable)
        return usable;
    OutputFile out(path);
    if (Result<void> opened = out.open(); !opened)
        return opened;
    // A producer that throws leaves no temporary file behind: out removes it.
    ByteWriter pieces([&out](std::span<const std::uint8_t> piece) { out.write(piece); }, kStreamPieceBytes);
    // Each flushPoint the producer reaches passes the held bytes to out.write once 4 MiB wait,
    // through the lambda's reference to out.
    produce(pieces);
    // Hands over the bytes that stayed below the piece size before commit.
    pieces.drainAll();
    return out.commit();
}

Result<void> writeFileReplacing(const std::string& path, std::string_view content,
                                std::span<const std::string> inputs) {
    // The text's characters are passed on as raw bytes.
    return writeFileReplacing(
        path,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
        inputs);
}

} // namespace kvx::base
