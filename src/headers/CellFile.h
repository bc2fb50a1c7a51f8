#pragma once

#include "headers/TIntestazione.h"

#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kvx::headers {

// A cell file (".CIF") is the short string "Int_Version_0.80" followed by
// one complete TIntestazione record.
inline constexpr std::string_view kCellFileSignature = "Int_Version_0.80";

void WriteCellFile(base::ByteWriter& out, const TIntestazione& grid);

// Reads a cell file into a new grid, handed over only on success. A first
// string other than the signature fails with "Attenzione file non
// compatibile!"; a record that does not fit with the object stream's error.
base::Result<std::unique_ptr<TIntestazione>> ReadCellFile(std::span<const std::uint8_t> bytes);

// Reads a cell file into an existing grid as if the record were read into
// it, but only when the whole file reads: otherwise the grid is unchanged.
// The selection is cleared either way.
base::Result<void> ReadCellFileInto(std::span<const std::uint8_t> bytes, TIntestazione& grid);

// The name cells are saved under: the extension of the chosen file name
// (from its last ".", folders aside) becomes ".CIF", or ".CIF" is appended.
std::string CellFileName(std::string_view chosen);

// Writes the file under a temporary name and renames it into place; false
// when that fails (the previous file is kept).
base::Result<void> SaveCellFile(const std::string& path, const TIntestazione& grid);
base::Result<std::unique_ptr<TIntestazione>> LoadCellFile(const std::string& path);

} // namespace kvx::headers
