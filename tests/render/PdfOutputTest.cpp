/*
 * Checks PDF output. A display list holding every kind of drawing is rendered to an image and
 * written as PDF, and the PDF is rasterized with pdftoppm; the two pictures are then compared ink
 * for ink, with one pixel of leeway. Many markers of one shape must be stored once as forms and
 * placed with Do, which the test counts by scanning the streams after inflating them with zlib.
 * TrueType subsetting is checked by parsing the font tables directly.
 */
#include "RenderTestSupport.h"

#include "output/TrueTypeSubset.h"
#include "render/QtPdfFaces.h"

#include <zlib.h>

#include <cstdio>
#include <regex>

namespace kvx::render::testing {
namespace {

using pageframework::BrushStyle;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::Pen;
using pageframework::PenStyle;
using pageframework::RecordingCanvas;

bool hasCommand(const char* name) {
    // command -v exits with 0 only when the shell finds the program; its output is discarded.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The decompressed streams of a PDF file, in file order.
std::vector<std::string> pdfStreams(const std::string& pdf) {
    std::vector<std::string> streams;
    std::size_t at = 0;
    // Each pass ends by moving past the endstream keyword, which keeps the next search from
    // matching the "stream" plus newline inside "endstream" plus newline.
    while ((at = pdf.find("stream\n", at)) != std::string::npos) {
        const std::size_t begin = at + 7;
        const std::size_t end = pdf.find("\nendstream", begin);
        if (end == std::string::npos)
            break;
        // A stream counts as compressed when the last /FlateDecode before it lies after the last
        // "obj" before it, that is, inside the stream's own object dictionary.
        const bool packed = pdf.rfind("/FlateDecode", at) != std::string::npos &&
                            pdf.rfind("/FlateDecode", at) > pdf.rfind("obj", at);
        std::string data = pdf.substr(begin, end - begin);
        if (packed) {
            // The output buffer is guessed at 50 times the input plus 1024 bytes. If inflating
            // fails, the stream's raw bytes are kept.
            std::string out(data.size() * 50 + 1024, '\0');
            uLongf size = out.size();
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                           data.size()) == Z_OK)
                data = out.substr(0, size);
        }
        streams.push_back(std::move(data));
        at = end + std::string_view("\nendstream").size();
    }
    return streams;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Something of every kind a page draws, on the small sheet.
std::shared_ptr<pageframework::DisplayList> everyKindOfDrawing() {
    auto list = listFor(smallPrinter());
    RecordingCanvas canvas(*list, sharedTextMetrics());
    canvas.brush.style = BrushStyle::Clear;
    canvas.pen = Pen{0x0000FF, 4, PenStyle::Solid, false};
    const DotPoint thick[] = {{10, 20}, {120, 40}, {60, 90}};
    canvas.polyline(thick);
    // A long thin zigzag, reduced to the columns it covers.
    std::vector<DotPoint> zigzag;
    // The 900 points come five to a column, so x spans 150 to 329 while y cycles through 20, 26,
    // up to 56.
    for (int i = 0; i < 900; ++i)
        zigzag.push_back({150 + i / 5, 20 + (i % 7) * 6});
    canvas.pen = Pen{0x008000, 1, PenStyle::Solid, true};
    canvas.polyline(zigzag);
    canvas.pen = Pen{0, 1, PenStyle::Dash, true};
    const DotPoint dashed[] = {{10, 120}, {340, 120}};
    canvas.polyline(dashed);
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.brush = {0x00C0FF, BrushStyle::Solid};
    canvas.rectangle({20, 140, 80, 180});
    canvas.brush = {0xFF0000, BrushStyle::Cross};
    canvas.rectangle({100, 140, 160, 180});
    canvas.brush.style = BrushStyle::Clear;
    canvas.ellipse({180, 140, 260, 200});
    // Markers: small circles and triangles of one size, filled and outlined.
    canvas.pen = Pen{0x0000C0, 2, PenStyle::Solid, false};
    for (int i = 0; i < 12; ++i) {
        // Odd-numbered markers are filled; even-numbered ones are only outlined.
        canvas.brush = i % 2 ? pageframework::Brush{0x0000C0, BrushStyle::Solid} : pageframework::Brush{0, BrushStyle::Clear};
        canvas.ellipse({20 + i * 25, 220, 30 + i * 25, 230});
        const DotPoint triangle[] = {{25 + i * 25, 240}, {30 + i * 25, 250}, {20 + i * 25, 250}};
        canvas.polygon(triangle);
    }
    canvas.brush.style = BrushStyle::Clear;
    canvas.font.family = "Arial";
    canvas.font.sizePoints = 12;
    canvas.textOut(280, 140, "Pressione");
    canvas.font.angleTenths = 900;
    canvas.textOut(330, 260, "Ruotato");
    canvas.font.angleTenths = 0;
    pageframework::Bitmap bitmap{4, 4, std::vector<std::uint32_t>(16, 0xFF000000)};
    // Index 5 is row 1, column 1, so one pixel of the 4 by 4 bitmap differs from the rest.
    bitmap.pixels[5] = 0xFFFFFFFF;
    canvas.stretchDraw({280, 180, 320, 220}, bitmap);
    // A line cut by a clip.
    const DotRect clip{10, 260, 100, 275};
    canvas.setClipRect(&clip);
    canvas.pen = Pen{0, 6, PenStyle::Solid, false};
    // The 6-dot line spans x 0 to 340 at y 268, so everything right of the clip's edge at x 100
    // must be cut away.
    const DotPoint clipped[] = {{0, 268}, {340, 268}};
    canvas.polyline(clipped);
    canvas.setClipRect(nullptr);
    return list;
}

// Ink pixels of one image that have no ink within a pixel in the other.
int unmatchedInk(const QImage& a, const QImage& b) {
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!isInk(a.pixel(x, y)))
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && qGray(b.pixel(x + dx, y + dy)) < 220;
            unmatched += found ? 0 : 1;
        }
    }
    return unmatched;
}

