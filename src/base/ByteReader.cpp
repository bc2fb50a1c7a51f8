/*
 * Reads little-endian integers, floats, byte runs and length-prefixed strings from a byte span,
 * moving an offset forward. Every read goes through take. On the first shortfall take records one
 * error with the offset where it happened, and from then on every read returns zero or empty. A
 * caller can therefore read a whole record and check for failure once at the end. fits and count
 * test element counts read from the data against the bytes actually left.
 */
#include "base/ByteReader.h"

#include <cstring>

namespace kvx::base {

const std::uint8_t* ByteReader::take(std::size_t count) {
    if (m_failed)
        return nullptr;
    // The offset never exceeds the size, so the subtraction cannot wrap, and unlike offset + count
    // it cannot overflow for a huge count.
    if (count > m_bytes.size() - m_offset) {
        fail("Unexpected end of data");
        return nullptr;
    }
    const std::uint8_t* at = m_bytes.data() + m_offset;
    m_offset += count;
    return at;
}

void ByteReader::fail(std::string message) {
    // Only the first failure is kept, so the error names the offset where reading first went
    // wrong.
    if (m_failed)
        return;
    m_failed = true;
    m_error = Error{std::move(message), m_offset};
}

std::uint8_t ByteReader::u8() {
    const std::uint8_t* at = take(1);
    return at ? at[0] : 0;
}

std::uint16_t ByteReader::u16() {
    const std::uint8_t* at = take(2);
    // Low byte first: bytes 0x34 0x12 give 0x1234.
    return at ? static_cast<std::uint16_t>(at[0] | (at[1] << 8)) : 0;
}

std::uint32_t ByteReader::u32() {
    const std::uint8_t* at = take(4);
    if (!at)
        return 0;
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint64_t ByteReader::u64() {
    const std::uint64_t low = u32();
    const std::uint64_t high = u32();
    // Low half first. If the data runs out after the first half, the high half is 0 and the reader
    // has failed.
    return low | (high << 32);
}

float ByteReader::f32() {
    const std::uint32_t bits = u32();
    float value;
    // memcpy copies the bit pattern into the float without pointer casts.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ByteReader::f64() {
    const std::uint64_t bits = u64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t count) {
    const std::uint8_t* at = take(count);
    return at ? std::span<const std::uint8_t>(at, count) : std::span<const std::uint8_t>();
}

std::string ByteReader::text(std::size_t count) {
    const std::uint8_t* at = take(count);
    return at ? std::string(reinterpret_cast<const char*>(at), count) : std::string();
}

std::string ByteReader::shortString() {
    // A single length byte, so a short string holds at most 255 bytes; on failure the text read is
    // empty.
    const std::size_t length = u8();
    return text(length);
}

std::uint8_t ByteReader::peek() const {
    // The offset stays where it is, and at the end peek gives 0, as a failed u8 does.
    return remaining() > 0 ? m_bytes[m_offset] : 0;
}

void ByteReader::seek(std::size_t offset) {
    if (m_failed)
        return;
    // Seeking to exactly the end is allowed and leaves nothing to read.
    if (offset > m_bytes.size()) {
        fail("Unexpected end of data");
        return;
    }
    m_offset = offset;
}

bool ByteReader::fits(std::int64_t count, std::size_t minItemSize) {
    if (m_failed)
        return false;
    if (count < 0) {
        fail("Invalid count " + std::to_string(count));
        return false;
    }
    // A zero item size counts as one byte, which keeps the division below defined.
    const std::size_t itemSize = minItemSize == 0 ? 1 : minItemSize;
    // Dividing the bytes left avoids multiplying count by the item size: 10 items of 4 bytes fit
    // in 40 bytes but not in 39, since 39 / 4 is 9.
    if (static_cast<std::uint64_t>(count) > remaining() / itemSize) {
        fail("Count " + std::to_string(count) + " exceeds the data left");
        return false;
    }
    return true;
}

std::size_t ByteReader::count(std::size_t minItemSize) {
    // Read as signed, so fits can report a negative count instead of treating it as a huge size.
    const std::int32_t value = i32();
    if (!fits(value, minItemSize))
        return 0;
    return static_cast<std::size_t>(value);
}

} // namespace kvx::base
