/*
 * Builds the fonts the PDF writer embeds, using Qt's raw font engine. readFace resolves a font at
 * its bold and italic bits only and copies the listed sfnt tables. It then takes glyph advances,
 * the bounding box and the descriptor metrics in font units, and maps each Windows-1252 byte to a
 * Unicode code point and a glyph. Faces without glyf outlines or glyphs instead carry per-byte
 * path operators and drop their tables. faceFor caches one face per installed face name and style
 * under a mutex, and sharedPdfFaces hands out one process-wide instance.
 */
#include "render/QtPdfFaces.h"

#include "base/TextEncoding.h"
#include "render/QtTextMetrics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>

#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace kvx::render {

using output::PdfFace;

namespace {

// Each tag is looked up in the raw font and copied only when the table is non-empty, so a face may
// hold fewer tables than listed.
constexpr const char* kTablesRead[] = {"glyf", "head", "hhea", "hmtx", "loca", "maxp", "cvt ", "fpgm", "prep"};

// Reads a big-endian 16-bit value and gives 0 past the end, so a missing table reads as zeros (for
// example, no maxp gives glyphCount 0).
std::uint16_t u16At(const std::string& data, std::size_t at) {
    if (at + 2 > data.size())
        return 0;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

// The same bytes taken as two's-complement, for the signed bounding box fields of head.
std::int16_t i16At(const std::string& data, std::size_t at) { return static_cast<std::int16_t>(u16At(data, at)); }

void appendNumber(std::string& out, double value) {
    char buffer[32];
    const double rounded = std::round(value * 100) / 100;
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 2);
    if (error != std::errc())
        return;
    while (end > buffer && end[-1] == '0')
        --end;
    if (end > buffer && end[-1] == '.')
        --end;
    out.append(buffer, end);
}

// Keeps only ASCII letters, digits and hyphens of "family-style", so "Foo Bar" with style "Bold"
// becomes "FooBar-Bold".
std::string postscriptNameOf(const QRawFont& raw) {
    std::string name;
    for (const QChar c : raw.familyName() + QLatin1Char('-') + raw.styleName()) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-')
            name += static_cast<char>(u);
    }
    return name.empty() ? std::string("Font") : name;
}

// A glyph's outline as path operators, in font units with y up.
std::string outlineOperators(const QRawFont& raw, quint32 glyph) {
    // Qt paths have y down, so y is negated to give the font's y-up units; a cubic is a curveTo
    // element plus two data elements, consumed together, and a curve cut short at the end is
    // dropped.
    const QPainterPath path = raw.pathForGlyph(glyph);
    std::string out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const auto point = [&out](const QPainterPath::Element& p) {
            appendNumber(out, p.x);
            out += ' ';
            appendNumber(out, -p.y);
            out += ' ';
        };
        if (e.isMoveTo()) {
            point(e);
            out += "m\n";
        } else if (e.isLineTo()) {
            point(e);
            out += "l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            point(e);
            point(path.elementAt(i + 1));
            point(path.elementAt(i + 2));
            out += "c\n";
            i += 2;
        }
    }
    return out;
}

