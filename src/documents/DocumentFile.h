#pragma once

#include "documents/DocumentModel.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvx::documents {

// The signature every document writer writes: version 82.
inline constexpr std::string_view kDocumentSignature = "Doc_Version_0.82";
// The oldest version the reader accepts.
inline constexpr std::int32_t kOldestDocumentVersion = 80;
// The fewest bytes a page record can take (a version 1 record without its
// element records); page counts are checked against it.
inline constexpr std::size_t kMinPageRecordBytes = 34;

// The version a signature carries: the integer after its first ".".
// Nothing when there is no "."; an error when the text after it is not an
// integer (the reader stops with it).
struct SignatureVersion {
    bool hasDot = false;
    std::int32_t version = 0;
};
base::Result<SignatureVersion> ParseSignatureVersion(std::string_view signature);

// Writes the document file: signature, the system's decimal separator (also
// stored as the file decimal separator), the test data block, the process-
// wide typing table, the page count and every page record in page order.
void WriteDocument(base::ByteWriter& out, const testdata::TDatabuffer& testSet, const TDocBox& pages);
void WriteDocument(base::ByteWriter& out, const DocumentModel& document);
// Writes the file through base::writeFileReplacing: under a temporary name
// renamed into place, refusing a read-only file and a path that is one of
// inputs (the test files the document was built from); on failure the
// previous file is untouched and the error says why.
base::Result<void> WriteDocument(const DocumentModel& document, const std::string& path,
                                 std::span<const std::string> inputs = {});

enum class DocumentReadStatus {
    Opened,       // read to the end
    NotAccepted,  // no "." in the signature or a version below 80: nothing opened
    Failed,       // an error ended the reading; document holds what was read
};

struct DocumentReadOutcome {
    DocumentReadStatus status = DocumentReadStatus::NotAccepted;
    // The document, for Opened and for a failure after the test data began;
    // null otherwise.
    std::unique_ptr<DocumentModel> document;
    // The signature, when it could be read.
    std::optional<std::string> signature;
    std::int32_t version = 0;
    // The file's decimal separator (the system's for version 80).
    char decimalSeparator = 0;
    // What ended the reading, for Failed.
    base::Error error;
};

// Reads a whole document file from memory: for version 81 and above the
// separator byte sets the file decimal separator while the test data block
// is read (the system's is put back afterwards, also on failure); for
// version 82 and above the typing table replaces the process-wide one; then
// every page record into a new page; the first page is selected.
DocumentReadOutcome ReadDocumentBytes(std::span<const std::uint8_t> bytes);

// Opens a document file as the document window does: copies it to a unique
// "*.~tm" name in tempFolder (created when missing), reads the copy, writes
// the trace entries "Open->" (the signature) and, when an error ends the
// reading, "Except->" (its message). The copy is removed once read.
DocumentReadOutcome ReadDocument(const std::string& path, const std::string& tempFolder);
// The same with the per-user temporary folder.
DocumentReadOutcome ReadDocument(const std::string& path);

} // namespace kvx::documents
