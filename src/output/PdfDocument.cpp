/*
 * Builds a PDF file in one growing string. Object numbers are handed out when reserved, and byte
 * offsets are recorded when an object is begun, so an object can name others that are written
 * later. Pages, stamps, images and patterns are written as soon as they are asked for. Fonts
 * collect their glyphs through fontFor and useGlyph, and are subset and written only in finish.
 * finish then writes the shared resource dictionary, page tree, catalog, information and
 * cross-reference table, which needs every reserved object to have been begun.
 */
#include "output/PdfDocument.h"

#include "base/TextEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kvx::output {

namespace {

// A beginbfchar block of a ToUnicode map holds at most this many entries, so longer lists are
// split into blocks of this size.
constexpr std::size_t kToUnicodeChunk = 100;

// Only the low 16 bits are printed, as four upper-case hex digits; 0x41 gives "0041".
std::string hex4(std::uint32_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
    return buffer;
}

// A character as UTF-16 hex digits (a pair of surrogates beyond the basic plane).
std::string utf16Hex(char32_t c) {
    // Beyond the basic plane the character is split into surrogates. For U+1F600, v is 0xF600, the
    // high half is 0xD800 + 0x3D = D83D and the low half is 0xDC00 + 0x200 = DE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
        const char32_t v = c - 0x10000;
        return hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
    }
    // Values above U+10FFFF become the replacement character U+FFFD.
    return hex4(c <= 0xFFFF ? c : 0xFFFD);
}

// The characters of UTF-8 text that is well formed (as cp1252ToUtf8 makes it).
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and lead & (0x7F >> length) keeps its payload
        // bits: 0xC3 with length 2 keeps 0x03, and 0xE2 with length 3 keeps 0x02.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// A text string for the document information: UTF-16 with its byte-order mark.
std::string infoText(std::string_view cp1252) {
    // Going through UTF-8 to UTF-16 hex lets every Windows-1252 character of the title reach the
    // information dictionary.
    const std::string utf8 = base::cp1252ToUtf8(cp1252);
    std::string out = "<FEFF";
    for (const char32_t c : codePoints(utf8))
        out += utf16Hex(c);
    return out + ">";
}

// Three decimals are printed, then trailing zeros and a bare point are dropped. 1.5 gives "1.5"
// and 612.0 gives "612". -0.0004 prints as "-0.000", is cut to "-0" and is written as "0".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// Converts font units to thousandths of an em, rounded: 1434 units in a 2048-unit em give 700.
std::int32_t perMille(double fontUnits, std::int32_t unitsPerEm) {
    return static_cast<std::int32_t>(std::lround(fontUnits * 1000.0 / unitsPerEm));
}

// The lines of each hatch style in an 8 x 8 cell, as path operators.
const char* hatchLines(pageframework::BrushStyle style) {
    using pageframework::BrushStyle;
    // Each cell is 8 dots square. The short strokes across the corners of the diagonal styles
    // supply the ends of the diagonal that the cell's box cuts off, so the lines run on into
    // neighbouring cells. Any other style gives an empty body.
    switch (style) {
    case BrushStyle::Horizontal:
        return "0 4 m 8 4 l S";
    case BrushStyle::Vertical:
        return "4 0 m 4 8 l S";
    case BrushStyle::FDiagonal:
        return "0 0 m 8 8 l S -1 7 m 1 9 l S 7 -1 m 9 1 l S";
    case BrushStyle::BDiagonal:
        return "0 8 m 8 0 l S -1 1 m 1 -1 l S 7 9 m 9 7 l S";
    case BrushStyle::Cross:
        return "0 4 m 8 4 l S 4 0 m 4 8 l S";
    case BrushStyle::DiagCross:
        return "0 0 m 8 8 l S -1 7 m 1 9 l S 7 -1 m 9 1 l S 0 8 m 8 0 l S -1 1 m 1 -1 l S 7 9 m 9 7 l S";
    default:
        return "";
    }
}

} // namespace

// The buffer starts at compressBound, the most compress2 can need, and is cut to the size
// compress2 reports. An empty result means compress2 failed.
std::string deflateBytes(std::string_view data, int level) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

PdfDocument::PdfDocument(const PdfFaces& faces) : m_faces(faces) {
    // The bytes above 127 on the second line mark the file as binary for programs that check its
    // start.
    m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // The page tree and the resource dictionary take object numbers 1 and 2 before any page
    // exists, because every page object names both. Both are written in finish.
    m_pageTree = reserveObject();
    m_resources = reserveObject();
}

