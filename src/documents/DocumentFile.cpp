/*
 * Reads and writes document files in this order: a signature whose number after the dot is the
 * version, a decimal separator byte (version 81 and above), the test data block, the typing table
 * (version 82 and above), then the counted page records. ReadDocument copies the file to a fresh
 * temporary name, reads the copy whole into memory and hands the bytes to ReadDocumentBytes, which
 * fills a new DocumentModel. The file decimal separator is process-wide state that both directions
 * set around the test data.
 */
#include "documents/DocumentFile.h"

#include "graphs/TypingTable.h"

#include "base/FileHelpers.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/Separators.h"
#include "shell/FileHelpers.h"
#include "shell/InstallLayout.h"
#include "shell/TraceLog.h"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace kvx::documents {

namespace {

// Puts the system's decimal separator back into the file decimal separator
// when the reading ends, however it ends.
class FileSeparatorRestore {
public:
    FileSeparatorRestore() = default;
    // Runs on every return once made, so a failure inside the test data or typing table still puts
    // the system separator back.
    ~FileSeparatorRestore() { base::setFileDecimalSeparator(base::systemDecimalSeparator()); }
    FileSeparatorRestore(const FileSeparatorRestore&) = delete;
    FileSeparatorRestore& operator=(const FileSeparatorRestore&) = delete;
};

// Keeps what the outcome already holds (signature, version, partial document) and only marks it
// failed.
DocumentReadOutcome failed(DocumentReadOutcome outcome, base::Error error) {
    outcome.status = DocumentReadStatus::Failed;
    outcome.error = std::move(error);
    return outcome;
}

} // namespace

// Without a dot this succeeds with hasDot false and version 0, which the reader turns into
// NotAccepted; only the text after the first dot is parsed.
base::Result<SignatureVersion> ParseSignatureVersion(std::string_view signature) {
    SignatureVersion parsed;
    const std::size_t dot = signature.find('.');
    if (dot == std::string_view::npos)
        return parsed;
    parsed.hasDot = true;
    const std::string_view number = signature.substr(dot + 1);
    if (!base::parseInteger(number, parsed.version))
        return base::Error{"'" + std::string(number) + "' is not a valid integer value", 0};
    return parsed;
}

void WriteDocument(base::ByteWriter& out, const testdata::TDatabuffer& testSet, const TDocBox& pages) {
    out.shortString(kDocumentSignature);
    const char separator = base::systemDecimalSeparator();
    // The test data is written with the system separator, and the same byte stored after the
    // signature lets a reader set it again.
    base::setFileDecimalSeparator(separator);
    out.u8(static_cast<std::uint8_t>(separator));
    testSet.WriteTo(out);
    graphs::CurrentTypingTable().writeTo(out);
    out.i32(pages.PageCount());
    for (int i = 0; i < pages.PageCount(); ++i)
        pages.PageAt(i)->WritePageRecord(out);
}

void WriteDocument(base::ByteWriter& out, const DocumentModel& document) {
    WriteDocument(out, document.DocTestSet, document.PageBox);
}

base::Result<void> WriteDocument(const DocumentModel& document, const std::string& path,
                                 std::span<const std::string> inputs) {
    return base::writeFileReplacing(
        path, [&document](base::ByteWriter& out) { WriteDocument(out, document); }, inputs);
}

