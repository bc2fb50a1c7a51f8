#pragma once

#include "base/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace kvx::remote {

// A longer file is refused as a whole rather than read in part.
inline constexpr std::size_t kMaxClientAllowListBytes = 64 * 1024;

// The clients the remote command server answers (the install's
// System/remote-clients.txt, shell::RemoteClientsFilePath()): addresses and address
// ranges (address/prefix bits), IPv4 or IPv6. IPv4 entries and IPv4 peers are
// compared as IPv4-mapped IPv6 addresses (::ffff:a.b.c.d), so "10.0.0.0/8"
// and "::ffff:10.0.0.0/104" name the same clients.
class ClientAllowList {
public:
    using Address = std::array<std::uint8_t, 16>;
    struct Range {
        Address address{};
        int prefixBits = 128;
    };

    // Reads the text of the file: one address or address/prefix per line;
    // "#" starts a comment, blank lines and surrounding blanks are skipped.
    // A line that is not an entry is left out and described in problems as
    // "line N: ...". Host names are not entries (no name is looked up).
    static ClientAllowList parse(std::string_view text, std::vector<std::string>& problems);

    // Reads the file at path: nothing when there is no file (every client is
    // answered), an error when it exists but cannot be read or is longer
    // than kMaxClientAllowListBytes.
    static base::Result<std::optional<ClientAllowList>> load(const std::string& path,
                                                             std::vector<std::string>& problems);

    // True when the peer address (IPv4 or IPv6) lies in one of the ranges.
    bool allows(const sockaddr& peer) const;
    bool allows(const Address& address) const;

    const std::vector<Range>& ranges() const { return m_ranges; }

private:
    std::vector<Range> m_ranges;
};

// The address of an IPv4 or IPv6 text, IPv4 mapped into IPv6; nothing for
// any other text.
std::optional<ClientAllowList::Address> parseClientAddress(std::string_view text);

} // namespace kvx::remote
