/*
 * Checks the enhanced metafile writer by parsing its output back into records. readRecords splits
 * the bytes and checks that the record sizes chain to the end of the file. Each test draws through
 * an EmfCanvas, or writes a whole sheet, then inspects fields at fixed byte offsets.
 * checkObjectDiscipline replays the create, select and delete records to check handle lifetimes.
 * The tests cover reuse of pens, brushes and fonts, 16-bit versus 32-bit point records, dashed
 * pens drawn as dash segments, text and bitmap records, and the rule that finish writes nothing a
 * second time.
 */
#include "output/EmfCanvas.h"

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace kvx::output {
namespace {

using pageframework::Bitmap;
using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::FixedTextMetrics;
using pageframework::Font;
using pageframework::Pen;
using pageframework::PenStyle;

// These are the standard EMF record type numbers that the tests look for.
enum : std::uint32_t {
    kHeader = 1, kPolygon = 3, kPolyline = 4, kPolyPolyline = 7, kEof = 14, kSetTextAlign = 22, kSetTextColor = 24,
    kIntersectClipRect = 30, kSaveDc = 33, kRestoreDc = 34, kSelectObject = 37, kCreatePen = 38,
    kCreateBrushIndirect = 39, kDeleteObject = 40, kEllipse = 42, kRectangle = 43, kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82, kExtTextOutW = 84, kPolygon16 = 86, kPolyline16 = 87, kPolyPolyline16 = 90,
};

// One record of an enhanced metafile, read back for checking.
struct Record {
    std::uint32_t type = 0;
    // The byte offset of the record in the file. size counts the whole record, including its
    // 8-byte type and size prefix.
    std::size_t offset = 0;
    std::size_t size = 0;
    const std::uint8_t* data = nullptr;  // the whole record

    // memcpy reads the value without needing aligned data, in host byte order.
    std::uint32_t u32(std::size_t at) const {
        std::uint32_t v;
        std::memcpy(&v, data + at, 4);
        return v;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    // Builds the value from two bytes, low byte first, so it does not depend on alignment.
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    // Four consecutive 32-bit values read as left, top, right and bottom.
    DotRect rect(std::size_t at) const { return {i32(at), i32(at + 4), i32(at + 8), i32(at + 12)}; }
    float f32(std::size_t at) const {
        float v;
        std::memcpy(&v, data + at, 4);
        return v;
    }
};

// Splits the file into records, checking that their sizes chain exactly to
// the end of the file.
std::vector<Record> readRecords(const std::vector<std::uint8_t>& bytes) {
    std::vector<Record> records;
    std::size_t at = 0;
    // A record needs at least its 8-byte type and size prefix.
    while (at + 8 <= bytes.size()) {
        Record r;
        r.offset = at;
        r.data = bytes.data() + at;
        r.type = r.u32(0);
        r.size = r.u32(4);
        EXPECT_GE(r.size, 8u);
        EXPECT_EQ(r.size % 4, 0u);
        // Stops on a size below 8 or past the buffer. A size of 0 would otherwise never advance
        // the position and would loop forever.
        if (r.size < 8 || at + r.size > bytes.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the end";
            break;
        }
        records.push_back(r);
        at += r.size;
    }
    // Leftover bytes too short to hold a record make the chain miss the end of the file.
    EXPECT_EQ(at, bytes.size());
    return records;
}

std::vector<Record> ofType(const std::vector<Record>& records, std::uint32_t type) {
    std::vector<Record> found;
    for (const Record& r : records)
        if (r.type == type)
            found.push_back(r);
    return found;
}

// Follows the object handles through the records: created objects take free
// slots below the header's handle count, selections name a live object or a
// stock one, deletions never hit the object in use, saving and restoring the
// context happens with no created object selected, and all are gone at the end.
void checkObjectDiscipline(const std::vector<Record>& records, std::uint16_t handleCount) {
    // Lets a later select or delete know what kind of object a handle was.
    std::map<std::uint32_t, std::uint32_t> live;  // handle -> creating record type
    // Kind 0 is the pen, 1 the brush and 2 the font, as kindOf and stockKind assign them.
    std::map<std::uint32_t, std::uint32_t> selected;  // kind -> handle
    // Any created type that is not a font or a pen counts as a brush.
    const auto kindOf = [](std::uint32_t type) { return type == kExtCreateFontIndirectW ? 2u : type == kCreatePen ? 0u : 1u; };
    // The high bit marks a stock object. For example, 0x80000008 gives n = 8 and so a pen.
    const auto stockKind = [](std::uint32_t handle) {
        const std::uint32_t n = handle & 0x7FFFFFFF;
        return n <= 5 ? 1u : n <= 8 ? 0u : 2u;  // brushes 0-5, pens 6-8, fonts above
    };
    for (const Record& r : records) {
        switch (r.type) {
        case kCreatePen:
        case kCreateBrushIndirect:
        case kExtCreateFontIndirectW: {
            const std::uint32_t handle = r.u32(8);
            // Created handles must stay in 1 to handleCount−1, so 0 is never handed out.
            EXPECT_GE(handle, 1u);
            EXPECT_LT(handle, handleCount);
            // A handle may be reused only after a delete has removed it from live.
            EXPECT_EQ(live.count(handle), 0u) << "handle " << handle << " created twice";
            live[handle] = r.type;
            break;
        }
        case kSelectObject: {
            const std::uint32_t handle = r.u32(8);
            if (handle & 0x80000000u) {
                selected[stockKind(handle)] = handle;
            } else {
                // ASSERT returns from this void function, so the replay stops at the first dead
                // handle.
                ASSERT_EQ(live.count(handle), 1u) << "selecting dead handle " << handle;
                selected[kindOf(live[handle])] = handle;
            }
            break;
        }
        case kDeleteObject: {
            const std::uint32_t handle = r.u32(8);
            ASSERT_EQ(live.count(handle), 1u) << "deleting dead handle " << handle;
            // operator[] inserts 0 for a kind that was never selected. Created handles are at
            // least 1, so that case passes.
            EXPECT_NE(selected[kindOf(live[handle])], handle) << "deleting the selected handle " << handle;
            live.erase(handle);
            break;
        }
        case kSaveDc:
        case kRestoreDc:
            // Only stock objects may be selected at a save or restore. Otherwise a restore could
            // reselect an object that is later deleted.
            for (const auto& [kind, handle] : selected)
                EXPECT_TRUE(handle & 0x80000000u) << "object " << handle << " selected across a save or restore";
            break;
        default:
            break;
        }
    }
    EXPECT_TRUE(live.empty()) << live.size() << " objects never deleted";
}

// The canvas is 2000 by 1000 dots at 96 dpi, matching the bounds and dash lengths the tests
// expect.
class EmfCanvasTest : public ::testing::Test {
protected:
    FixedTextMetrics metrics;
    EmfCanvas canvas{2000, 1000, 96, 96, metrics};

    std::vector<Record> finish() {
        // The bytes are kept in the fixture because every Record::data points into them, and the
        // records would dangle if the buffer were freed.
        m_bytes = canvas.finish("test picture");
        return readRecords(m_bytes);
    }
    std::vector<std::uint8_t> m_bytes;
};

TEST(EmfSheet, HeaderDescribesTheSheetAndTheRecordsChainToTheEnd) {
    const FixedTextMetrics metrics;
    const pageframework::PrinterProfile printer =
        pageframework::builtInPdfProfile().oriented(pageframework::SheetOrientation::Landscape);
    auto content = std::make_shared<pageframework::DisplayList>(printer.printableWidthDots(),
                                                                printer.printableHeightDots(), 600, 600);
    pageframework::RecordingCanvas recorder(*content, metrics);
    recorder.moveTo(0, 0);
    recorder.lineTo(100, 100);
    recorder.textOut(10, 10, "x");
    // The latin-1 byte 0xE8 in the picture name must come out as U+00E8 in the UTF-16 description.
    const std::vector<std::uint8_t> bytes = writeSheetEmf({content, printer}, metrics, "Prova \xE8");
    const std::vector<Record> records = readRecords(bytes);
    ASSERT_GE(records.size(), 3u);

    const Record& header = records.front();
    ASSERT_EQ(header.type, kHeader);
    // Bounds are inclusive, so a sheet 7016 dots wide ends at 7015.
    EXPECT_EQ(header.rect(8), (DotRect{0, 0, 7015, 4960}));          // bounds in dots, inclusive
    // The frame is in hundredths of a millimetre: 29700 is 297 mm.
    EXPECT_EQ(header.rect(24), (DotRect{0, 0, 29700, 21001}));       // frame in 1/100 mm, inclusive
    EXPECT_EQ(header.u32(40), 0x464D4520u);                          // " EMF"
    EXPECT_EQ(header.u32(44), 0x00010000u);
    EXPECT_EQ(header.u32(48), bytes.size());
    EXPECT_EQ(header.u32(52), records.size());
    // The handle count written in the header is the limit that checkObjectDiscipline enforces.
    EXPECT_EQ(header.u16(56), EmfCanvas::kHandleCount);
    EXPECT_EQ(header.i32(72), 7016);                                  // reference device in dots
    EXPECT_EQ(header.i32(76), 4961);
    EXPECT_EQ(header.i32(80), 297);                                   // and in millimetres
    EXPECT_EQ(header.i32(84), 210);
    EXPECT_EQ(header.u32(100), 297011u);                              // and in micrometres
    EXPECT_EQ(header.u32(104), 210016u);
    // The description: program and picture name, UTF-16, each ended by a null.
    const std::uint32_t characters = header.u32(60);
    const std::uint32_t offset = header.u32(64);
    std::u16string description;
    for (std::uint32_t i = 0; i < characters; ++i)
        description += static_cast<char16_t>(header.u16(offset + 2 * i));
    // The explicit length of 20 keeps the embedded nulls: 10 characters for the program name plus
    // a null, 7 for the picture name plus a null, and one final null.
    EXPECT_EQ(description, std::u16string(u"KVX Reader\0Prova \u00E8\0\0", 20));

    // The printable area clips everything; here it is the whole sheet.
    const auto clips = ofType(records, kIntersectClipRect);
    ASSERT_FALSE(clips.empty());
    // Unlike the header bounds, the clip rectangle is exclusive, so it reaches 7016 by 4961.
    EXPECT_EQ(clips.front().rect(8), (DotRect{0, 0, 7016, 4961}));
    EXPECT_EQ(records.back().type, kEof);
    // The end-of-file record is expected to be exactly 20 bytes.
    EXPECT_EQ(records.back().size, 20u);
    checkObjectDiscipline(records, EmfCanvas::kHandleCount);
}

// The second polyline reuses the blue pen and the green pen is reused at the end, which gives two
// pens. A clear pen and a clear brush create nothing. The two font sizes give two fonts, and the
// two clip changes give two saves and two restores.
TEST_F(EmfCanvasTest, ObjectsAreMadeOncePerLookAndFreedSafely) {
    canvas.pen = Pen{0x0000FF, 3, PenStyle::Solid};
    const DotPoint line[] = {{0, 0}, {10, 10}};
    canvas.polyline(line);
    canvas.polyline(line);  // same pen: no new object
    canvas.pen.colour = 0x00FF00;
    canvas.polyline(line);
    canvas.brush = Brush{0xFF0000, BrushStyle::DiagCross};
    canvas.rectangle({0, 0, 50, 50});
    const DotRect clip{5, 5, 100, 100};
    canvas.setClipRect(&clip);
    canvas.ellipse({0, 0, 50, 50});
    canvas.setClipRect(&clip);
    canvas.textOut(10, 10, "a");
    canvas.font.sizePoints = 20;
    canvas.textOut(10, 10, "b");
    canvas.setClipRect(nullptr);
    canvas.pen.style = PenStyle::Clear;
    canvas.brush.style = BrushStyle::Clear;
    canvas.rectangle({0, 0, 5, 5});
    canvas.pen = Pen{0x00FF00, 3, PenStyle::Solid};
    canvas.polyline(line);
    const std::vector<Record> records = finish();

    checkObjectDiscipline(records, EmfCanvas::kHandleCount);
    EXPECT_EQ(ofType(records, kCreatePen).size(), 2u);
    EXPECT_EQ(ofType(records, kExtCreateFontIndirectW).size(), 2u);
    const auto brushes = ofType(records, kCreateBrushIndirect);
    ASSERT_EQ(brushes.size(), 1u);
    // Brush style 2 is hatched, and hatch index 5 is the diagonal cross.
    EXPECT_EQ(brushes[0].u32(12), 2u);         // hatched
    EXPECT_EQ(brushes[0].u32(16), 0xFF0000u);  // colour
    EXPECT_EQ(brushes[0].u32(20), 5u);         // diagonal cross
    const auto pens = ofType(records, kCreatePen);
    EXPECT_EQ(pens[0].u32(12), 0u);  // solid
    // Width is at offset 16, and colour at 24 after the unused height field.
    EXPECT_EQ(pens[0].i32(16), 3);   // width in dots
    EXPECT_EQ(pens[0].u32(24), 0x0000FFu);
    EXPECT_EQ(ofType(records, kSaveDc).size(), 2u);
    EXPECT_EQ(ofType(records, kRestoreDc).size(), 2u);
    for (const Record& clipRecord : ofType(records, kIntersectClipRect))
        EXPECT_EQ(clipRecord.rect(8), clip);
}

TEST_F(EmfCanvasTest, LinesUseShortPointsWhenTheyFitAndOneRecordForLongLines) {
    std::vector<DotPoint> longLine;
    // 300000 points, all inside 16-bit range, so they must fit one short-point record.
    for (int i = 0; i < 300000; ++i)
        longLine.push_back({i % 2000, (i * 7) % 1000});
    canvas.polyline(longLine);
    const DotPoint far[] = {{0, 0}, {40000, -5}};
    canvas.polyline(far);
    const DotPoint triangle[] = {{0, 0}, {100, 0}, {50, 70}};
    canvas.polygon(triangle);
    const std::vector<Record> records = finish();

    const auto shortLines = ofType(records, kPolyline16);
    ASSERT_EQ(shortLines.size(), 1u);
    // The bounds are the inclusive extremes of the points: x reaches 1999 and y reaches 999.
    EXPECT_EQ(shortLines[0].rect(8), (DotRect{0, 0, 1999, 999}));
    EXPECT_EQ(shortLines[0].u32(24), 300000u);
    // A 28-byte fixed part plus 4 bytes for each point pair.
    EXPECT_EQ(shortLines[0].size, 28u + 4 * 300000);
    // Point 3 is x = 3 % 2000 = 3 and y = 21 % 1000 = 21.
    EXPECT_EQ(shortLines[0].i16(28 + 4 * 3), 3);
    EXPECT_EQ(shortLines[0].i16(28 + 4 * 3 + 2), 21);
    const auto wideLines = ofType(records, kPolyline);
    ASSERT_EQ(wideLines.size(), 1u);
    // 40000 does not fit in 16 bits, so this line needs 32-bit points. Offset 28 + 8 is the second
    // point's x.
    EXPECT_EQ(wideLines[0].i32(28 + 8), 40000);
    EXPECT_EQ(wideLines[0].i32(28 + 12), -5);
    const auto polygons = ofType(records, kPolygon16);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].u32(24), 3u);
}

TEST_F(EmfCanvasTest, StyledLinesGoOutAsTheirDashes) {
    // 96 dpi: the dash pattern is 18 dots on, 6 off; 240 dots make ten periods.
    canvas.pen = Pen{0x123456, 1, PenStyle::Dash, true};
    const DotPoint line[] = {{10, 20}, {250, 20}};
    canvas.polyline(line);
    const std::vector<Record> records = finish();
    EXPECT_TRUE(ofType(records, kPolyline16).empty());
    const auto dashes = ofType(records, kPolyPolyline16);
    ASSERT_EQ(dashes.size(), 1u);
    const Record& r = dashes[0];
    ASSERT_EQ(r.u32(24), 10u);  // lines
    // Each of the ten dashes is a separate two-point line.
    ASSERT_EQ(r.u32(28), 20u);  // points
    // The point array follows the 32-byte fixed part and the ten per-line point counts.
    const std::size_t points = 32 + 4 * 10;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.u32(32 + 4 * i), 2u);
        // Dash i runs 18 dots from 10 + 24i to 28 + 24i, all at y = 20.
        EXPECT_EQ(r.i16(points + 8 * i), 10 + 24 * i);
        EXPECT_EQ(r.i16(points + 8 * i + 4), 28 + 24 * i);
        EXPECT_EQ(r.i16(points + 8 * i + 6), 20);
    }
    // Drawn with a cosmetic solid pen of the same colour.
    const auto pens = ofType(records, kCreatePen);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].u32(12), 0u);
    // Width 0 is a cosmetic pen: one device pixel wide whatever the scale.
    EXPECT_EQ(pens[0].i32(16), 0);
    EXPECT_EQ(pens[0].u32(24), 0x123456u);
}

