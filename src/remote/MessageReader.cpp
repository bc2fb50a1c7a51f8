/*
 * Splits one connection's bytes into requests. m_start marks the first unhandled byte, so taking a
 * request moves an offset instead of erasing the front of the buffer, and the buffer is compacted
 * only when it is fully consumed or its consumed prefix grows large.
 */
#include "remote/MessageReader.h"

#include "remote/Protocol.h"

namespace kvx::remote {

void MessageReader::append(std::string_view bytes) {
    // When every byte is consumed, the buffer restarts empty before the new bytes go in.
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    m_buffer.append(bytes);
}

bool MessageReader::hasMessage() const {
    return m_buffer.find(kEtx, m_start) != std::string::npos;
}

std::optional<std::string> MessageReader::takeMessage() {
    const std::size_t end = m_buffer.find(kEtx, m_start);
    // A request longer than kMaxMessageLength is not returned even with its ETX; overLong() tells
    // the caller.
    if (end == std::string::npos || end - m_start > kMaxMessageLength)
        return std::nullopt;
    std::string message = m_buffer.substr(m_start, end - m_start);
    m_start = end + 1;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > kMaxMessageLength) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    return message;
}

bool MessageReader::overLong() const {
    const std::size_t end = m_buffer.find(kEtx, m_start);
    const std::size_t length = (end == std::string::npos ? m_buffer.size() : end) - m_start;
    return length > kMaxMessageLength;
}

} // namespace kvx::remote
