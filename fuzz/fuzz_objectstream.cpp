// Decodes arbitrary bytes as object records, generically with the record
// dump and into a registered class with a property of every kind. What reads
// is written back and must read again to the same bytes. Errors are expected
// outcomes; crashes, leaks, undefined behaviour and unstable round trips are not.
#include "../tests/pageframework/ProbeComponent.h"

#include "pageframework/ObjectRecordDump.h"
#include "pageframework/ObjectStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using kvx::pageframework::testing::ProbeCell;
using kvx::pageframework::testing::ProbeComponent;

std::vector<std::uint8_t> write(const kvx::pageframework::PersistentComponent& object) {
    kvx::base::ByteWriter out;
    kvx::pageframework::WriteObject(out, object);
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kvx::pageframework::ScopedClassRegistration registration("TProbeCell", &ProbeCell::create);
    const std::span<const std::uint8_t> bytes(data, size);

    std::vector<std::string> lines;
    (void)kvx::pageframework::ObjectRecordDump().dumpRecords(bytes, lines);

    kvx::base::ByteReader in(bytes);
    while (in.ok() && !in.atEnd()) {
        ProbeComponent probe;
        if (!kvx::pageframework::ReadObject(in, probe).ok())
            break;
        const std::vector<std::uint8_t> once = write(probe);
        kvx::base::ByteReader again(once);
        ProbeComponent second;
        if (!kvx::pageframework::ReadObject(again, second).ok() || !again.atEnd() || write(second) != once)
            std::abort();
        lines.clear();
        if (!kvx::pageframework::ObjectRecordDump().dumpRecords(once, lines).ok())
            std::abort();
    }
    return 0;
}
