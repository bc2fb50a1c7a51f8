#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testdata/TextBytes.h"

namespace kvx::testdata {

// Reads a test file line by line with large buffered reads. A line's text
// ends at its first CR or LF; the reader then moves past the next LF, so a
// file with CR-only line ends is one line. Text longer than kMaxLineBytes is
// a read error; skipped bytes after a CR are never buffered.
class TextLineReader {
public:
    enum class Status { Line, End, Error };

    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 30;
    static constexpr std::size_t kBufferBytes = std::size_t{4} << 20;

    TextLineReader() = default;
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // False when the file cannot be opened or is a directory.
    bool open(const std::string& path);
    // Why open or the last read failed: the errno value (EISDIR for a
    // directory), or 0 when a line was longer than kMaxLineBytes.
    int errorNumber() const { return m_errorNumber; }
    // The file's size in bytes when it was opened (0 when unknown).
    std::int64_t fileSize() const { return m_fileSize; }
    // The next line's text, valid until the next call. End when no byte is
    // left before the call; Error when reading failed.
    Status next(std::string_view& line);
    // The following lines as one block of bytes, line ends included: every
    // line of the block ends with LF except the file's last one. Bytes
    // between a CR and the next LF may be left out (no line's text holds
    // them). Valid until the next call.
    Status nextBlock(std::string_view& block);

private:
    // Reads more bytes after m_end, moving or growing the buffer as needed;
    // false on a read error or when the pending text would be too long.
    bool fill();
    // Reads and drops bytes up to and including the next LF, keeping the
    // line text that starts at the front of the buffer.
    bool skipPastLineFeed(std::size_t textLength);
    // When the pending partial line has a CR, keeps its text and the CR and
    // drops the bytes up to the next LF; false on a read error.
    bool collapseAfterCarriageReturn();

    int m_fd = -1;
    std::int64_t m_fileSize = 0;
    BulkVector<char> m_buffer;
    std::size_t m_initialBytes = kBufferBytes;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    int m_errorNumber = 0;
};

} // namespace kvx::testdata
