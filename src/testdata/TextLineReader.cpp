/*
 * Reads a file sequentially through one growing buffer and hands out single lines (next) or runs
 * of whole lines (nextBlock) as views into it, which hold only until the next call. open resets
 * the state and sizes the first buffer from the file size. fill compacts, grows and refills the
 * buffer, and skipPastLineFeed discards bytes up to the next LF. A CR ends a line's text: next
 * drops everything from it to the LF, nextBlock only once a partial line fills half the buffer.
 * Errors keep errno in m_errorNumber, which stays 0 when a line exceeds kMaxLineBytes.
 */
#include "testdata/TextLineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::testdata {

namespace {

// A read asks for at least this much room; otherwise the buffer is compacted or grown.
constexpr std::size_t kMinReadBytes = std::size_t{64} << 10;

} // namespace

TextLineReader::~TextLineReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reopening closes the previous file and clears the buffer positions and end-of-file flag, so
// nothing pending from that file is handed out again.
bool TextLineReader::open(const std::string& path) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_begin = m_end = 0;
    m_eof = false;
    m_errorNumber = 0;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_errorNumber = errno;
        return false;
    }
    struct stat status {};
    // A failing fstat is not an error; the size then counts as 0, as for pipes and devices.
    const bool known = ::fstat(m_fd, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_errorNumber = EISDIR;
        return false;
    }
    m_fileSize = known && S_ISREG(status.st_mode) ? status.st_size : 0;
    // Small files get a small buffer; it grows when a line needs more.
    const std::size_t wanted = static_cast<std::size_t>(m_fileSize) + kMinReadBytes;
    // Example: a 10 KiB file wants 74 KiB, but the first buffer never falls below 128 KiB; larger
    // files get their size plus 64 KiB, capped by kBufferBytes.
    m_initialBytes = std::max(2 * kMinReadBytes, std::min(kBufferBytes, wanted));
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool TextLineReader::fill() {
    // After end of file nothing is read and true is returned, so callers detect the end by m_begin
    // == m_end.
    if (m_eof)
        return true;
    if (m_fd < 0)
        return false;
    if (m_buffer.empty())
        m_buffer.resize(m_initialBytes);
    // With less than 64 KiB free, pending bytes move to the front; if that frees too little the
    // buffer doubles, unless the pending partial line already exceeds kMaxLineBytes, which fails
    // with error number 0.
    if (m_buffer.size() - m_end < kMinReadBytes) {
        const std::size_t pending = m_end - m_begin;
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, pending);
            m_begin = 0;
            m_end = pending;
        }
        if (m_buffer.size() - m_end < kMinReadBytes) {
            if (pending > kMaxLineBytes) {
                m_errorNumber = 0;
                return false;
            }
            m_buffer.resize(m_buffer.size() * 2);
        }
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        // A read interrupted by a signal is retried; a zero-byte read marks the end of file, and
        // fill still succeeds.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_errorNumber = errno;
            return false;
        }
        if (got == 0)
            m_eof = true;
        m_end += static_cast<std::size_t>(got);
        return true;
    }
}

// Keeps the first textLength bytes and reads chunks over the space after them until one holds an
// LF; m_begin then points past it and m_end past the chunk, so the skipped bytes are gone. At end
// of file nothing stays pending.
bool TextLineReader::skipPastLineFeed(std::size_t textLength) {
    // The text sits at the front of the buffer; everything after it is
    // overwritten by the bytes being skipped.
    if (m_buffer.size() < textLength + kMinReadBytes)
        m_buffer.resize(textLength + m_initialBytes);
    for (;;) {
        ssize_t got = 0;
        if (!m_eof) {
            got = ::read(m_fd, m_buffer.data() + textLength, m_buffer.size() - textLength);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_errorNumber = errno;
                return false;
            }
        }
        if (got == 0) {
            m_eof = true;
            m_begin = m_end = textLength;
            return true;
        }
        m_end = textLength + static_cast<std::size_t>(got);
        const char* from = m_buffer.data() + textLength;
        if (const void* lineFeed = std::memchr(from, '\n', static_cast<std::size_t>(got))) {
            m_begin = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - m_buffer.data()) + 1;
            return true;
        }
    }
}

