// Reads arbitrary bytes as one page record into a fresh page over a small
// test set. A record that reads is written back and must read again to its
// exact end. That first write may turn values an element record spelled out
// into the ones an absent property stands for (a cell's zero picture scale
// reads back as its initial 1); from then on writing what was read must give
// the same bytes. Errors are expected outcomes; crashes, leaks, undefined
// behaviour and unstable round trips are not.
#include "documents/TWPPage.h"

#include "testdata/TDatabuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

kvx::testdata::TDatabuffer& smallTestSet() {
    static kvx::testdata::TDatabuffer* data = [] {
        auto* set = new kvx::testdata::TDatabuffer;
        set->AddTest(4);
        set->AddTest(4);
        set->ChannelLabels = {"Tempo\xA7s", "Pressione\xA7" "bar", "Portata\xA7l/min"};
        return set;
    }();
    return *data;
}

std::vector<std::uint8_t> write(const kvx::documents::TWPPage& page) {
    kvx::base::ByteWriter out;
    page.WritePageRecord(out);
    return out.take();
}

// Reads a record into a fresh page; false unless it reads to the end.
bool readWhole(std::span<const std::uint8_t> bytes, kvx::documents::TWPPage& page) {
    kvx::base::ByteReader in(bytes);
    return page.ReadPageRecord(in).ok() && in.atEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvx::testdata::TDatabuffer& tests = smallTestSet();
    kvx::base::ByteReader in(std::span<const std::uint8_t>(data, size));
    kvx::documents::TWPPage page;
    page.SetTestSet(&tests);
    if (!page.ReadPageRecord(in).ok())
        return 0;
    const std::vector<std::uint8_t> once = write(page);
    kvx::documents::TWPPage second;
    second.SetTestSet(&tests);
    if (!readWhole(once, second))
        std::abort();
    const std::vector<std::uint8_t> twice = write(second);
    kvx::documents::TWPPage third;
    third.SetTestSet(&tests);
    if (!readWhole(twice, third) || write(third) != twice)
        std::abort();
    return 0;
}
