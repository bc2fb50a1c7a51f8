/*
 * Prints a document, project, graph, report, cell or loading-model file as text, one line per
 * field, each led by its byte offset. runDump reads the whole file, and recogniseFile picks its
 * kind from the leading short-string signature, then a "TPF0" start, then the file extension.
 * FileDump then walks the bytes with a single ByteReader in the order each format is written.
 * Object records go to ObjectRecordDump, and page records go to the page's own reader, whose
 * PageRecordDump observer prints each field and hands the header, footer and main element back to
 * FileDump. The reader's error stays set after the first failure, and runDump prints its offset
 * and message and returns 1.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "documents/PageRecordObserver.h"
#include "documents/TWPPage.h"
#include "graphs/TypingTable.h"
#include "pageframework/ObjectRecordDump.h"
#include "testdata/TDatabuffer.h"

#include "base/AsciiText.h"
#include "base/ByteReader.h"
#include "base/FileHelpers.h"
#include "base/FileNames.h"
#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::cli {

namespace {

// FILE is required, so after a successful parse its value is always present. --max-bytes is
// range-checked by runDump.
constexpr OptionSpec kDumpOptions[] = {
    {.name = "FILE", .kind = OptionKind::Positional, .required = true, .missing = "no file given"},
    {.name = "--max-bytes",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "shortens binary values to N bytes (0 shows all, the default)"},
};

using pageframework::ObjectRecordDump;

// Indexed by a typing entry's lineStyle through namedValue. kMarkerNames below is indexed the same
// way by markerKind.
constexpr std::string_view kLineStyleNames[] = {"Continuo", "Tratteggiato", "punteggiato", "Tratteggio+punto",
                                                "Tratteggio+punto+punto"};
constexpr std::string_view kMarkerNames[] = {"circle",       "square", "diamond", "triangle up",
                                             "triangle down", "hourglass", "plus", "cross",
                                             "square with cross", "circle with cross"};

// The kinds of file the dump recognises.
enum class FileKind { Document, Project, Graph, Report, Cells, Model, Unknown };

// The integer after the first "." of a signature, as the readers take it.
std::optional<std::int32_t> signatureVersion(const std::string& signature) {
    const std::size_t dot = signature.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    std::int32_t version = 0;
    if (!base::parseInteger(std::string_view(signature).substr(dot + 1), version))
        return std::nullopt;
    return version;
}

// Walks one file and prints it line by line, each line led by the offset of
// what it shows. The reader's error is sticky: every step checks it and the
// walk stops at the first failure.
class FileDump {
public:
    // m_in reads the same span that m_bytes keeps. m_bytes is needed to print raw bytes at
    // computed offsets, such as reserved fields and trailing bytes.
    FileDump(std::span<const std::uint8_t> bytes, std::ostream& out, pageframework::DumpOptions options)
        : m_bytes(bytes), m_in(bytes), m_out(out), m_options(options) {}

    bool ok() const { return m_in.ok(); }
    const base::Error& error() const { return m_in.error(); }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t offset() const { return m_in.offset(); }

    // Each indent level adds two spaces after the offset.
    void print(std::size_t at, int indent, const std::string& text) {
        m_out << ObjectRecordDump::formatOffset(at) << ": " << std::string(static_cast<std::size_t>(indent) * 2, ' ')
              << text << "\n";
    }

    // The leading short string; nullopt when the file is too short for it.
    // Versioned signatures also show the number after their first ".".
    std::optional<std::string> signature(bool versioned = true) {
        // The offset is taken before reading, so the line shows where the field starts. Nothing is
        // printed when the read fails.
        const std::size_t at = m_in.offset();
        const std::string text = m_in.shortString();
        if (!m_in.ok())
            return std::nullopt;
        std::string line = "signature = " + ObjectRecordDump::quotedShortString(text);
        if (versioned) {
            const std::optional<std::int32_t> version = signatureVersion(text);
            line += version ? " (version " + std::to_string(*version) + ")" : " (no version)";
        }
        print(at, 0, line);
        return text;
    }

    bool shortStringField(int indent, const std::string& name) {
        const std::size_t at = m_in.offset();
        const std::string text = m_in.shortString();
        if (!m_in.ok())
            return false;
        print(at, indent, name + " = " + ObjectRecordDump::quotedShortString(text));
        return true;
    }

    // One object record, decoded by class-independent rules.
    bool record(int indent, const std::string& title) {
        print(m_in.offset(), indent, title);
        std::vector<std::string> lines;
        const base::Result<void> result = ObjectRecordDump(m_options).dumpRecord(m_in, lines, indent + 1);
        for (const std::string& line : lines)
            m_out << line << "\n";
        return result.ok();
    }

    // The separator is kept in m_separator for testDataBlock. Document version 80 has no such byte
    // and leaves it at 0.
    bool decimalSeparator() {
        const std::size_t at = m_in.offset();
        const std::uint8_t separator = m_in.u8();
        if (!m_in.ok())
            return false;
        m_separator = static_cast<char>(separator);
        print(at, 0, "decimal separator = " + ObjectRecordDump::quote(std::string(1, m_separator)));
        return true;
    }

    // The counts and names are printed even when ReadFrom failed, showing what was read so far.
    // Every line uses the block's start offset, because the buffer does not report field offsets.
    bool testDataBlock() {
        const std::size_t at = m_in.offset();
        print(at, 0, "test data block");
        testdata::TDatabuffer set;
        base::Result<void> read;
        {
            // Stored value texts are converted as the document reader does.
            const char fileSeparator = base::fileDecimalSeparator();
            // The global file separator is swapped only for this read and restored right after.
            // With no separator read, the system's own is used.
            base::setFileDecimalSeparator(m_separator ? m_separator : base::systemDecimalSeparator());
            read = set.ReadFrom(m_in);
            base::setFileDecimalSeparator(fileSeparator);
        }
        print(at, 1, "files = " + std::to_string(set.TestFiles.size()));
        for (const std::string& file : set.TestFiles)
            print(at, 2, ObjectRecordDump::quote(file));
        print(at, 1, "labels = " + std::to_string(set.ChannelLabels.size()));
        for (const std::string& label : set.ChannelLabels)
            print(at, 2, ObjectRecordDump::quote(label));
        print(at, 1, "tests = " + std::to_string(set.TestCount()));
        for (int t = 0; t < set.TestCount(); ++t) {
            const testdata::TdataProva& test = set.Test(t);
            // The row count is that of channel 0, or 0 when the test has no vectors.
            const int rows = test.VectorCount() > 0 ? test.Channel(0).Count() : 0;
            print(at, 2,
                  "test " + std::to_string(t) + ": " + ObjectRecordDump::quote(test.FileName) + ", channels " +
                      std::to_string(test.ChannelCount()) + ", rows " + std::to_string(rows) + ", header items " +
                      std::to_string(test.HeaderItems.size()));
            for (int c = 0; c < test.ChannelCount(); ++c) {
                const auto index = static_cast<std::size_t>(c);
                // The name and unit lists may be shorter than the channel count. Missing entries
                // print as empty quoted texts.
                const std::string name = index < test.ChannelNames.size() ? test.ChannelNames[index] : "";
                const std::string unit = index < test.ChannelUnits.size() ? test.ChannelUnits[index] : "";
                print(at, 3,
                      "channel " + std::to_string(c) + ": " + ObjectRecordDump::quote(name) + " " +
                          ObjectRecordDump::quote(unit));
            }
        }
        if (read.ok())
            print(m_in.offset(), 1, "end of test data block");
        return read.ok();
    }

    // The block is read by the typing table's own reader; the dump only
    // shows its entries.
    bool typingTable() {
        const std::size_t at = m_in.offset();
        print(at, 0, "typing table");
        const base::Result<graphs::TypingTable> table = graphs::TypingTable::readFrom(m_in);
        if (!table)
            return false;
        for (std::size_t i = 0; i < table->entries.size(); ++i) {
            const graphs::TypingEntry& entry = table->entries[i];
            const std::size_t entryAt = at + i * graphs::TypingTable::kEntrySize;
            std::string text = "entry " + std::to_string(i + 1) + ": colour " +
                               ObjectRecordDump::colourText(entry.color) + ", style " +
                               ObjectRecordDump::namedValue(entry.lineStyle, kLineStyleNames) + ", width " +
                               std::to_string(entry.widthDots) + ", marker " +
                               ObjectRecordDump::namedValue(entry.markerKind, kMarkerNames);
            // The reserved fields are shown only when they differ from 1, zero and zero. The first
            // pair is taken from the file's own bytes four bytes into the entry.
            const bool reservedAsMade = entry.reserved1 == 1 && entry.reserved2 == decltype(entry.reserved2){} &&
                                        entry.reserved3 == decltype(entry.reserved3){};
            if (!reservedAsMade)
                text += ", reserved " + ObjectRecordDump::hexBytes(m_bytes.subspan(entryAt + 4, 4), 0) + " / " +
                        ObjectRecordDump::hexBytes(entry.reserved3, 0);
            print(entryAt, 1, text);
        }
        return true;
    }

    // A graph stream is the graph and X axis records, then for each side a section count, and per
    // section its Size, an axis count and the axis records, and finally the legend.
    bool graphStream(int indent) {
        if (!record(indent, "graph") || !record(indent, "X axis"))
            return false;
        for (const char* side : {"left side", "right side"}) {
            const std::size_t at = m_in.offset();
            const std::int32_t sections = m_in.i32();
            if (!m_in.ok())
                return false;
            print(at, indent, std::string(side) + ": sections = " + std::to_string(sections));
            // Negative counts read no sections, and at most 8 sections per side and 8 axes per
            // section are read. For example, sections = 10 reads the first 8.
            for (std::int32_t s = 0; s < std::max(sections, 0) && s < 8; ++s) {
                const std::size_t sectionAt = m_in.offset();
                const std::int32_t size = m_in.i32();
                const std::int32_t axes = m_in.i32();
                if (!m_in.ok())
                    return false;
                print(sectionAt, indent + 1,
                      "section " + std::to_string(s + 1) + ": Size = " + std::to_string(size) +
                          ", axes = " + std::to_string(axes));
                for (std::int32_t a = 0; a < std::max(axes, 0) && a < 8; ++a)
                    if (!record(indent + 2, "axis " + std::to_string(a + 1)))
                        return false;
            }
        }
        return record(indent, "legend");
    }

    // A page record, read by the page's own reader, which shows this dump
    // every field it reads and leaves the records of the parts to it.
    bool pageRecord(int index, int count) {
        print(m_in.offset(), 0, "page " + std::to_string(index + 1) + " of " + std::to_string(count));
        PageRecordDump observer(*this, 1);
        documents::TWPPage page;
        return page.ReadPageRecord(m_in, &observer).ok();
    }

    bool pages() {
        const std::size_t at = m_in.offset();
        // A negative count reads no pages but still reaches end().
        const std::int32_t count = m_in.i32();
        if (!m_in.ok())
            return false;
        print(at, 0, "page count = " + std::to_string(count));
        for (std::int32_t p = 0; p < count; ++p)
            if (!pageRecord(p, count))
                return false;
        return true;
    }

    // Versions below 80 are refused. Version 80 has no separator byte, version 81 adds it, and
    // versions above 81 also have a typing table after the test data. For example, version 81
    // reads the signature, separator, test data block, pages and end.
    bool document() {
        const std::optional<std::string> text = signature();
        if (!text)
            return false;
        const std::optional<std::int32_t> version = signatureVersion(*text);
        if (!version || *version < 80) {
            m_in.fail("The document reader does not accept this signature");
            return false;
        }
        if (*version > 80 && !decimalSeparator())
            return false;
        if (!testDataBlock())
            return false;
        if (*version > 81 && !typingTable())
            return false;
        return pages() && end();
    }

    bool project() {
        const std::optional<std::string> text = signature();
        if (!text)
            return false;
        const std::optional<std::int32_t> version = signatureVersion(*text);
        // "Cfg_Version" may stand anywhere in the signature, as recogniseFile also accepts. Pages
        // and labels always follow, the typing table from version 82, and schemes from version 83.
        if (text->find("Cfg_Version") == std::string::npos || !version) {
            m_in.fail("The project reader does not accept this signature");
            return false;
        }
        if (!pages())
            return false;
        std::size_t at = m_in.offset();
        const std::int32_t labels = m_in.i32();
        if (!m_in.ok())
            return false;
        print(at, 0, "label count = " + std::to_string(labels));
        for (std::int32_t l = 0; l < labels; ++l)
            if (!shortStringField(1, "label " + std::to_string(l + 1)))
                return false;
        if (*version >= 82 && !typingTable())
            return false;
        if (*version >= 83) {
            at = m_in.offset();
            const std::int32_t schemes = m_in.i32();
            if (!m_in.ok())
                return false;
            print(at, 0, "scheme count = " + std::to_string(schemes));
            for (std::int32_t s = 0; s < schemes; ++s) {
                at = m_in.offset();
                // Each scheme is a length read by count(1), followed by that many bytes of text.
                // The line shows both.
                const std::size_t length = m_in.count(1);
                const std::string scheme = m_in.text(length);
                if (!m_in.ok())
                    return false;
                print(at, 1, "scheme " + std::to_string(s + 1) + " = " + std::to_string(length) + " " +
                                 ObjectRecordDump::quote(scheme));
            }
        }
        return end();
    }

    // A graph file has no signature: the stream starts at byte 0, which recogniseFile checked for
    // "TPF0".
    bool graphFile() { return graphStream(0) && end(); }

    // A signature followed by one element record (report or cell files).
    bool elementFile(std::string_view expected, const char* title) {
        const std::optional<std::string> text = signature();
        if (!text)
            return false;
        if (*text != expected) {
            m_in.fail("The signature is not " + std::string(expected));
            return false;
        }
        return record(0, title) && end();
    }

    // This signature has no version number to show, so the exact text is required.
    bool modelFile() {
        const std::optional<std::string> text = signature(false);
        if (!text)
            return false;
        if (*text != "Jedi_WHF_V_1.0") {
            m_in.fail("The signature is not Jedi_WHF_V_1.0");
            return false;
        }
        if (!shortStringField(0, "Mask"))
            return false;
        // Each position is a column followed by a line, both 32-bit.
        for (const char* name : {"NamesPos", "UnitsPos", "ValuesPos"}) {
            const std::size_t at = m_in.offset();
            const std::int32_t column = m_in.i32();
            const std::int32_t line = m_in.i32();
            if (!m_in.ok())
                return false;
            print(at, 0, std::string(name) + " = column " + std::to_string(column) + ", line " + std::to_string(line));
        }
        // Each list starts with a count read by count(4), followed by that many length-prefixed
        // texts.
        for (const char* name : {"RefNames", "RefValues"}) {
            const std::size_t at = m_in.offset();
            const std::size_t count = m_in.count(4);
            if (!m_in.ok())
                return false;
            print(at, 0, std::string(name) + " = " + std::to_string(count));
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t entryAt = m_in.offset();
                const std::size_t length = m_in.count(1);
                const std::string entry = m_in.text(length);
                if (!m_in.ok())
                    return false;
                print(entryAt, 1, std::to_string(length) + " " + ObjectRecordDump::quote(entry));
            }
        }
        return end();
    }

    // Every format ends with its last field; trailing bytes are shown, not
    // decoded.
    bool end() {
        if (!m_in.atEnd()) {
            const std::size_t at = m_in.offset();
            print(at, 0,
                  "trailing bytes = " + std::to_string(m_in.remaining()) + ": " +
                      ObjectRecordDump::hexBytes(m_bytes.subspan(at), 32));
        }
        print(m_bytes.size(), 0, "end");
        return true;
    }

private:
    // Prints the fields of a page record as its reader reads them, and the
    // records of its parts, decoded without knowing their classes.
    class PageRecordDump : public documents::PageRecordObserver {
    public:
        PageRecordDump(FileDump& dump, int indent) : m_dump(dump), m_indent(indent) {}
        void field(std::size_t offset, std::string_view name, const std::string& value) override {
            m_dump.print(offset, m_indent, std::string(name) + " = " + value);
        }
        // The reader passed in is the dump's own m_in, so the part records are read from the same
        // position the page reader is at.
        void part(documents::PagePart part, documents::TPAGEKIND kind, base::ByteReader& in) override {
            (void)in;  // the same reader as the dump's own
            switch (part) {
            case documents::PagePart::Header:
                m_dump.record(m_indent, "header");
                return;
            case documents::PagePart::Footer:
                m_dump.record(m_indent, "footer");
                return;
            case documents::PagePart::Main:
                break;
            }
            // The main element is chosen by page kind: graphic pages carry a graph stream, report
            // pages a report record, and any other kind nothing.
            if (kind == documents::TPAGEKIND::PK_GRAPHIC) {
                m_dump.print(m_dump.offset(), m_indent, "main element: graph stream");
                m_dump.graphStream(m_indent + 1);
            } else if (kind == documents::TPAGEKIND::PK_REPORT) {
                m_dump.record(m_indent, "main element: report");
            } else {
                m_dump.print(m_dump.offset(), m_indent, "main element: none");
            }
        }

    private:
        FileDump& m_dump;
        int m_indent;
    };

    std::span<const std::uint8_t> m_bytes;
    base::ByteReader m_in;
    std::ostream& m_out;
    pageframework::DumpOptions m_options;
    // Stays 0 until decimalSeparator reads a byte. testDataBlock then falls back to the system
    // separator.
    char m_separator = 0;
};

// The signature rules win over the extension. A file whose leading string cannot be read, or
// matches no prefix, is judged by its "TPF0" start and then by its extension, ignoring case. For
// example, "notes.KVX" with an unreadable start counts as a document.
FileKind recogniseFile(std::span<const std::uint8_t> bytes, const std::string& path) {
    base::ByteReader in(bytes);
    const std::string signature = in.shortString();
    if (in.ok()) {
        if (signature.rfind("Doc_Version", 0) == 0)
            return FileKind::Document;
        if (signature.find("Cfg_Version") != std::string::npos)
            return FileKind::Project;
        if (signature.rfind("Rep_Version", 0) == 0)
            return FileKind::Report;
        if (signature.rfind("Int_Version", 0) == 0)
            return FileKind::Cells;
        if (signature.rfind("Jedi_WHF", 0) == 0)
            return FileKind::Model;
    }
    if (bytes.size() >= 4 && bytes[0] == 'T' && bytes[1] == 'P' && bytes[2] == 'F' && bytes[3] == '0')
        return FileKind::Graph;
    const std::string extension = base::toLowerAscii(base::extensionOf(path));
    if (extension == ".kvx")
        return FileKind::Document;
    if (extension == ".cpf" || extension == ".set")
        return FileKind::Project;
    if (extension == ".cgf")
        return FileKind::Graph;
    if (extension == ".crf")
        return FileKind::Report;
    if (extension == ".cif")
        return FileKind::Cells;
    if (extension == ".whf")
        return FileKind::Model;
    return FileKind::Unknown;
}

const char* kindName(FileKind kind) {
    switch (kind) {
    case FileKind::Document: return "document";
    case FileKind::Project: return "project";
    case FileKind::Graph: return "graph";
    case FileKind::Report: return "report";
    case FileKind::Cells: return "cells";
    case FileKind::Model: return "loading model";
    case FileKind::Unknown: break;
    }
    return "unknown";
}

} // namespace

// A file name may start with one "-": only "--" and a letter is an option.
constinit const CommandSpec kDumpCommand{
    .name = "dump",
    .options = kDumpOptions,
    .shared = kHelpOption,
    .summary = "Print a document, project, graph, report, cell or loading-model file as\n"
               "text: every field and every property of the element records, each line\n"
               "led by its byte offset.",
    .description = "Prints a document, project, graph, report, cell or loading-model file as text:\n"
                   "every field and every property of the element records, each line led by its\n"
                   "byte offset.\n",
    .unknown = UnknownArguments::DoubleDashWord,
};

int runDump(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kDumpCommand, out, err);
    std::int32_t maxBytes = 0;  // every byte, so that dumps can be compared
    // The whole range of int32 is accepted, and 0 means every byte.
    if (!parser.parse(args) ||
        !parser.readInteger("--max-bytes", 0, std::numeric_limits<std::int32_t>::max(), "a number of bytes",
                            maxBytes))
        return parser.status();
    const std::string path = *parser.value("FILE");
    pageframework::DumpOptions options;
    options.maxBinaryBytes = static_cast<std::size_t>(maxBytes);
    // Passing the largest size_t as the limit reads the whole file.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes) {
        err << "cannot read " << path << "\n";
        return 1;
    }
    const FileKind kind = recogniseFile(*bytes, path);
    if (kind == FileKind::Unknown) {
        err << "dump: " << path << " is none of the system's files\n";
        return 1;
    }
    out << "file: " << path << "\n";
    out << "format: " << kindName(kind) << ", " << bytes->size() << " bytes\n";
    FileDump dump(*bytes, out, options);
    // An Unknown kind has already returned above, so every case left sets complete.
    bool complete = false;
    switch (kind) {
    case FileKind::Document: complete = dump.document(); break;
    case FileKind::Project: complete = dump.project(); break;
    case FileKind::Graph: complete = dump.graphFile(); break;
    case FileKind::Report: complete = dump.elementFile("Rep_Version_0.80", "report"); break;
    case FileKind::Cells: complete = dump.elementFile("Int_Version_0.80", "cells"); break;
    case FileKind::Model: complete = dump.modelFile(); break;
    case FileKind::Unknown: break;
    }
    if (complete)
        return 0;
    // On failure, the offset and message come from the reader's first error.
    const base::Error& error = dump.error();
    out << "error at " << ObjectRecordDump::formatOffset(error.offset) << ": " << error.message << "\n";
    return 1;
}

} // namespace kvx::cli
