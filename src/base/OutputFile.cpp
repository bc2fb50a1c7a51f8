/*
 * Writes an output file under a fresh name beside its target, gathering small writes in a buffer,
 * then syncs it and renames it over the target, or links it to a path that must not exist yet. The
 * calls run open, any number of writes, then commit. The first system error is kept in m_failure.
 * Later writes then do nothing, and commit reports that error for m_path. discard, which the
 * destructor also runs, closes the descriptor and removes any temporary file left behind.
 */
#include "base/OutputFile.h"

#include "base/FileHelpers.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::base {

namespace fs = std::filesystem;

namespace {

// Bytes gathered before they are handed to the system.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// New random names are tried only while the name is taken (EEXIST). Any other error stops at once.
constexpr int kNameAttempts = 100;

// write may take fewer bytes than asked, so it loops. An interrupted call is retried. On false,
// errno holds the failing call's error.
bool writeAll(int descriptor, const char* data, std::size_t size) {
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

Error cannotWrite(const std::string& path, int errorNumber) {
    return Error{"cannot write " + path + ": " + fileErrorText(errorNumber), 0};
}

Error existsAndIsKept(const std::string& path) { return Error{path + " exists and is kept", 0}; }

// Creates a new file under a fresh random name beside target; the
// descriptor, or -1 with errno set.
int createFreshBeside(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = temporaryNameBeside(target);
        const int descriptor = createNewFile(temporary);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST)
            break;
    }
    temporary.clear();
    return -1;
}

} // namespace

// Only a symbolic link is resolved, so the temporary file sits beside the link's target and the
// rename replaces the target, not the link. If resolving fails, the path itself is used.
std::string writeTargetOf(const std::string& path) {
    std::error_code linkError;
    if (fs::is_symlink(path, linkError)) {
        const fs::path resolved = fs::weakly_canonical(path, linkError);
        if (!linkError)
            return resolved.string();
    }
    return path;
}

int createNewFile(const std::string& path) {
    // O_EXCL with O_NOFOLLOW fails with EEXIST on anything already there, a dangling link
    // included. The 0666 is reduced by the process umask.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::string temporaryNameBeside(const std::string& target) {
    return target + ".~" + randomCharacters("0123456789abcdef", 8);
}

// The empty file is closed at once, and its name is returned. Removing it is the caller's job.
Result<std::string> createTemporaryBeside(const std::string& path) {
    std::string temporary;
    const int descriptor = createFreshBeside(path, temporary);
    if (descriptor < 0)
        return cannotWrite(path, errno);
    ::close(descriptor);
    return temporary;
}

Result<void> publishWithoutReplacing(const std::string& temporaryPath, const std::string& finalPath) {
    // link() refuses an existing final path, so the check and the
    // publication are one step.
    const int linked = ::link(temporaryPath.c_str(), finalPath.c_str());
    // errno is saved before unlink, which may overwrite it.
    const int error = errno;
    ::unlink(temporaryPath.c_str());
    if (linked != 0)
        return error == EEXIST ? existsAndIsKept(finalPath) : cannotWrite(finalPath, error);
    return {};
}

OutputFile::OutputFile(std::string path, ExistingFile existing) : m_path(std::move(path)), m_existing(existing) {}

OutputFile::~OutputFile() { discard(); }

// Resets every field, so one object can be opened again. discard first removes a temporary file
// from an earlier open.
Result<void> OutputFile::open() {
    discard();
    m_failure = 0;
    m_written = 0;
    m_buffer.clear();
    m_replacing = false;
    if (m_existing == ExistingFile::Keep) {
        struct stat status {};
        // lstat does not follow links, so a dangling link also counts as existing.
        if (::lstat(m_path.c_str(), &status) == 0)
            return existsAndIsKept(m_path);
        m_target = m_path;
    } else {
        m_target = writeTargetOf(m_path);
        struct stat existing {};
        // The mode and owner are recorded so commit can restore them. When stat fails, the new
        // file keeps the umask-reduced mode.
        if (::stat(m_target.c_str(), &existing) == 0) {
            m_replacing = true;
            m_mode = existing.st_mode & 07777;
            m_owner = existing.st_uid;
            m_group = existing.st_gid;
        }
    }
    m_descriptor = createFreshBeside(m_target, m_temporary);
    if (m_descriptor < 0)
        return writeError(errno);
    m_buffer.reserve(kBufferBytes);
    return {};
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void OutputFile::write(std::string_view bytes) {
    if (m_failure != 0 || m_descriptor < 0)
        return;
    // A failed flush records the failure and drops these bytes.
    if (m_buffer.size() + bytes.size() > kBufferBytes && !flush())
        return;
    // With a 1 MiB buffer, a 2 MiB piece goes straight to the file once the buffer has been
    // flushed.
    if (bytes.size() >= kBufferBytes) {
        // Large pieces skip the buffer.
        if (!writeAll(m_descriptor, bytes.data(), bytes.size())) {
            fail(errno);
            return;
        }
#ifdef __linux__
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_written), static_cast<off_t>(bytes.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
        m_written += bytes.size();
        return;
    }
    m_buffer.append(bytes);
}

bool OutputFile::flush() {
    if (!writeAll(m_descriptor, m_buffer.data(), m_buffer.size())) {
        fail(errno);
        return false;
    }
#ifdef __linux__
    // Starts the write-back of these bytes now, so that the sync of commit
    // has little left to wait for; only a hint, the sync still decides.
    ::sync_file_range(m_descriptor, static_cast<off_t>(m_written), static_cast<off_t>(m_buffer.size()),
                      SYNC_FILE_RANGE_WRITE);
#endif
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

// The sync comes before the rename, so the renamed file already holds its content on disk. After
// any failure the descriptor is closed and the temporary file removed.
Result<void> OutputFile::commit() {
    // commit without a successful open reports EBADF.
    if (m_descriptor < 0 && m_failure == 0)
        fail(EBADF);
    if (m_failure == 0)
        flush();
    if (m_failure == 0 && ::fsync(m_descriptor) != 0)
        fail(errno);
    if (m_failure == 0 && m_replacing) {
        // The owner may stay only where the system allows it; the bits always.
        [[maybe_unused]] const int owned = ::fchown(m_descriptor, m_owner, m_group);
        if (::fchmod(m_descriptor, m_mode) != 0)
            fail(errno);
    }
    if (m_descriptor >= 0) {
        const int descriptor = m_descriptor;
        // The descriptor is cleared before close, so discard never closes it twice.
        m_descriptor = -1;
        if (::close(descriptor) != 0)
            fail(errno);
    }
    if (m_failure != 0) {
        const Error error = writeError(m_failure);
        discard();
        return error;
    }
    if (m_existing == ExistingFile::Keep) {
        // The name is taken out of m_temporary so discard leaves the file alone.
        // publishWithoutReplacing removes it itself.
        const std::string temporary = std::move(m_temporary);
        m_temporary.clear();
        return publishWithoutReplacing(temporary, m_path);
    }
    // The temporary file is in the target's folder, so the rename replaces the target in one step.
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const Error error = writeError(errno);
        discard();
        return error;
    }
    m_temporary.clear();
    return {};
}

void OutputFile::discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

// The first failure wins. Zero becomes EIO, so a failure is never lost as "none".
void OutputFile::fail(int errorNumber) {
    if (m_failure == 0)
        m_failure = errorNumber != 0 ? errorNumber : EIO;
}

Error OutputFile::writeError(int errorNumber) const { return cannotWrite(m_path, errorNumber); }

} // namespace kvx::base
