/*
 * Creates a unique temporary file beside the target, gathers written bytes into a 1 MiB buffer
 * that flush hands to the system, and on Commit flushes, syncs, closes and renames the temporary
 * over the target. fail keeps only the first message and sets a sticky flag that turns later
 * Writes into no-ops. discard closes the descriptor and removes the temporary, and the destructor
 * calls it. Commit clears m_temporary only after the rename succeeds, so the later discard leaves
 * the new target in place.
 */
#include "tools/ReplacingFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::tools {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

std::string systemError() { return std::strerror(errno); }

} // namespace

ReplacingFileWriter::ReplacingFileWriter(std::string targetPath) : m_target(std::move(targetPath)) {}

ReplacingFileWriter::~ReplacingFileWriter() { discard(); }

// Name is the target plus ".~" plus 8 random hex digits. O_EXCL makes creation fail on an existing
// name, which is retried with a new name up to 100 times; any other error stops at once.
bool ReplacingFileWriter::Open() {
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<int> digit(0, 15);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = m_target + ".~";
        for (int i = 0; i < 8; ++i)
            m_temporary += "0123456789abcdef"[digit(generator)];
        m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor >= 0) {
            m_buffer.reserve(kBufferBytes);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    // On failure the last name may belong to an existing file, so it is forgotten to keep discard
    // from unlinking it.
    m_temporary.clear();
    fail("cannot create a file beside " + m_target + ": " + systemError());
    return false;
}

void ReplacingFileWriter::Write(std::string_view bytes) {
    if (m_failed || m_descriptor < 0)
        return;
    // Example: 900 KiB buffered and 200 KiB more arriving exceeds 1 MiB, so the buffer is flushed
    // before appending.
    if (m_buffer.size() + bytes.size() > kBufferBytes && !flush())
        return;
    // A piece of 1 MiB or more is placed in the emptied buffer and written out at once.
    if (bytes.size() >= kBufferBytes) {
        m_buffer.assign(bytes);
        flush();
        return;
    }
    m_buffer.append(bytes);
}

void ReplacingFileWriter::CopyPermissionsFrom(const std::string& path) {
    struct stat status {};
    // Only the 12 permission bits are copied; if stat fails the file keeps the mode it was created
    // with.
    if (m_descriptor >= 0 && ::stat(path.c_str(), &status) == 0)
        ::fchmod(m_descriptor, status.st_mode & 07777);
}

bool ReplacingFileWriter::flush() {
    const char* p = m_buffer.data();
    std::size_t left = m_buffer.size();
    // write may take fewer bytes than asked, so the loop advances by what was taken and retries on
    // EINTR.
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write " + m_target + ": " + systemError());
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
#ifdef __linux__
    // Starts the write-back of these bytes now, so that the sync of Commit
    // has little left to wait for; only a hint, the sync still decides.
    ::sync_file_range(m_descriptor, static_cast<off_t>(m_written), static_cast<off_t>(m_buffer.size()),
                      SYNC_FILE_RANGE_WRITE);
#endif
    // m_written is the file offset where the next flushed range starts.
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

// The order matters: data is flushed, synced and closed before the rename, so the target name only
// switches to a complete file.
bool ReplacingFileWriter::Commit() {
    if (m_descriptor < 0 || m_failed) {
        discard();
        return false;
    }
    if (!flush()) {
        discard();
        return false;
    }
    if (::fsync(m_descriptor) != 0) {
        fail("cannot write " + m_target + ": " + systemError());
        discard();
        return false;
    }
    const int descriptor = m_descriptor;
    // Cleared before close so that discard never closes this descriptor a second time, whatever
    // close returns.
    m_descriptor = -1;
    if (::close(descriptor) != 0) {
        fail("cannot write " + m_target + ": " + systemError());
        discard();
        return false;
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail("cannot replace " + m_target + ": " + systemError());
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void ReplacingFileWriter::fail(const std::string& what) {
    if (!m_failed)
        m_error = what;
    m_failed = true;
}

void ReplacingFileWriter::discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace kvx::tools
