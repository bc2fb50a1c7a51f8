#include "remote/OutputFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::remote {

namespace {

constexpr std::string_view kPdfEndMark = "%%EOF";
constexpr off_t kEndMarkWindowBytes = 1024;

base::Error systemError(const std::string& what, int error) {
    return base::Error{what + ": " + std::strerror(error), 0};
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

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool isOutputFileComplete(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    const off_t start = info.st_size > kEndMarkWindowBytes ? info.st_size - kEndMarkWindowBytes : 0;
    std::string tail(static_cast<std::size_t>(info.st_size - start), '\0');
    const ssize_t got = ::pread(file.get(), tail.data(), tail.size(), start);
    if (got <= 0)
        return false;
    tail.resize(static_cast<std::size_t>(got));
    return tail.find(kPdfEndMark) != std::string::npos;
}

std::string temporaryPathBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".~kvx-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

base::Result<void> publishWithoutReplacing(const std::string& temporaryPath, const std::string& finalPath) {
    // link() refuses an existing target, so the check and the publication
    // are one step.
    const int linked = ::link(temporaryPath.c_str(), finalPath.c_str());
    const int error = errno;
    ::unlink(temporaryPath.c_str());
    if (linked != 0)
        return error == EEXIST ? base::Error{finalPath + " exists and is kept", 0}
                               : systemError("cannot write " + finalPath, error);
    return {};
}

base::Result<void> copyWithoutReplacing(const std::string& source, const std::string& target) {
    if (::access(target.c_str(), F_OK) == 0)
        return base::Error{target + " exists and is kept", 0};
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0)
        return systemError("cannot read " + source, errno);
    const std::string temporary = temporaryPathBeside(target);
    {
        FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (out.get() < 0)
            return systemError("cannot write " + target, errno);
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || !writeAll(out.get(), buffer, static_cast<std::size_t>(got < 0 ? 0 : got))) {
                const int error = errno;
                ::unlink(temporary.c_str());
                return systemError("cannot copy " + source + " to " + target, error);
            }
            if (got == 0)
                break;
        }
    }
    return publishWithoutReplacing(temporary, target);
}

base::Result<void> removeIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemError("cannot delete " + path, errno);
    return {};
}

} // namespace kvx::remote