int PdfDocument::reserveObject() {
    // Object numbers start at 1 and index m_offsets from 0. The offset stays 0 until beginObject
    // records where the object starts.
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size());
}

void PdfDocument::beginObject(int number) {
    // This offset goes into the cross-reference table, so each reserved object must be begun
    // exactly once, where its text starts.
    m_offsets[static_cast<std::size_t>(number - 1)] = m_out.size();
    m_out += std::to_string(number);
    m_out += " 0 obj\n";
}

void PdfDocument::writeStream(int number, std::string_view dictionary, std::string_view data, bool compress) {
    std::string packed;
    if (compress) {
        packed = deflateBytes(data, kCompressionLevel);
        // If deflating fails, the stream is written as it is, without the filter.
        compress = !packed.empty();
    }
    const std::string_view body = compress ? std::string_view(packed) : data;
    beginObject(number);
    m_out += "<<";
    m_out += dictionary;
    if (compress)
        m_out += " /Filter /FlateDecode";
    m_out += " /Length ";
    m_out += std::to_string(body.size());
    m_out += ">>\nstream\n";
    m_out += body;
    m_out += "\nendstream\nendobj\n";
}

int PdfDocument::fontFor(const std::shared_ptr<const PdfFace>& face) {
    // Faces are told apart by address, so each shared face gets one font however often it is asked
    // for.
    const auto found = m_fontIndex.find(face.get());
    if (found != m_fontIndex.end())
        return found->second;
    // Indices start at 1 and match the "/F<n>" names that finish writes. The object number is
    // reserved now so that pages can use the font before its object is written in finish.
    const int index = static_cast<int>(m_fonts.size()) + 1;
    m_fonts.push_back({face, {}});
    m_fontObjects.push_back(reserveObject());
    m_fontIndex.emplace(face.get(), index);
    return index;
}

void PdfDocument::useGlyph(int font, std::uint16_t glyph, char32_t character) {
    // The map keeps glyphs in number order, which the width runs in writeFont need. A glyph that
    // is already used keeps the character it was first recorded with.
    m_fonts[static_cast<std::size_t>(font - 1)].glyphs.emplace(glyph, character);
}

int PdfDocument::findStamp(const std::string& key) const {
    const auto found = m_stampIndex.find(key);
    // Stamp numbers start at 1, which leaves 0 free to mean none.
    return found != m_stampIndex.end() ? found->second : 0;
}

int PdfDocument::addStamp(const std::string& key, const std::string& body, const pageframework::DotRect& box) {
    // The stamp is written at once, uncompressed, with the box as its bounding box. Later
    // findStamp calls with the same key reuse it.
    const int index = static_cast<int>(m_stampObjects.size()) + 1;
    const int object = reserveObject();
    m_stampObjects.push_back(object);
    m_stampIndex.emplace(key, index);
    writeStream(object,
                "/Type /XObject /Subtype /Form /BBox [" + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                    std::to_string(box.right) + " " + std::to_string(box.bottom) + "]",
                body, false);
    return index;
}

int PdfDocument::imageFor(const pageframework::Bitmap& bitmap) {
    // Bitmaps are told apart by address, not by their pixels.
    const auto found = m_imageIndex.find(&bitmap);
    if (found != m_imageIndex.end())
        return found->second;
    const auto count = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    std::string colours;
    std::string alpha;
    colours.reserve(count * 3);
    alpha.reserve(count);
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i) {
        // Each pixel is 0xAARRGGBB: 0x80FF0000 gives the colour bytes FF 00 00 and the alpha byte
        // 80.
        const std::uint32_t p = bitmap.pixels[i];
        colours += static_cast<char>((p >> 16) & 0xFF);
        colours += static_cast<char>((p >> 8) & 0xFF);
        colours += static_cast<char>(p & 0xFF);
        alpha += static_cast<char>(p >> 24);
        opaque = opaque && (p >> 24) == 0xFF;
    }
    const std::string size = " /Width " + std::to_string(bitmap.width) + " /Height " + std::to_string(bitmap.height) +
                             " /BitsPerComponent 8";
    int mask = 0;
    // A soft mask is written only when some pixel is not fully opaque, and the image dictionary
    // then names it by object number.
    if (!opaque) {
        mask = reserveObject();
        writeStream(mask, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha, true);
    }
    const int index = static_cast<int>(m_imageObjects.size()) + 1;
    const int object = reserveObject();
    m_imageObjects.push_back(object);
    m_imageIndex.emplace(&bitmap, index);
    writeStream(object,
                "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /Interpolate false" + size +
                    (mask ? " /SMask " + std::to_string(mask) + " 0 R" : std::string()),
                colours, true);
    return index;
}

