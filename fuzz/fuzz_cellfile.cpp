// Reads arbitrary bytes as a cell file (".CIF"), into a fresh grid and into
// an existing one. What reads is written back and must read again; after
// that first write, which may turn values a record spelled out into the ones
// an absent property stands for (a zero width, an empty font name), writing
// must be stable. The grid operations then run on what was read. Errors are
// expected outcomes; crashes, leaks, undefined behaviour and unstable round
// trips are not.
#include "headers/CellFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<std::uint8_t> write(const kvx::headers::TIntestazione& grid) {
    kvx::base::ByteWriter out;
    kvx::headers::WriteCellFile(out, grid);
    return out.take();
}

// Reads what was written, which must succeed, and writes it again.
std::vector<std::uint8_t> rewrite(const std::vector<std::uint8_t>& file) {
    auto read = kvx::headers::ReadCellFile(file);
    if (!read.ok())
        std::abort();
    return write(**read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    kvx::headers::TIntestazione existing;
    const bool readInto = kvx::headers::ReadCellFileInto(bytes, existing).ok();

    auto read = kvx::headers::ReadCellFile(bytes);
    if (read.ok() != readInto)
        std::abort();
    if (!read.ok())
        return 0;
    kvx::headers::TIntestazione& grid = **read;
    if (write(grid) != write(existing))
        std::abort();
    const std::vector<std::uint8_t> second = rewrite(write(grid));
    if (rewrite(second) != second)
        std::abort();

    (void)grid.InsertColumns(grid.ColCount() / 2, 1);
    (void)grid.InsertRows(0, 2);
    grid.DeleteColumns(0, 1);
    grid.RemoveRows(grid.RowCount() - 1, 1);
    grid.FixLastColumn();
    grid.ResetCell(0, 0);
    return 0;
}
