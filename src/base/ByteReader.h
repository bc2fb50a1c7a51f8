#pragma once

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kvx::base {

// Reads little-endian integers, floats and short strings from a byte span.
// The error is sticky: after the first failure every read returns 0 or an
// empty value, so a block is checked once at its end with ok().
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool ok() const { return !m_failed; }
    std::size_t offset() const { return m_offset; }
    std::size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }
    bool atEnd() const { return remaining() == 0; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32();
    double f64();

    // Returns the next n bytes, or an empty span (and fails) when fewer are left.
    std::span<const std::uint8_t> bytes(std::size_t count);
    std::string text(std::size_t count);
    // One length byte followed by that many 8-bit characters.
    std::string shortString();
    // Looks at the next byte without consuming it; 0 at the end.
    std::uint8_t peek() const;
    void skip(std::size_t count) { bytes(count); }
    void seek(std::size_t offset);

    // Reads a signed 32-bit count and checks that the input can still hold
    // count items of at least minItemSize bytes each; fails otherwise.
    std::size_t count(std::size_t minItemSize);
    // Checks a count that was already read the same way.
    bool fits(std::int64_t count, std::size_t minItemSize);

    // Records the first failure; later calls keep the first message.
    void fail(std::string message);
    Error takeError() const { return m_error; }
    const Error& error() const { return m_error; }

private:
    const std::uint8_t* take(std::size_t count);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_failed = false;
    Error m_error;
};

} // namespace kvx::base