int PdfDocument::patternFor(pageframework::BrushStyle style, const std::string& dotTransform) {
    // Patterns are keyed by style alone, so every use of a style gets the dot transform of the
    // first request for it.
    const int key = static_cast<int>(style);
    const auto found = m_patternIndex.find(key);
    if (found != m_patternIndex.end())
        return found->second;
    const int index = static_cast<int>(m_patternObjects.size()) + 1;
    const int object = reserveObject();
    m_patternObjects.push_back(object);
    m_patternIndex.emplace(key, index);
    // The pattern matrix maps to the page's default space, not to the content's current transform,
    // which is why the dot transform is stated here. PaintType 2 leaves the colour to the fill
    // that uses the pattern. "1 w 0 J" makes the lines one dot wide with flat ends.
    writeStream(object,
                "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 "
                "/Resources << >> /Matrix [" + dotTransform + "]",
                std::string("1 w 0 J ") + hatchLines(style), false);
    return index;
}

void PdfDocument::addPage(double widthPoints, double heightPoints, std::string_view content) {
    // The content stream is written before the page that names it. All pages share the one
    // resource dictionary.
    const int contents = reserveObject();
    writeStream(contents, "", content, true);
    const int page = reserveObject();
    beginObject(page);
    m_out += "<</Type /Page /Parent " + std::to_string(m_pageTree) + " 0 R /MediaBox [0 0 " + number(widthPoints) +
             " " + number(heightPoints) + "] /Resources " + std::to_string(m_resources) + " 0 R /Contents " +
             std::to_string(contents) + " 0 R>>\nendobj\n";
    m_pages.push_back(page);
}

