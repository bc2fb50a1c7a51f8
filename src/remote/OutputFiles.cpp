/*
 * Checks and moves the files of the print-queue path. isOutputFileComplete reads at most the last
 * kilobyte of the driver's output and looks for the PDF end mark; copyWithoutReplacing streams the
 * source into a base::OutputFile that keeps an existing target; removeIfPresent clears the old
 * output before a print. FileDescriptor closes each descriptor it holds on every return path.
 */
#include "remote/OutputFiles.h"

#include "base/FileHelpers.h"
#include "base/OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::remote {

namespace {

constexpr std::string_view kPdfEndMark = "%%EOF";
// The size of the tail, in bytes, that is searched for the end mark.
constexpr off_t kEndMarkWindowBytes = 1024;

base::Error systemError(const std::string& what, int error) {
    return base::Error{what + ": " + base::fileErrorText(error), 0};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool isOutputFileComplete(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then rejects.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    // A 5000-byte file is read from offset 3976, its last 1024 bytes; a 300-byte file is read
    // whole from offset 0.
    const off_t start = info.st_size > kEndMarkWindowBytes ? info.st_size - kEndMarkWindowBytes : 0;
    std::string tail(static_cast<std::size_t>(info.st_size - start), '\0');
    // A single pread is made; a short read is searched as far as it got.
    const ssize_t got = ::pread(file.get(), tail.data(), tail.size(), start);
    if (got <= 0)
        return false;
    tail.resize(static_cast<std::size_t>(got));
    return tail.find(kPdfEndMark) != std::string::npos;
}

base::Result<void> copyWithoutReplacing(const std::string& source, const std::string& target) {
    // The target is opened first, so an existing target fails before the source is read.
    base::OutputFile out(target, base::ExistingFile::Keep);
    if (base::Result<void> opened = out.open(); !opened)
        return opened;
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0)
        return systemError("cannot read " + source, errno);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        // A read cut short by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError("cannot copy " + source + " to " + target, errno);
        if (got == 0)
            break;
        out.write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    return out.commit();
}

base::Result<void> removeIfPresent(const std::string& path) {
    // A file that is already absent (ENOENT) counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemError("cannot delete " + path, errno);
    return {};
}

} // namespace kvx::remote