DocumentReadOutcome ReadDocumentBytes(std::span<const std::uint8_t> bytes) {
    DocumentReadOutcome outcome;
    base::ByteReader in(bytes);
    std::string signature = in.shortString();
    if (!in.ok())
        return failed(std::move(outcome), in.takeError());
    outcome.signature = signature;
    const base::Result<SignatureVersion> version = ParseSignatureVersion(signature);
    if (!version) {
        base::Error error = version.error();
        // Reached only with a dot present; the offset is the dot's index plus two, so a dot at
        // index 13 gives 15.
        error.offset = 1 + signature.find('.') + 1;
        return failed(std::move(outcome), std::move(error));
    }
    outcome.version = version->version;
    // A signature without a dot or below version 80 ends here with no document and no error
    // message.
    if (!version->hasDot || version->version < kOldestDocumentVersion) {
        outcome.status = DocumentReadStatus::NotAccepted;
        return outcome;
    }

    FileSeparatorRestore restore;
    // Version 80 files carry no separator byte and are read with the system's separator.
    if (outcome.version > 80) {
        const std::uint8_t separator = in.u8();
        if (!in.ok())
            return failed(std::move(outcome), in.takeError());
        outcome.decimalSeparator = static_cast<char>(separator);
    } else {
        outcome.decimalSeparator = base::systemDecimalSeparator();
    }
    base::setFileDecimalSeparator(outcome.decimalSeparator);

    outcome.document = std::make_unique<DocumentModel>();
    DocumentModel& document = *outcome.document;
    if (const base::Result<void> tests = document.DocTestSet.ReadFrom(in); !tests)
        return failed(std::move(outcome), tests.error());
    if (outcome.version >= 82) {
        const base::Result<graphs::TypingTable> table = graphs::TypingTable::readFrom(in);
        if (!table)
            return failed(std::move(outcome), table.error());
        graphs::SetCurrentTypingTable(*table);
    }
    // Page records are read with the system separator; only the test data uses the file's.
    base::setFileDecimalSeparator(base::systemDecimalSeparator());
    document.DocTestSet.ComputeMinMax();

    // The count is checked against the bytes left at kMinPageRecordBytes per page, so an
    // impossible count fails before any page is appended.
    const std::size_t count = in.count(kMinPageRecordBytes);
    if (!in.ok())
        return failed(std::move(outcome), in.takeError());
    for (std::size_t i = 0; i < count; ++i) {
        TWPPage& page = document.AppendPage();
        const base::Result<void> read = page.ReadPageRecord(in);
        // Set before the read result is checked, so a partly read report page also gets the
        // notification.
        if (page.PAGEKIND == TPAGEKIND::PK_REPORT)
            page.PageChangeNotify = document.PageChanged;
        if (!read) {
            // The failing page stays in the document, and the first page is selected as after a
            // complete read.
            document.PageBox.SelectPage(0);
            return failed(std::move(outcome), read.error());
        }
    }
    document.PageBox.SelectPage(0);
    outcome.status = DocumentReadStatus::Opened;
    return outcome;
}

DocumentReadOutcome ReadDocument(const std::string& path, const std::string& tempFolder) {
    namespace fs = std::filesystem;
    DocumentReadOutcome outcome;
    std::error_code error;
    fs::create_directories(tempFolder, error);
    // The copy is created exclusively under its fresh name before anything is
    // copied into it, so a link planted there is never written through.
    std::string copy;
    int descriptor = -1;
    // Up to 100 fresh names are tried while creation fails only because the name is taken; any
    // other error stops at once and the read fails as "Cannot open file".
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        copy = shell::MakeUniqueTempName(tempFolder, ".~tm");
        descriptor = base::createNewFile(copy);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    if (descriptor >= 0) {
        ::close(descriptor);
        // overwrite_existing is needed because the empty file made above already holds the name.
        if (fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error))
            bytes = base::readFilePrefix(copy, std::numeric_limits<std::size_t>::max());
        fs::remove(copy, error);
    }
    if (!bytes) {
        outcome = failed(std::move(outcome), base::Error{"Cannot open file \"" + path + "\"", 0});
    } else {
        outcome = ReadDocumentBytes(*bytes);
        if (outcome.signature)
            shell::TraceLog(shell::kTraceOpen, *outcome.signature);
    }
    // A failure whose error has no message writes no "Except->" entry.
    if (outcome.status == DocumentReadStatus::Failed && !outcome.error.message.empty())
        shell::TraceLog(shell::kTraceExcept, outcome.error.message);
    if (outcome.document) {
        // Only '/' separates folders; a failed read that kept a document still gets its caption.
        const std::size_t slash = path.find_last_of('/');
        outcome.document->Caption = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return outcome;
}

DocumentReadOutcome ReadDocument(const std::string& path) {
    return ReadDocument(path, shell::TempFolder());
}

} // namespace kvx::documents
