/*
 * Reads and writes report files as a signature string followed by one streamed TWPReport object.
 * Loading and parsing are separate, so bytes can be read from memory as well as from a file.
 * Saving builds the whole file in memory before writing it out.
 */
#include "reports/ReportFile.h"

#include "pageframework/ObjectStream.h"

#include "base/FileHelpers.h"
#include "base/FileNames.h"

#include "base/ByteReader.h"

#include <limits>

namespace kvx::reports {

void WriteReportFile(base::ByteWriter& out, const TWPReport& report) {
    out.shortString(kReportFileSignature);
    pageframework::WriteObject(out, report);
}

base::Result<std::unique_ptr<TWPReport>> ReadReportFile(std::span<const std::uint8_t> bytes) {
    base::ByteReader in(bytes);
    // An unreadable signature string fails with "Stream read error" before any comparison is made.
    const std::string signature = in.shortString();
    if (!in.ok())
        return base::Error{"Stream read error", 0};
    if (signature != kReportFileSignature)
        return base::Error{std::string(kReportFileIncompatible), 0};
    // Only after the signature matches is the report record itself read.
    return pageframework::readNewObject<TWPReport>(in);
}

std::string ReportFileName(std::string_view chosen) { return base::withExtension(chosen, ".CRF"); }

base::Result<void> SaveReportFile(const std::string& path, const TWPReport& report) {
    base::ByteWriter out;
    WriteReportFile(out, report);
    return base::writeFileReplacing(path, std::span<const std::uint8_t>(out.data()));
}

base::Result<std::unique_ptr<TWPReport>> LoadReportFile(const std::string& path) {
    // The whole file is read, with no size limit.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return base::Error{"Cannot read " + path, 0};
    return ReadReportFile(*bytes);
}

} // namespace kvx::reports
