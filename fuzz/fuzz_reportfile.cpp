// Reads arbitrary bytes as a report file (".CRF") into a fresh report. What
// reads is written back and must read again; after that first write, which
// may turn values a record spelled out into the ones an absent property
// stands for (an empty format, a zero width), writing must be stable.
// Errors are expected outcomes; crashes, leaks, undefined behaviour and
// unstable round trips are not.
#include "reports/ReportFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<std::uint8_t> write(const kvx::reports::TWPReport& report) {
    kvx::base::ByteWriter out;
    kvx::reports::WriteReportFile(out, report);
    return out.take();
}

// Reads what was written, which must succeed, and writes it again.
std::vector<std::uint8_t> rewrite(const std::vector<std::uint8_t>& file) {
    auto read = kvx::reports::ReadReportFile(file);
    if (!read.ok())
        std::abort();
    return write(**read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = kvx::reports::ReadReportFile(std::span<const std::uint8_t>(data, size));
    if (!read.ok())
        return 0;
    const kvx::reports::TWPReport& report = **read;
    for (int g = 0; g < report.GroupCount(); ++g)
        (void)report.GroupRowCount(g);
    const std::vector<std::uint8_t> second = rewrite(write(report));
    if (rewrite(second) != second)
        std::abort();
    return 0;
}