TextLineReader::Status TextLineReader::next(std::string_view& line) {
    if (m_begin == m_end) {
        if (!fill())
            return Status::Error;
        if (m_begin == m_end)
            return Status::End;
    }
    std::size_t scanned = 0;  // bytes after m_begin known to hold no CR or LF
    for (;;) {
        char* base = m_buffer.data();
        const char* start = base + m_begin;
        const char* from = start + scanned;
        const std::size_t available = m_end - m_begin - scanned;
        // The CR search stops at the LF, so a CR of a later line is not taken. Example: "a\rb\nc"
        // gives the line "a" and resumes at "c".
        const char* lineFeed = static_cast<const char*>(std::memchr(from, '\n', available));
        const char* limit = lineFeed ? lineFeed : base + m_end;
        const char* carriageReturn =
            static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(limit - from)));
        if (carriageReturn) {
            const std::size_t textLength = static_cast<std::size_t>(carriageReturn - start);
            if (lineFeed) {
                line = {start, textLength};
                m_begin = static_cast<std::size_t>(lineFeed - base) + 1;
                return Status::Line;
            }
            // A CR whose LF is not yet buffered: the text moves to the front so skipPastLineFeed
            // can reuse the rest of the buffer, and the line is returned from the front.
            std::memmove(base, start, textLength);
            m_begin = 0;
            m_end = textLength;
            if (!skipPastLineFeed(textLength))
                return Status::Error;
            line = {m_buffer.data(), textLength};
            return Status::Line;
        }
        if (lineFeed) {
            line = {start, static_cast<std::size_t>(lineFeed - start)};
            m_begin = static_cast<std::size_t>(lineFeed - base) + 1;
            return Status::Line;
        }
        // Everything pending is now scanned; scanned is relative to m_begin, so it stays right
        // when fill moves the pending bytes to the front.
        scanned = m_end - m_begin;
        if (m_eof) {
            line = {start, scanned};
            m_begin = m_end;
            return Status::Line;
        }
        if (!fill())
            return Status::Error;
    }
}

} // namespace kvx::testdata

namespace kvx::testdata {

// Example: pending "x;y\rjunk" followed in the file by "more\nz" becomes "x;y\r\nz": the text and
// CR stay, the bytes up to the LF are dropped, and the LF and what follows move behind the CR.
// Without a CR nothing changes.
bool TextLineReader::collapseAfterCarriageReturn() {
    char* base = m_buffer.data();
    const char* start = base + m_begin;
    const char* carriageReturn =
        static_cast<const char*>(std::memchr(start, '\r', m_end - m_begin));
    if (!carriageReturn)
        return true;
    const std::size_t kept = static_cast<std::size_t>(carriageReturn - start) + 1;
    std::memmove(base, start, kept);
    m_begin = 0;
    m_end = kept;
    if (!skipPastLineFeed(kept))
        return false;
    if (m_begin == m_end) {
        // The file ended before an LF: the CR ends the last line.
        m_begin = 0;
        return true;
    }
    // Put the LF and what follows right after the CR.
    const std::size_t lineFeed = m_begin - 1;
    std::memmove(m_buffer.data() + kept, m_buffer.data() + lineFeed, m_end - lineFeed);
    m_end = kept + (m_end - lineFeed);
    m_begin = 0;
    return true;
}

// Unlike next, a block holds every complete line pending, each with its CR and LF kept, and ends
// at the last LF; only an unterminated last line ends without one.
TextLineReader::Status TextLineReader::nextBlock(std::string_view& block) {
    if (m_begin == m_end) {
        if (!fill())
            return Status::Error;
        if (m_begin == m_end)
            return Status::End;
    }
    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const std::size_t pending = m_end - m_begin;
        if (const void* lastLineFeed = ::memrchr(start, '\n', pending)) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lastLineFeed) - start) + 1;
            block = {start, length};
            m_begin += length;
            return Status::Line;
        }
        if (m_eof) {
            block = {start, pending};
            m_begin = m_end;
            return Status::Line;
        }
        // One partial line: once it fills half the buffer, a CR in it means
        // the rest up to the LF can be dropped instead of buffered.
        if (pending >= kBufferBytes / 2 && !collapseAfterCarriageReturn())
            return Status::Error;
        // Collapsing may reach the end of file; the loop then returns the kept text as the last
        // block without another fill.
        if (m_eof)
            continue;
        if (!fill())
            return Status::Error;
    }
}

} // namespace kvx::testdata
