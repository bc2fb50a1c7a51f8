#include "base/ByteWriter.h"

#include <cstring>

namespace kvx::base {

void ByteWriter::u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        u8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value));
    u32(static_cast<std::uint32_t>(value >> 32));
}

void ByteWriter::f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void ByteWriter::f64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u64(bits);
}

void ByteWriter::bytes(std::span<const std::uint8_t> data) {
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

void ByteWriter::text(std::string_view data) {
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

void ByteWriter::shortString(std::string_view data) {
    const std::string_view cut = data.substr(0, 255);
    u8(static_cast<std::uint8_t>(cut.size()));
    text(cut);
}

void ByteWriter::patchU32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace kvx::base
