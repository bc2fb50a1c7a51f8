// Reads arbitrary bytes as a project file into a document with two tests of
// three channels. A project that reads to the end is written back and must
// read again. That first write may turn values an element record spelled
// out into the ones an absent property stands for; from then on writing what
// was read must give the same bytes. Errors are expected outcomes; crashes, leaks, undefined
// behaviour and unstable round trips are not.
#include "documents/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

std::unique_ptr<kvx::documents::DocumentModel> smallDocument() {
    auto document = std::make_unique<kvx::documents::DocumentModel>();
    document->DocTestSet.AddTest(4);
    document->DocTestSet.AddTest(4);
    return document;
}

std::vector<std::uint8_t> write(const kvx::documents::DocumentModel& document) {
    kvx::base::ByteWriter out;
    kvx::documents::WriteProject(out, document);
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = smallDocument();
    if (!kvx::documents::ReadProject(*document, std::span<const std::uint8_t>(data, size), false).ok())
        return 0;
    const std::vector<std::uint8_t> once = write(*document);
    const auto second = smallDocument();
    if (!kvx::documents::ReadProject(*second, once, false).ok())
        std::abort();
    const std::vector<std::uint8_t> twice = write(*second);
    const auto third = smallDocument();
    if (!kvx::documents::ReadProject(*third, twice, false).ok() || write(*third) != twice)
        std::abort();
    return 0;
}