TEST_F(EmfCanvasTest, TextCarriesFontAlignmentColourAndAdvances) {
    canvas.font.family = "Orvane";
    canvas.font.sizePoints = 12;  // an em of 16 dots at 96 dpi
    canvas.font.style = pageframework::kBold | pageframework::kItalic;
    canvas.font.angleTenths = 900;
    canvas.font.colour = 0x0000FF;
    canvas.textAlign = pageframework::kAlignCenter | pageframework::kAlignBaseline;
    canvas.textOut(300, 400, "W\x80 m");  // the euro sign from Windows-1252
    const std::vector<Record> records = finish();

    const auto fonts = ofType(records, kExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 1u);
    const Record& font = fonts[0];
    EXPECT_EQ(font.size, 12u + 320u);
    EXPECT_EQ(font.i32(12), -16);   // em height
    EXPECT_EQ(font.i32(20), 900);   // escapement
    EXPECT_EQ(font.i32(24), 900);   // orientation
    EXPECT_EQ(font.i32(28), 700);   // bold
    EXPECT_EQ(font.data[32], 1);    // italic
    EXPECT_EQ(font.data[36], 7);    // TrueType faces only
    std::u16string face;
    for (std::size_t at = 40; font.u16(at) != 0; at += 2)
        face += static_cast<char16_t>(font.u16(at));
    // The family "Orvane" is written as Arial in the face name.
    EXPECT_EQ(face, u"Arial");

    const auto aligns = ofType(records, kSetTextAlign);
    ASSERT_EQ(aligns.size(), 1u);
    // 30 is centre alignment (6) plus baseline alignment (24).
    EXPECT_EQ(aligns[0].u32(8), 30u);
    const auto colours = ofType(records, kSetTextColor);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].u32(8), 0x0000FFu);

    const auto texts = ofType(records, kExtTextOutW);
    ASSERT_EQ(texts.size(), 1u);
    const Record& text = texts[0];
    EXPECT_EQ(text.i32(36), 300);  // reference point
    EXPECT_EQ(text.i32(40), 400);
    ASSERT_EQ(text.u32(44), 4u);   // characters
    const std::uint32_t stringAt = text.u32(48);
    EXPECT_EQ(text.u16(stringAt), u'W');
    // The Windows-1252 byte 0x80 is converted to U+20AC.
    EXPECT_EQ(text.u16(stringAt + 2), 0x20AC);
    const std::uint32_t advancesAt = text.u32(72);
    std::int32_t total = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(text.i32(advancesAt + 4 * i), 0);
        total += text.i32(advancesAt + 4 * i);
    }
    FixedTextMetrics metrics;
    // The per-character advances sum to the width the metrics give for the same string.
    EXPECT_EQ(total, metrics.textWidth(canvas.font, "W\x80 m", 96));
    // The record ends right after the four 32-bit advances.
    EXPECT_EQ(text.size, advancesAt + 16);
    // Bounds of the text turned upright: centred on y, right of the baseline by the descent.
    const DotRect bounds = text.rect(8);
    // The text is turned by 90 degrees, so its run goes along y and is centred on the reference
    // point at 400.
    EXPECT_NEAR((bounds.top + bounds.bottom) / 2.0, 400, 1);
    EXPECT_EQ(bounds.bottom - bounds.top + 1, total);
    const std::int32_t ascent = metrics.ascent(canvas.font, 96);
    EXPECT_EQ(bounds.left, 300 - ascent);
    EXPECT_EQ(bounds.right + 1, 300 - ascent + metrics.textHeight(canvas.font, 96));
}

