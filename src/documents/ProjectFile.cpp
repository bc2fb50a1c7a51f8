/*
 * Reads and writes the project file: a signature, the page records, the channel labels, then the
 * typing table from version 82 on and the mapping schemes from version 83 on. WriteProject writes
 * these groups in that order into a ByteWriter. ReadProject reads them back in the same order
 * through one ByteReader. It checks the reader after each group and returns its error at once, so
 * any group already read stays applied to the document. ReadProjectPagesAndLabels shares readPages
 * and readLabels with ReadProject but demands the exact current signature and stops after the
 * labels. The path overloads wrap the byte forms with a whole-file read or a replacing write.
 */
#include "documents/ProjectFile.h"

#include "documents/DocumentFile.h"
#include "graphs/TypingTable.h"

#include "base/FileHelpers.h"
#include "shell/FileHelpers.h"

#include <algorithm>
#include <limits>

namespace kvx::documents {

namespace {

// A page count and that many page records, each into a new page that shows
// testSet. Pages are cleared (unless appending) only once the count is read.
base::Result<void> readPages(base::ByteReader& in, testdata::TDatabuffer& testSet, TDocBox& pages, bool append,
                             const std::function<void()>& pageChanged) {
    const std::size_t count = in.count(kMinPageRecordBytes);
    if (!in.ok())
        return in.takeError();
    if (!append)
        pages.ClearPages();
    // Each page gets the test set before its record is read, because ReadPageRecord builds the
    // header, footer and main element from the page's test set.
    for (std::size_t i = 0; i < count; ++i) {
        TWPPage& page = pages.AddPage();
        page.SetTestSet(&testSet);
        const base::Result<void> read = page.ReadPageRecord(in);
        // The callback is attached only after reading, since the kind is known only once the
        // record is parsed; it is attached even when that read failed.
        if (page.PAGEKIND == TPAGEKIND::PK_REPORT)
            page.PageChangeNotify = pageChanged;
        // The first page is reselected after every page, so an early return on a failed record
        // still leaves page 0 shown.
        pages.SelectPage(0);
        if (!read)
            return read;
    }
    // With a count of zero and append false the box is empty here, and SelectPage leaves
    // CurrentIndex at -1.
    pages.SelectPage(0);
    return {};
}

// The label count and the labels; the first test's channel count of them
// replace the label table. Without a test no label is kept.
base::Result<void> readLabels(base::ByteReader& in, testdata::TDatabuffer& testSet) {
    const std::size_t count = in.count(1);
    std::vector<std::string> labels;
    // The loop stops at the first failed read; the error is returned below and the label table is
    // left untouched.
    for (std::size_t i = 0; i < count && in.ok(); ++i)
        labels.push_back(in.shortString());
    if (!in.ok())
        return in.takeError();
    // A negative channel count counts as 0. For example, 5 labels read with a first test of 3
    // channels keeps 3 labels; with no test the table becomes empty, replacing any earlier labels.
    const int channels = testSet.TestCount() > 0 ? std::max(testSet.Test(0).ChannelCount(), 0) : 0;
    if (labels.size() > static_cast<std::size_t>(channels))
        labels.resize(static_cast<std::size_t>(channels));
    testSet.ChannelLabels = std::move(labels);
    return {};
}

// The version of a project signature; an error when the signature lacks the
// project marker or a number after its first ".".
base::Result<std::int32_t> projectVersion(const std::string& signature) {
    // For example, "Cfg_Version_0.83" passes this check, and the number after its first "." gives
    // version 83.
    if (signature.find(kProjectMarker) == std::string::npos)
        return base::Error{"Not a project file", 0};
    const base::Result<SignatureVersion> version = ParseSignatureVersion(signature);
    if (!version)
        return base::Error{version.error().message, 1 + signature.find('.') + 1};
    // A signature whose "." ends the string has no digits to read; the error then points past the
    // whole signature.
    if (!version->hasDot)
        return base::Error{"'' is not a valid integer value", 1 + signature.size()};
    return version->version;
}

} // namespace

// The field order must stay the same as the order ReadProject and readPages read, because the
// format has no field tags.
void WriteProject(base::ByteWriter& out, const DocumentModel& document) {
    out.shortString(kProjectSignature);
    out.i32(document.PageBox.PageCount());
    for (int i = 0; i < document.PageBox.PageCount(); ++i)
        document.PageBox.PageAt(i)->WritePageRecord(out);
    out.i32(static_cast<std::int32_t>(document.DocTestSet.ChannelLabels.size()));
    for (const std::string& label : document.DocTestSet.ChannelLabels)
        out.shortString(label);
    // The typing table is always written, and the signature names version 83, so ReadProject reads
    // both the table and the schemes back.
    graphs::CurrentTypingTable().writeTo(out);
    out.i32(static_cast<std::int32_t>(document.MappingSchemes.size()));
    for (const std::string& scheme : document.MappingSchemes) {
        // Each scheme is an i32 length followed by that many raw text bytes; the reader takes the
        // same length as a count and reads that much text.
        out.i32(static_cast<std::int32_t>(scheme.size()));
        out.text(scheme);
    }
}

base::Result<void> WriteProject(const DocumentModel& document, const std::string& path,
                                std::span<const std::string> inputs) {
    base::ByteWriter out;
    WriteProject(out, document);
    // The bytes are built completely in memory before anything touches the file at path.
    return base::writeFileReplacing(path, out.data(), inputs);
}

base::Result<void> ReadProject(DocumentModel& document, std::span<const std::uint8_t> bytes, bool append) {
    base::ByteReader in(bytes);
    const std::string signature = in.shortString();
    if (!in.ok())
        return in.takeError();
    // Any later group is read only when the signature passed this check, so a foreign file changes
    // nothing in the document.
    const base::Result<std::int32_t> version = projectVersion(signature);
    if (!version)
        return version.error();

    if (const base::Result<void> pages =
            readPages(in, document.DocTestSet, document.PageBox, append, document.PageChanged);
        !pages)
        return pages;
    if (const base::Result<void> labels = readLabels(in, document.DocTestSet); !labels)
        return labels;
    // Older files end after the labels, and the current typing table is then left as it was.
    if (*version >= 82) {
        const base::Result<graphs::TypingTable> table = graphs::TypingTable::readFrom(in);
        if (!table)
            return table.error();
        if (table->looksDamaged())
            graphs::ResetCurrentTypingTable();
        else
            graphs::SetCurrentTypingTable(*table);
    }
    if (*version >= 83) {
        // The old schemes are dropped before reading, so a failure partway leaves only the schemes
        // read whole.
        document.MappingSchemes.clear();
        const std::size_t count = in.count(4);
        for (std::size_t i = 0; i < count && in.ok(); ++i) {
            const std::size_t length = in.count(1);
            std::string scheme = in.text(length);
            // A scheme whose text was cut short is not kept.
            if (in.ok())
                document.MappingSchemes.push_back(std::move(scheme));
        }
        if (!in.ok())
            return in.takeError();
    }
    return {};
}

base::Result<void> ReadProject(DocumentModel& document, const std::string& path, bool append) {
    // Passing the largest size_t as the limit reads the whole file.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return base::Error{"Cannot open file \"" + path + "\"", 0};
    return ReadProject(document, *bytes, append);
}

base::Result<void> ReadProjectPagesAndLabels(testdata::TDatabuffer& testSet, TDocBox& pages,
                                             std::span<const std::uint8_t> bytes) {
    base::ByteReader in(bytes);
    const std::string signature = in.shortString();
    if (!in.ok())
        return in.takeError();
    // Only an exact match is accepted here, so a version-82 file that ReadProject would accept is
    // rejected.
    if (signature != kProjectSignature)
        return base::Error{"The signature is not " + std::string(kProjectSignature), 0};
    // The pages always replace the old ones here, and no page-change callback is attached to
    // report pages.
    if (const base::Result<void> read = readPages(in, testSet, pages, false, nullptr); !read)
        return read;
    return readLabels(in, testSet);
}

} // namespace kvx::documents
