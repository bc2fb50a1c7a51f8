// Reads arbitrary bytes as a document file. A document that reads to the
// end is written back and must read again. That first write may turn values
// an element record spelled out into the ones an absent property stands for;
// from then on writing what was read must give the same bytes. Every read
// must put the system's decimal separator back as the file separator. Errors are expected outcomes; crashes, leaks,
// undefined behaviour and unstable round trips are not.
#include "documents/DocumentFile.h"

#include "base/Separators.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<std::uint8_t> write(const kvx::documents::DocumentModel& document) {
    kvx::base::ByteWriter out;
    kvx::documents::WriteDocument(out, document);
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool separators = [] {
        kvx::base::setSystemDecimalSeparator('.');
        kvx::base::setFileDecimalSeparator('.');
        return true;
    }();
    (void)separators;
    const kvx::documents::DocumentReadOutcome read =
        kvx::documents::ReadDocumentBytes(std::span<const std::uint8_t>(data, size));
    if (kvx::base::fileDecimalSeparator() != '.')
        std::abort();
    if (read.status != kvx::documents::DocumentReadStatus::Opened)
        return 0;
    const std::vector<std::uint8_t> once = write(*read.document);
    const kvx::documents::DocumentReadOutcome second = kvx::documents::ReadDocumentBytes(once);
    if (second.status != kvx::documents::DocumentReadStatus::Opened)
        std::abort();
    const std::vector<std::uint8_t> twice = write(*second.document);
    const kvx::documents::DocumentReadOutcome third = kvx::documents::ReadDocumentBytes(twice);
    if (third.status != kvx::documents::DocumentReadStatus::Opened || write(*third.document) != twice)
        std::abort();
    return 0;
}