void PdfDocument::writeFont(int index, const FontUse& use) {
    const PdfFace& face = *use.face;
    std::vector<std::uint16_t> glyphs;
    for (const auto& [glyph, character] : use.glyphs)
        glyphs.push_back(glyph);
    const std::string program = subsetTrueType(face.tables, glyphs);
    char tag[8];
    // Subset names carry six capital letters and a plus sign: index 1 gives "KVXAAB+" and index 27
    // gives "KVXABB+".
    std::snprintf(tag, sizeof tag, "KVX%c%c%c", 'A' + (index / 676) % 26, 'A' + (index / 26) % 26, 'A' + index % 26);
    const std::string name = std::string(tag) + "+" + face.postscriptName;

    const int program_ = reserveObject();
    // Length1 gives the uncompressed length of the font program, which FontFile2 streams need.
    std::string fileDictionary = " /Length1 " + std::to_string(program.size());
    writeStream(program_, fileDictionary, program, true);

    const int descriptor = reserveObject();
    beginObject(descriptor);
    const auto& box = face.boundingBox;
    // Flags 4 marks the font as symbolic, and every metric is converted to thousandths of an em.
    m_out += "<</Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
             std::to_string(perMille(box[0], face.unitsPerEm)) + " " + std::to_string(perMille(box[1], face.unitsPerEm)) +
             " " + std::to_string(perMille(box[2], face.unitsPerEm)) + " " +
             std::to_string(perMille(box[3], face.unitsPerEm)) + "] /ItalicAngle " + std::to_string(face.italicAngle) +
             " /Ascent " + std::to_string(perMille(face.ascent, face.unitsPerEm)) + " /Descent " +
             std::to_string(perMille(face.descent, face.unitsPerEm)) + " /CapHeight " +
             std::to_string(perMille(face.capHeight, face.unitsPerEm)) + " /StemV 80 /FontFile2 " +
             std::to_string(program_) + " 0 R>>\nendobj\n";

    // Widths of the glyphs used, in runs of consecutive glyph numbers.
    std::string widths = "[";
    // Consecutive glyph numbers share one entry: glyphs 3, 4, 5 and 9 give "3 [w3 w4 w5 ] 9 [w9
    // ]".
    for (auto it = use.glyphs.begin(); it != use.glyphs.end();) {
        std::uint16_t next = it->first;
        widths += std::to_string(next) + " [";
        while (it != use.glyphs.end() && it->first == next) {
            widths += std::to_string(perMille(face.advanceOf(next), face.unitsPerEm)) + " ";
            ++it;
            ++next;
        }
        widths += "] ";
    }
    widths += "]";
    const int cidFont = reserveObject();
    beginObject(cidFont);
    // With Identity-H encoding and an identity CIDToGIDMap, each two-byte code in the content is a
    // glyph number. DW 0 gives zero width to any glyph not listed in W.
    m_out += "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
             " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " +
             std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + widths + ">>\nendobj\n";

    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, char32_t>> mapped;
    // Glyphs recorded with character 0 get no Unicode mapping.
    for (const auto& [glyph, character] : use.glyphs)
        if (character)
            mapped.emplace_back(glyph, character);
    // For example, 250 mappings give blocks of 100, 100 and 50.
    for (std::size_t first = 0; first < mapped.size(); first += kToUnicodeChunk) {
        const std::size_t last = std::min(mapped.size(), first + kToUnicodeChunk);
        cmap += std::to_string(last - first) + " beginbfchar\n";
        for (std::size_t i = first; i < last; ++i)
            cmap += "<" + hex4(mapped[i].first) + "> <" + utf16Hex(mapped[i].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = reserveObject();
    writeStream(toUnicode, "", cmap, true);

    // The Type0 font fills the object that fontFor reserved, which the resource dictionary names
    // "/F<index>".
    beginObject(m_fontObjects[static_cast<std::size_t>(index - 1)]);
    m_out += "<</Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
             std::to_string(cidFont) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R>>\nendobj\n";
}

std::string PdfDocument::finish(std::string_view title) {
    // Fonts are written only now, when every page has recorded the glyphs it uses.
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        writeFont(static_cast<int>(i) + 1, m_fonts[i]);

    beginObject(m_resources);
    m_out += "<</ProcSet [/PDF /Text /ImageB /ImageC]";
    // Writes one subdictionary named "/F1", "/F2" and so on, or nothing when there are no objects.
    const auto names = [this](const char* kind, const char* prefix, const std::vector<int>& objects) {
        if (objects.empty())
            return;
        m_out += " /";
        m_out += kind;
        m_out += " <<";
        for (std::size_t i = 0; i < objects.size(); ++i)
            m_out += " /" + std::string(prefix) + std::to_string(i + 1) + " " + std::to_string(objects[i]) + " 0 R";
        m_out += ">>";
    };
    names("Font", "F", m_fontObjects);
    // Stamps and images share the XObject dictionary, each numbered from 1 under its own prefix.
    // The dictionary is written even when empty.
    m_out += " /XObject <<";
    for (std::size_t i = 0; i < m_stampObjects.size(); ++i)
        m_out += " /S" + std::to_string(i + 1) + " " + std::to_string(m_stampObjects[i]) + " 0 R";
    for (std::size_t i = 0; i < m_imageObjects.size(); ++i)
        m_out += " /I" + std::to_string(i + 1) + " " + std::to_string(m_imageObjects[i]) + " 0 R";
    m_out += ">>";
    names("Pattern", "P", m_patternObjects);
    // /PCS is the pattern space over RGB that gives uncoloured hatch patterns their colour.
    m_out += " /ColorSpace <</PCS [/Pattern /DeviceRGB]>>>>\nendobj\n";

    beginObject(m_pageTree);
    m_out += "<</Type /Pages /Count " + std::to_string(m_pages.size()) + " /Kids [";
    for (const int page : m_pages)
        m_out += std::to_string(page) + " 0 R ";
    m_out += "]>>\nendobj\n";

    const int catalog = reserveObject();
    beginObject(catalog);
    m_out += "<</Type /Catalog /Pages " + std::to_string(m_pageTree) + " 0 R>>\nendobj\n";

    // The creation date is in UTC, which the trailing Z states.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &utc);
    const int info = reserveObject();
    beginObject(info);
    m_out += "<</Title " + infoText(title) +
             " /Creator (KVX Reader) /Producer (KVX Reader) /CreationDate (" + date + ")>>\nendobj\n";

    const std::size_t xref = m_out.size();
    // Entry 0 heads the free list. Each entry is exactly 20 bytes, and the space before the
    // newline makes the two-byte line end the format requires.
    m_out += "xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : m_offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        m_out += line;
    }
    // Size counts the entries including entry 0, and startxref gives the byte offset of the table.
    m_out += "trailer\n<</Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(catalog) +
             " 0 R /Info " + std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // The buffer is moved out, so the document has nothing left to write after finish.
    return std::move(m_out);
}

} // namespace kvx::output
