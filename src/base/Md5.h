#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kvx::base {

// The MD5 message digest (RFC 1321) of a byte sequence: 16 bytes, shown as
// 32 lower-case hexadecimal digits. The document window's fingerprint check
// compares two of them.
std::array<std::uint8_t, 16> md5(std::span<const std::uint8_t> bytes);
std::string md5Hex(std::span<const std::uint8_t> bytes);

} // namespace kvx::base
