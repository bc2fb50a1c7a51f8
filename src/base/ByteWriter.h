#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kvx::base {

// Appends little-endian integers, floats and short strings to a byte buffer.
// A writer made with a drain hands its bytes on in pieces instead of keeping
// them all: at each flushPoint() where more than the threshold waits, and at
// drainAll(); size(), data() and patchU32 then see only the bytes still held.
class ByteWriter {
public:
    using Drain = std::function<void(std::span<const std::uint8_t>)>;

    ByteWriter() = default;
    ByteWriter(Drain drain, std::size_t thresholdBytes) : m_drain(std::move(drain)), m_threshold(thresholdBytes) {}

    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void i8(std::int8_t value) { u8(static_cast<std::uint8_t>(value)); }
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
    void f32(float value);
    void f64(double value);
    void bytes(std::span<const std::uint8_t> data);
    void text(std::string_view data);
    // One length byte and the characters; texts longer than 255 are cut to 255.
    void shortString(std::string_view data);
    // Overwrites 4 bytes already written, for sizes known only afterwards.
    void patchU32(std::size_t offset, std::uint32_t value);
    // Appends count bytes for the caller to fill in (zeros until it does);
    // valid until the next write.
    std::uint8_t* extend(std::size_t count);
    // Cuts the bytes held back to size (after extend gave more than was used).
    void shrinkTo(std::size_t size) { if (size < m_bytes.size()) m_bytes.resize(size); }

    // Where a producer allows a hand-over: drains when more than the
    // threshold waits. Does nothing without a drain.
    void flushPoint() {
        if (m_drain && m_bytes.size() >= m_threshold)
            drainAll();
    }
    // Hands every byte held to the drain (none without one).
    void drainAll();

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& data() const { return m_bytes; }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    void append(const std::uint8_t* data, std::size_t size);

    std::vector<std::uint8_t> m_bytes;
    Drain m_drain;
    std::size_t m_threshold = 0;
};

} // namespace kvx::base