class PdfOutput : public RenderTest {};

TEST_F(PdfOutput, PagesDrawTheInkTheImagesDraw) {
    if (!hasCommand("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    const auto list = everyKindOfDrawing();
    const QImage image = renderSmall(list, path("sheet.png"));
    const PageSheet sheet = sheetOf(list, smallPrinter());
    ASSERT_TRUE(writeSheets({&sheet, 1}, path("sheet.pdf"), OutputOptions{}).ok());
    // -singlefile writes the first page as shown.png, without a page-number suffix.
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + path("sheet.pdf") + "' '" + path("shown") + "'").c_str()), 0);
    const QImage shown = QImage(QString::fromStdString(path("shown.png"))).convertToFormat(QImage::Format_RGB32);
    // At 96 dpi the PDF page must raster to exactly the image's size, so that the pixels line up.
    ASSERT_EQ(shown.size(), image.size());
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += isInk(image.pixel(x, y)) ? 1 : 0;
    ASSERT_GT(ink, 3000);
    // Smoothing differs between the two drawings; places do not.
    EXPECT_LT(unmatchedInk(image, shown), ink / 100) << "ink of the image missing from the PDF";
    EXPECT_LT(unmatchedInk(shown, image), ink / 100) << "ink of the PDF missing from the image";
    // The clip holds: nothing of the clipped line right of it.
    for (int x = 20 + 105; x < 20 + 340; ++x)
        EXPECT_FALSE(isInk(shown.pixel(x, 10 + 268))) << x;
}

TEST_F(PdfOutput, MarkersOfOneShapeAreDrawnOnceAndPlacedEverywhere) {
    auto list = listFor(smallPrinter());
    RecordingCanvas canvas(*list, sharedTextMetrics());
    canvas.pen = Pen{0x0000C0, 2, PenStyle::Solid, false};
    canvas.brush.style = BrushStyle::Clear;
    // There are 500 circles in 9 by 9 dot boxes and 500 diamonds 8 dots across. All circles share
    // one size and all diamonds share one shape, so each shape needs only one form.
    for (int i = 0; i < 500; ++i) {
        const int x = 10 + (i * 37) % 330;
        const int y = 10 + (i * 53) % 250;
        canvas.ellipse({x, y, x + 9, y + 9});
        const DotPoint diamond[] = {{x, y + 4}, {x + 4, y}, {x + 8, y + 4}, {x + 4, y + 8}};
        canvas.polygon(diamond);
    }
    canvas.ellipse({10, 10, 30, 20});  // another size: a stamp of its own
    const PageSheet sheet = sheetOf(list, smallPrinter());
    ASSERT_TRUE(writeSheets({&sheet, 1}, path("markers.pdf"), OutputOptions{}).ok());
    const std::string pdf = readText(path("markers.pdf"));
    // The three forms are the circle, the diamond and the larger ellipse.
    EXPECT_EQ(count(pdf, "/Subtype /Form"), 3u);
    std::size_t placed = 0;
    for (const std::string& stream : pdfStreams(pdf))
        placed += count(stream, " Do Q");
    // Each of the 1001 shapes is placed once: 500 circles, 500 diamonds and the single larger
    // ellipse.
    EXPECT_EQ(placed, 1001u);
    EXPECT_LT(pdf.size(), 12000u);
}

