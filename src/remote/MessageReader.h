#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::remote {

// The bytes one connection has received and not yet handled. A request is
// the text before an ETX; bytes after it stay for the next request. The
// buffer holds at most kMaxMessageLength characters without an ETX before
// the connection counts as over-long, so a connection costs bounded memory
// as long as its reader stops receiving while a whole request is waiting.
class MessageReader {
public:
    void append(std::string_view bytes);
    // The next whole request without its ETX, removed from the buffer.
    std::optional<std::string> takeMessage();
    // True when a whole request is waiting.
    bool hasMessage() const;
    // True when more than kMaxMessageLength characters came without an ETX.
    bool overLong() const;
    std::size_t bufferedBytes() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    std::size_t m_start = 0;
};

} // namespace kvx::remote
