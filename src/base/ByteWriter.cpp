/*
 * Encodes values as little-endian bytes onto the held vector. Each multi-byte write is built from
 * single u8 pushes or from one memcpy into space that extend() opens at the end, and floats go
 * through their bit patterns. drainAll() and patchU32() work only on the bytes still held.
 */
#include "base/ByteWriter.h"

#include <cstring>

namespace kvx::base {

void ByteWriter::u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u32(std::uint32_t value) {
    // Lowest byte first: 0x11223344 is written as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8)
        u8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value));
    u32(static_cast<std::uint32_t>(value >> 32));
}

void ByteWriter::f32(float value) {
    std::uint32_t bits;
    // memcpy copies the float's bit pattern without reading the float through an integer, and u32
    // stores those bits unchanged.
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void ByteWriter::f64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u64(bits);
}

void ByteWriter::bytes(std::span<const std::uint8_t> data) {
    append(data.data(), data.size());
}

void ByteWriter::text(std::string_view data) {
    append(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

void ByteWriter::append(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;
    // Bytes of this writer's own buffer would move when it grows.
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(m_bytes.data());
    if (at >= begin && at < begin + m_bytes.size()) {
        m_bytes.insert(m_bytes.end(), data, data + size);
        return;
    }
    // The source lies outside the buffer, so growing first and copying afterwards cannot move it.
    std::memcpy(extend(size), data, size);
}

void ByteWriter::shortString(std::string_view data) {
    // substr keeps a shorter text whole, so the count always fits the single length byte.
    const std::string_view cut = data.substr(0, 255);
    u8(static_cast<std::uint8_t>(cut.size()));
    text(cut);
}

std::uint8_t* ByteWriter::extend(std::size_t count) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + count);
    return m_bytes.data() + at;
}

void ByteWriter::drainAll() {
    if (!m_drain || m_bytes.empty())
        return;
    m_drain(m_bytes);
    m_bytes.clear();
}

void ByteWriter::patchU32(std::size_t offset, std::uint32_t value) {
    // at() throws std::out_of_range when the four bytes are not all still held.
    for (int i = 0; i < 4; ++i)
        m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace kvx::base