TEST(TrueTypeSubset, KeepsTheOutlinesAskedForAndTheirPartsWithGlyphNumbersUnchanged) {
    ASSERT_TRUE(ensureGuiApplication());
    pageframework::Font font;
    font.family = "Arial";
    const std::shared_ptr<const output::PdfFace> face = sharedPdfFaces().faceFor(font);
    ASSERT_FALSE(face->tables.empty());
    // TrueType data is big-endian; these read 16-bit and 32-bit values at a byte offset.
    const auto u16 = [](const std::string& d, std::size_t at) {
        return static_cast<std::uint32_t>((static_cast<unsigned char>(d[at]) << 8) | static_cast<unsigned char>(d[at + 1]));
    };
    const auto u32 = [&](const std::string& d, std::size_t at) { return (u16(d, at) << 16) | u16(d, at + 2); };
    // The tables of a font program, by tag.
    const auto tablesOf = [&](const std::string& file) {
        output::TrueTypeTables tables;
        // The table directory holds the table count at byte 4, then 16-byte records from byte 12,
        // each with a tag, checksum, offset and length.
        for (std::uint32_t i = 0; i < u16(file, 4); ++i) {
            const std::size_t entry = 12 + 16 * i;
            tables[file.substr(entry, 4)] = file.substr(u32(file, entry + 8), u32(file, entry + 12));
        }
        return tables;
    };
    const auto outline = [&](const output::TrueTypeTables& tables, std::uint32_t glyph) {
        // Byte 50 of head holds the loca format. Nonzero means 32-bit offsets; zero means 16-bit
        // entries holding half the byte offset, so an entry of 16 means byte 32.
        const bool longOffsets = u16(tables.at("head"), 50) != 0;
        const std::string& loca = tables.at("loca");
        const std::uint32_t from = longOffsets ? u32(loca, glyph * 4) : u16(loca, glyph * 2) * 2;
        const std::uint32_t to = longOffsets ? u32(loca, glyph * 4 + 4) : u16(loca, glyph * 2 + 2) * 2;
        // A glyph's outline lies between its loca entry and the next one, so equal entries mean an
        // empty outline.
        return tables.at("glyf").substr(from, to - from);
    };
    const std::uint16_t a = face->glyphOf['A'];
    const std::uint16_t accented = face->glyphOf[0xE8];  // è: an accent over a letter
    const std::uint16_t z = face->glyphOf['Z'];
    const std::uint16_t kept[] = {a, accented};
    const std::string program = output::subsetTrueType(face->tables, kept);
    ASSERT_FALSE(program.empty());
    const output::TrueTypeTables subset = tablesOf(program);
    EXPECT_EQ(outline(subset, a), outline(face->tables, a));
    EXPECT_EQ(outline(subset, accented), outline(face->tables, accented));
    EXPECT_EQ(outline(subset, 0), outline(face->tables, 0));
    // Z was not asked for, so it keeps its number but loses its outline.
    EXPECT_TRUE(outline(subset, z).empty());
    // A composite outline keeps the outlines it is made of.
    const std::string composite = outline(face->tables, accented);
    // A negative contour count marks a composite outline. After the 10-byte header, the first
    // part's flags sit at byte 10 and its glyph number at byte 12.
    if (composite.size() > 14 && static_cast<std::int16_t>(u16(composite, 0)) < 0) {
        const std::uint32_t part = u16(composite, 12);
        EXPECT_FALSE(outline(subset, part).empty());
        EXPECT_EQ(outline(subset, part), outline(face->tables, part));
    }
    // The whole file's sum is the fixed value the head's adjustment makes it.
    std::uint32_t sum = 0;
    // The file is summed as big-endian 32-bit words with uint32 wraparound. The TrueType format
    // sets the head table's checksum adjustment so that this sum comes to the constant checked
    // below.
    for (std::size_t i = 0; i + 4 <= program.size(); i += 4)
        sum += u32(program, i);
    EXPECT_EQ(sum, 0xB1B0AFBAu);
    EXPECT_LT(program.size(), face->tables.at("glyf").size() / 4);

    // Damaged tables give no program rather than a broken one.
    output::TrueTypeTables cut = face->tables;
    // Three kinds of damage are tried: loca cut to 10 bytes, glyf removed, and glyf halved so that
    // offsets point past its end.
    cut["loca"].resize(10);
    EXPECT_TRUE(output::subsetTrueType(cut, kept).empty());
    output::TrueTypeTables noOutlines = face->tables;
    noOutlines.erase("glyf");
    EXPECT_TRUE(output::subsetTrueType(noOutlines, kept).empty());
    output::TrueTypeTables pastEnd = face->tables;
    pastEnd["glyf"].resize(pastEnd["glyf"].size() / 2);
    EXPECT_TRUE(output::subsetTrueType(pastEnd, kept).empty());
}

} // namespace
} // namespace kvx::render::testing
