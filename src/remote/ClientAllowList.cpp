/*
 * Parses allow-list text into address ranges, loads that text from a size-bounded file and matches
 * peer addresses against the ranges. Every address, whether from entry text or from a peer, is
 * stored as 16 bytes with IPv4 mapped under ::ffff:, so one prefix comparison serves both
 * families. load reads the file and hands its text to parse, which collects a problem for each
 * line it drops.
 */
#include "remote/ClientAllowList.h"

#include "base/FileHelpers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>

namespace kvx::remote {

namespace {

// Longer than any address with its prefix; longer lines are not read into
// the address parser.
constexpr std::size_t kMaxEntryLength = 64;
// The ::ffff: prefix takes the first 96 bits, so an IPv4 /8 is stored as /104.
constexpr int kMappedPrefixBits = 96;

ClientAllowList::Address mappedIpv4(const std::uint8_t* ipv4) {
    ClientAllowList::Address address{};
    address[10] = 0xFF;
    address[11] = 0xFF;
    std::memcpy(address.data() + 12, ipv4, 4);
    return address;
}

std::string_view trimmed(std::string_view text) {
    // Carriage returns are trimmed so that lines of CRLF text parse.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The line as shown in a problem: at most 40 characters, control bytes as '?'.
std::string shown(std::string_view line) {
    std::string text(line.substr(0, 40));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    if (line.size() > 40)
        text += "...";
    return text;
}

// At most three digits and no sign keep the sum small; leading zeros pass, so "032" is 32.
std::optional<int> parsePrefixBits(std::string_view text, int maximum) {
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int bits = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        bits = bits * 10 + (c - '0');
    }
    if (bits > maximum)
        return std::nullopt;
    return bits;
}

} // namespace

std::optional<ClientAllowList::Address> parseClientAddress(std::string_view text) {
    if (text.empty() || text.size() > kMaxEntryLength)
        return std::nullopt;
    const std::string copy(text);   // the parser needs a terminated text
    std::uint8_t bytes[16] = {};
    if (::inet_pton(AF_INET, copy.c_str(), bytes) == 1)
        return mappedIpv4(bytes);
    if (::inet_pton(AF_INET6, copy.c_str(), bytes) == 1) {
        ClientAllowList::Address address{};
        std::memcpy(address.data(), bytes, 16);
        return address;
    }
    return std::nullopt;
}

ClientAllowList ClientAllowList::parse(std::string_view text, std::vector<std::string>& problems) {
    ClientAllowList list;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before any skipping, so blank and comment lines keep the numbers in problems
        // true to the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = trimmed(line);
        if (line.empty())
            continue;
        const std::size_t slash = line.find('/');
        const std::string_view addressText = line.substr(0, slash);
        // Only the address part decides: without a colon the prefix limit is 32, and the prefix is
        // then shifted into the mapped range.
        const bool isIpv4 = addressText.find(':') == std::string_view::npos;
        std::optional<Address> address = parseClientAddress(addressText);
        if (!address) {
            problems.push_back("line " + std::to_string(lineNumber) + ": \"" + shown(line) +
                               "\" is not an IPv4 or IPv6 address; left out");
            continue;
        }
        // Without a slash the range holds just this address.
        Range range{*address, 128};
        if (slash != std::string_view::npos) {
            std::optional<int> bits = parsePrefixBits(line.substr(slash + 1), isIpv4 ? 32 : 128);
            if (!bits) {
                problems.push_back("line " + std::to_string(lineNumber) + ": \"" + shown(line) +
                                   "\" has no prefix length from 0 to " + (isIpv4 ? "32" : "128") + "; left out");
                continue;
            }
            range.prefixBits = isIpv4 ? *bits + kMappedPrefixBits : *bits;
        }
        list.m_ranges.push_back(range);
    }
    return list;
}

// A failing existence check is not taken as a missing file; the path goes on to file_size.
base::Result<std::optional<ClientAllowList>> ClientAllowList::load(const std::string& path,
                                                                   std::vector<std::string>& problems) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
        return std::optional<ClientAllowList>{};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return base::Error{path + ": " + base::fileErrorText(error.value()), 0};
    if (size > kMaxClientAllowListBytes)
        return base::Error{path + " is longer than " + std::to_string(kMaxClientAllowListBytes) + " bytes", 0};
    // One byte more than allowed tells a file that grew since it was measured.
    errno = 0;
    // errno is cleared first so that a failed read which sets none is reported as EIO.
    std::optional<std::vector<std::uint8_t>> bytes = base::readFilePrefix(path, kMaxClientAllowListBytes + 1);
    if (!bytes)
        return base::Error{path + ": " + base::fileErrorText(errno != 0 ? errno : EIO), 0};
    if (bytes->size() > kMaxClientAllowListBytes)
        return base::Error{path + " is longer than " + std::to_string(kMaxClientAllowListBytes) + " bytes", 0};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return std::optional<ClientAllowList>(parse(text, problems));
}

bool ClientAllowList::allows(const sockaddr& peer) const {
    // The address is copied out of peer into a typed struct; for an AF_INET6 peer the caller's
    // storage must hold a whole sockaddr_in6.
    if (peer.sa_family == AF_INET) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, &peer, sizeof ipv4);
        return allows(mappedIpv4(reinterpret_cast<const std::uint8_t*>(&ipv4.sin_addr)));
    }
    if (peer.sa_family == AF_INET6) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, &peer, sizeof ipv6);
        Address address{};
        std::memcpy(address.data(), &ipv6.sin6_addr, 16);
        return allows(address);
    }
    // Any other family, such as a Unix socket, is never allowed.
    return false;
}

bool ClientAllowList::allows(const Address& address) const {
    // Ranges are tried in order and the first match allows; an empty list allows no one.
    for (const Range& range : m_ranges) {
        // Prefix 20 compares two whole bytes, then the top four bits of the third under mask 0xF0;
        // prefix 0 compares nothing and matches every address.
        const int fullBytes = range.prefixBits / 8;
        const int restBits = range.prefixBits % 8;
        if (std::memcmp(address.data(), range.address.data(), static_cast<std::size_t>(fullBytes)) != 0)
            continue;
        // Prefix 128 leaves restBits at 0, so address[16] is never read.
        if (restBits != 0) {
            const auto mask = static_cast<std::uint8_t>(0xFF << (8 - restBits));
            if ((address[fullBytes] & mask) != (range.address[fullBytes] & mask))
                continue;
        }
        return true;
    }
    return false;
}

} // namespace kvx::remote