std::shared_ptr<const PdfFace> readFace(const pageframework::Font& font) {
    pageframework::Font plain = font;
    plain.style = font.style & (pageframework::kBold | pageframework::kItalic);
    // The size of 100 only serves to resolve the face; both fonts are later set to a pixel size of
    // unitsPerEm so every metric comes out in font units.
    QFont qfont = QtTextMetrics::qtFont(plain, 100);
    QRawFont raw = QRawFont::fromFont(qfont);
    auto face = std::make_shared<PdfFace>();
    // An unusable font yields an empty face, which faceFor then caches like any other.
    if (!raw.isValid())
        return face;
    face->unitsPerEm = std::max(16, static_cast<int>(std::lround(raw.unitsPerEm())));
    raw.setPixelSize(face->unitsPerEm);
    qfont.setPixelSize(face->unitsPerEm);
    face->postscriptName = postscriptNameOf(raw);
    for (const char* tag : kTablesRead) {
        const QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            face->tables[tag] = std::string(table.constData(), static_cast<std::size_t>(table.size()));
    }
    const std::string& head = face->tables["head"];
    const std::string& hhea = face->tables["hhea"];
    const std::string& hmtx = face->tables["hmtx"];
    // numGlyphs sits at offset 4 of maxp and numberOfHMetrics at offset 34 of hhea; hmtx entries
    // are 4 bytes, and glyphs past the last entry reuse its advance (metricCount 3, glyph 5 reads
    // entry 2 at offset 8).
    const std::uint16_t glyphCount = u16At(face->tables["maxp"], 4);
    const std::uint16_t metricCount = u16At(hhea, 34);
    face->advances.resize(glyphCount);
    for (std::uint16_t g = 0; g < glyphCount; ++g)
        face->advances[g] = u16At(hmtx, 4 * static_cast<std::size_t>(std::min<std::uint16_t>(g, metricCount ? metricCount - 1 : 0)));
    // xMin, yMin, xMax and yMax of the head table.
    face->boundingBox = {i16At(head, 36), i16At(head, 38), i16At(head, 40), i16At(head, 42)};
    face->ascent = static_cast<std::int32_t>(std::lround(raw.ascent()));
    // Negated so the descent below the baseline is negative, while Qt reports it as a positive
    // distance.
    face->descent = -static_cast<std::int32_t>(std::lround(raw.descent()));
    face->capHeight = static_cast<std::int32_t>(std::lround(raw.capHeight()));
    if (face->capHeight <= 0)
        face->capHeight = face->ascent;
    const QFontMetricsF metrics(qfont);
    face->underlinePosition = metrics.underlinePos();
    face->strikeOutPosition = metrics.strikeOutPos();
    face->lineThickness = metrics.lineWidth();
    if (qfont.italic())
        face->italicAngle = -12;

    // Byte 0 is skipped; each byte goes Windows-1252 to UTF-8 to UCS-4, and only a string that
    // maps to exactly one glyph keeps it, else glyph 0.
    const bool trueType = !face->tables["glyf"].empty() && glyphCount > 0;
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string utf8 = base::cp1252ToUtf8(std::string_view(&c, 1));
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const QList<uint> codes = text.toUcs4();
        face->unicodeOf[static_cast<std::size_t>(byte)] = codes.isEmpty() ? 0 : static_cast<char32_t>(codes.front());
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const quint32 glyph = glyphs.size() == 1 ? glyphs.front() : 0;
        // For TrueType faces a glyph index outside the font's glyph count is left unset.
        if (glyph < glyphCount || !trueType)
            face->glyphOf[static_cast<std::size_t>(byte)] = static_cast<std::uint16_t>(std::min<quint32>(glyph, 0xFFFF));
        // Without TrueType outlines the glyph is drawn from its path, and the advance table grows
        // past glyphCount as needed, rounding and clamping advances to 0..65535.
        if (!trueType && glyph != 0) {
            face->outlineOf[static_cast<std::size_t>(byte)] = outlineOperators(raw, glyph);
            const QList<QPointF> advance = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
            if (face->advances.size() <= glyph)
                face->advances.resize(glyph + 1, 0);
            face->advances[glyph] = static_cast<std::uint16_t>(std::clamp(std::lround(advance.value(0).x()), 0L, 65535L));
        }
    }
    // Such faces carry their outlines per byte instead, so no tables are kept.
    if (!trueType)
        face->tables.clear();
    return face;
}

} // namespace

// The key is the installed face name, a NUL separator and the bold/italic bits, so fonts resolving
// to the same face and style share one entry; readFace runs under the lock, so a key is read once,
// and entries are never removed.
std::shared_ptr<const PdfFace> QtPdfFaces::faceFor(const pageframework::Font& font) const {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const PdfFace>> faces;
    std::string key = QtTextMetrics::installedFace(font.family).toStdString();
    key += '\0';
    key += static_cast<char>(font.style & (pageframework::kBold | pageframework::kItalic));
    std::lock_guard lock(mutex);
    auto found = faces.find(key);
    if (found == faces.end())
        found = faces.emplace(std::move(key), readFace(font)).first;
    return found->second;
}

const QtPdfFaces& sharedPdfFaces() {
    static const QtPdfFaces faces;
    return faces;
}

} // namespace kvx::render
