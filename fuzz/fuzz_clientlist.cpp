// Feeds arbitrary bytes to the reader of the remote clients file and asks
// the list it gives about a few peers. Every range must have a prefix the
// matcher can use, and no line may give more than one entry or problem.
#include "remote/ClientAllowList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const kvx::remote::ClientAllowList list = kvx::remote::ClientAllowList::parse(text, problems);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (list.ranges().size() + problems.size() > lines)
        std::abort();
    for (const kvx::remote::ClientAllowList::Range& range : list.ranges())
        if (range.prefixBits < 0 || range.prefixBits > 128)
            std::abort();
    for (const char* peer : {"127.0.0.1", "10.1.2.3", "::1", "fe80::1", "::ffff:192.168.0.1"})
        (void)list.allows(*kvx::remote::parseClientAddress(peer));
    return 0;
}
