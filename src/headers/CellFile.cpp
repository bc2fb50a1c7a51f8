/*
 * Writes and reads cell files, each a short-string signature followed by one TIntestazione object
 * record. The readers check the signature first and report a read failure or a mismatch as an
 * error with code 0. ReadCellFile builds a new grid, while ReadCellFileInto loads into an existing
 * grid through a scratch copy. SaveCellFile and LoadCellFile wrap these with whole-file writing
 * and reading.
 */
#include "headers/CellFile.h"

#include "pageframework/ObjectStream.h"

#include "base/FileHelpers.h"
#include "base/FileNames.h"

#include "base/ByteReader.h"

#include <limits>

namespace kvx::headers {

namespace {

constexpr std::string_view kIncompatible = "Attenzione file non compatibile!";

// Checks the signature and leaves in at the record.
base::Result<void> readSignature(base::ByteReader& in) {
    const std::string signature = in.shortString();
    // The state is checked before comparing, so a truncated stream reports a read error rather
    // than an incompatible file.
    if (!in.ok())
        return base::Error{"Stream read error", 0};
    if (signature != kCellFileSignature)
        return base::Error{std::string(kIncompatible), 0};
    return {};
}

} // namespace

void WriteCellFile(base::ByteWriter& out, const TIntestazione& grid) {
    out.shortString(kCellFileSignature);
    pageframework::WriteObject(out, grid);
}

base::Result<std::unique_ptr<TIntestazione>> ReadCellFile(std::span<const std::uint8_t> bytes) {
    base::ByteReader in(bytes);
    if (const base::Result<void> signature = readSignature(in); !signature)
        return signature.error();
    return pageframework::readNewObject<TIntestazione>(in);
}

base::Result<void> ReadCellFileInto(std::span<const std::uint8_t> bytes, TIntestazione& grid) {
    // The selection is reset before the signature is checked, so even a rejected file clears it.
    grid.Selection = CellRange{};
    base::ByteReader in(bytes);
    if (const base::Result<void> signature = readSignature(in); !signature)
        return signature;
    // Read into a copy so that a failure leaves the grid as it was.
    TIntestazione scratch;
    scratch.CopyContentFrom(grid);
    if (const base::Result<void> read = pageframework::ReadObject(in, scratch); !read)
        return read;
    grid.CopyContentFrom(scratch);
    return {};
}

std::string CellFileName(std::string_view chosen) { return base::withExtension(chosen, ".CIF"); }

base::Result<void> SaveCellFile(const std::string& path, const TIntestazione& grid) {
    base::ByteWriter out;
    WriteCellFile(out, grid);
    return base::writeFileReplacing(path, std::span<const std::uint8_t>(out.data()));
}

base::Result<std::unique_ptr<TIntestazione>> LoadCellFile(const std::string& path) {
    // A limit of the largest size_t reads the whole file, and any read failure becomes one "Cannot
    // read" error naming the path.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return base::Error{"Cannot read " + path, 0};
    return ReadCellFile(*bytes);
}

} // namespace kvx::headers
