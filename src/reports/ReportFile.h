#pragma once

#include "reports/TWPReport.h"

#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kvx::reports {

// A report file (".CRF") is the short string "Rep_Version_0.80" followed by
// one complete TWPReport record.
inline constexpr std::string_view kReportFileSignature = "Rep_Version_0.80";
inline constexpr std::string_view kReportFileIncompatible = "Attenzione file non compatibile!";

void WriteReportFile(base::ByteWriter& out, const TWPReport& report);

// Reads a report file into a new report, handed over only on success. A
// first string other than the signature fails with "Attenzione file non
// compatibile!"; a record that does not fit with the object stream's error.
base::Result<std::unique_ptr<TWPReport>> ReadReportFile(std::span<const std::uint8_t> bytes);

// The name a report is saved under: the extension of the chosen file name
// (from its last ".", folders aside) becomes ".CRF", or ".CRF" is appended.
std::string ReportFileName(std::string_view chosen);

// Writes the file under a temporary name and renames it into place; false
// when that fails (the previous file is kept).
base::Result<void> SaveReportFile(const std::string& path, const TWPReport& report);
base::Result<std::unique_ptr<TWPReport>> LoadReportFile(const std::string& path);

} // namespace kvx::reports
