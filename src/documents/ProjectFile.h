#pragma once

#include "documents/DocumentModel.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvx::documents {

// The signature every project writer writes: version 83.
inline constexpr std::string_view kProjectSignature = "Cfg_Version_0.83";
// What a project signature must contain to be read at all.
inline constexpr std::string_view kProjectMarker = "Cfg_Version";

// Writes the project file: signature, page count and page records, the test
// set's channel labels (each cut to 255 characters), the process-wide typing
// table and the document's mapping schemes.
void WriteProject(base::ByteWriter& out, const DocumentModel& document);
// Writes through base::writeFileReplacing (see WriteDocument); inputs are
// the files the project was made from. The system says nothing about a
// failure; callers may show the error.
base::Result<void> WriteProject(const DocumentModel& document, const std::string& path,
                                std::span<const std::string> inputs = {});

// Loads a project into a document; append false replaces the pages, true
// appends them. The version is the integer after the first "." of a
// signature that contains "Cfg_Version". Pages, then labels (only as many as
// the first test has channels replace the test set's label table), from
// version 82 the typing table (the defaults when its first entry is wider
// than 100 dots), from version 83 the mapping schemes. The first page is
// selected. An error ends the reading: the document keeps what was read and
// the error is returned for callers that want to tell (the system does not).
base::Result<void> ReadProject(DocumentModel& document, std::span<const std::uint8_t> bytes, bool append);
base::Result<void> ReadProject(DocumentModel& document, const std::string& path, bool append);

// What the window-less document holder reads of a project: the signature
// must be exactly kProjectSignature; then the pages (replacing all pages)
// and the labels. The typing table and the schemes are not read.
base::Result<void> ReadProjectPagesAndLabels(testdata::TDatabuffer& testSet, TDocBox& pages,
                                             std::span<const std::uint8_t> bytes);

} // namespace kvx::documents