TEST_F(EmfCanvasTest, BitmapsGoOutBottomUpOverWhiteAndBadOnesAreLeftOut) {
    // Top row: opaque red, transparent blue; bottom row: opaque green, half-opaque black.
    canvas.stretchDraw({100, 200, 300, 400}, Bitmap{2, 2, {0xFFFF0000, 0x000000FF, 0xFF00FF00, 0x80000000}});
    // A 3 by 3 bitmap needs nine pixels, and only one is given.
    canvas.stretchDraw({0, 0, 10, 10}, Bitmap{3, 3, {0xFF000000}});  // too few pixels
    canvas.stretchDraw({0, 0, 10, 10}, Bitmap{});
    const std::vector<Record> records = finish();
    const auto bitmaps = ofType(records, kStretchDiBits);
    ASSERT_EQ(bitmaps.size(), 1u);
    const Record& r = bitmaps[0];
    // The destination 100..300 becomes the inclusive bounds 100..299.
    EXPECT_EQ(r.rect(8), (DotRect{100, 200, 299, 399}));
    EXPECT_EQ(r.i32(24), 100);  // destination
    EXPECT_EQ(r.i32(28), 200);
    EXPECT_EQ(r.i32(40), 2);    // source size
    EXPECT_EQ(r.i32(44), 2);
    EXPECT_EQ(r.i32(72), 200);  // destination size
    EXPECT_EQ(r.i32(76), 200);
    const std::uint32_t info = r.u32(48);
    // The bitmap info header is 40 bytes long.
    EXPECT_EQ(r.u32(info), 40u);
    EXPECT_EQ(r.i32(info + 8), 2);    // positive height: bottom row first
    EXPECT_EQ(r.u16(info + 14), 24);  // bits per pixel
    const std::uint32_t bits = r.u32(56);
    // Each row is 2 pixels × 3 bytes = 6 bytes, padded to a 4-byte multiple of 8, so two rows take
    // 16 bytes.
    EXPECT_EQ(r.u32(60), 16u);        // two rows of 6 bytes padded to 8
    const std::uint8_t* p = r.data + bits;
    // Bottom row: green, then black at half over white; blue green red order.
    EXPECT_EQ(std::vector<int>(p, p + 6), (std::vector<int>{0, 255, 0, 127, 127, 127}));
    // Top row: red, then transparent blue shown as white.
    EXPECT_EQ(std::vector<int>(p + 8, p + 14), (std::vector<int>{0, 0, 255, 255, 255, 255}));
}

TEST_F(EmfCanvasTest, FilledRectanglesHaveNoOutlineAndCoverTheirLastDots) {
    canvas.brush = Brush{0x00FF00, BrushStyle::Solid};
    canvas.fillRect({10, 20, 30, 40});
    canvas.brush.style = BrushStyle::Clear;
    canvas.fillRect({10, 20, 30, 40});  // nothing to fill
    const std::vector<Record> records = finish();
    const auto rectangles = ofType(records, kRectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // Without an outline the classic rectangle stops a dot short, so the box grows by one.
    EXPECT_EQ(rectangles[0].rect(8), (DotRect{10, 20, 31, 41}));
    bool nullPenSelected = false;
    for (const Record& r : records) {
        // Only selections before the rectangle count, so the null pen must be in place when it is
        // drawn.
        if (r.type == kSelectObject && r.u32(8) == EmfCanvas::kNullPen)
            nullPenSelected = true;
        if (r.type == kRectangle)
            break;
    }
    EXPECT_TRUE(nullPenSelected);
}

TEST_F(EmfCanvasTest, NothingIsWrittenAfterTheEnd) {
    canvas.pen = Pen{};
    const DotPoint line[] = {{0, 0}, {10, 10}};
    canvas.polyline(line);
    const std::vector<Record> first = finish();
    canvas.polyline(line);
    canvas.textOut(0, 0, "late");
    // After finish, drawing calls are ignored and a second finish returns no bytes.
    EXPECT_TRUE(canvas.finish("again").empty());
    EXPECT_EQ(first.back().type, kEof);
}

} // namespace
} // namespace kvx::output
