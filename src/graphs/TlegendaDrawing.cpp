// The legend band: one entry per loaded test in cells inside Area, in the
// graph's printer dots.
#include "graphs/Tlegenda.h"

#include "graphs/DrawMarker.h"
#include "graphs/DrawingSupport.h"
#include "graphs/TypingTable.h"

#include "pageframework/AdjustFontToPrinter.h"
#include "testdata/TDatabuffer.h"

#include "base/NumberText.h"

#include <algorithm>

namespace kvx::graphs {

using pageframework::Canvas;
using pageframework::DotRect;
using pageframework::PenStyle;

namespace {

// Caps the expanded common text, matching the 255-character limit of the testocomune property.
constexpr std::size_t kShortStringLength = 255;
// Length of the line sample, turned into dots with the canvas's horizontal resolution.
constexpr double kSampleMillimetres = 10;

// The text of the header item at column and line ("column,line#text"), or nothing.
std::string headerItem(const testdata::TdataProva& test, std::int32_t column, std::int32_t line) {
    for (const std::string& item : test.HeaderItems) {
        const std::size_t comma = item.find(',');
        const std::size_t hash = item.find('#', comma == std::string::npos ? 0 : comma);
        if (comma == std::string::npos || hash == std::string::npos)
            continue;
        std::int32_t itemColumn = 0;
        std::int32_t itemLine = 0;
        // Items whose column or line does not parse are skipped, and the first item that matches
        // wins.
        if (base::parseInteger(std::string_view(item).substr(0, comma), itemColumn) &&
            base::parseInteger(std::string_view(item).substr(comma + 1, hash - comma - 1), itemLine) &&
            itemColumn == column && itemLine == line)
            return item.substr(hash + 1);
    }
    return {};
}

std::string withoutFolder(const std::string& path) {
    // Both backslash and slash count as folder separators, so C:\data\t1.dat gives t1.dat.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string Tlegenda::ExpandCommonText(const std::string& text, int testIndex) const {
    // With no buffer or an index out of range, each field is still removed from the text but
    // expands to nothing.
    const testdata::TdataProva* test =
        Data && testIndex >= 0 && testIndex < Data->TestCount() ? &Data->Test(testIndex) : nullptr;
    std::string result;
    std::string_view rest = text;
    for (std::size_t start = rest.find("&<"); start != std::string_view::npos; start = rest.find("&<")) {
        result.append(rest.substr(0, start));
        rest.remove_prefix(start + 2);
        // The test part: every entry uses its own test.
        const std::size_t testEnd = rest.find(';');
        // Without a ';' nothing is skipped, so the column is parsed from the text straight after
        // "&<".
        if (testEnd != std::string_view::npos)
            rest.remove_prefix(testEnd + 1);
        std::int32_t column = 0;
        std::int32_t line = 0;
        const std::size_t columnEnd = rest.find(';');
        bool ok = columnEnd != std::string_view::npos && base::parseInteger(rest.substr(0, columnEnd), column);
        if (ok) {
            rest.remove_prefix(columnEnd + 1);
            const std::size_t lineEnd = rest.find('(');
            ok = lineEnd != std::string_view::npos && base::parseInteger(rest.substr(0, lineEnd), line);
        }
        // The field ends at its ">"; a malformed one adds nothing.
        const std::size_t close = rest.find('>');
        if (close != std::string_view::npos)
            rest.remove_prefix(close + 1);
        if (ok && test)
            result += headerItem(*test, column, line);
    }
    result.append(rest);
    // The cut counts bytes and is applied after expansion.
    if (result.size() > kShortStringLength)
        result.resize(kShortStringLength);
    return result;
}

void Tlegenda::Draw(Canvas& canvas) {
    if (!Data || !Visible)
        return;
    const int tests = Data->TestCount();
    if (tests <= 0)
        return;
    pageframework::SetCanvasFont(canvas, legendFont);
    canvas.textAlign = Align;
    // Writes back to the persisted property: a negative value becomes 1, and zero or more than the
    // tests becomes the test count, so 5 rows for 3 tests becomes 3.
    if (Numrows <= 0 || Numrows > tests)
        Numrows = Numrows < 0 ? 1 : tests;
    const int rows = Numrows;
    // Entries per row, rounded up: 7 tests in 3 rows give 3 per row, and the skipped indices 7 and
    // 8 leave one entry in the last row.
    const int perRow = tests / rows + (tests % rows != 0 ? 1 : 0);
    // 40 dots of the width are kept back. Example: AreaWidth 1050 with 4 per row gives available
    // 1010, cellWidth 252 and margin (1010 % 4) / 2 = 1, which centres the cells.
    const std::int32_t available = AreaWidth() - 40;
    const std::int32_t cellWidth = available / perRow;
    const std::int32_t margin = (available % perRow) / 2;
    // Each row is one text line high, measured with the legend font set above.
    const std::int32_t rowHeight = canvas.textHeight("X");
    const TypingTable typing = CurrentTypingTable();
    const std::int32_t sample = millimetresToDotsAt(kSampleMillimetres, canvas.dpiX());

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < perRow; ++c) {
            const int index = c + perRow * r;
            if (index >= tests)
                continue;
            const std::int32_t x0 = Area.left + margin + c * cellWidth;
            const std::int32_t y0 = Area.top + r * rowHeight;
            // Every cell starts 40 dots below its row's top.
            const DotRect cell{x0, y0 + 40, x0 + cellWidth, y0 + 40 + rowHeight};

            const testdata::TdataProva& test = Data->Test(index);
            std::string text;
            if (showfile) {
                // A test without its own file name falls back to the buffer's TestFiles entry at
                // the same index, when one exists.
                const std::string& path = !test.FileName.empty() || static_cast<std::size_t>(index) >= Data->TestFiles.size()
                                              ? test.FileName
                                              : Data->TestFiles[static_cast<std::size_t>(index)];
                text = withoutFolder(path);
            }
            text += ExpandCommonText(testocomune, index);
            const std::vector<std::string>& comments = Commenti.lines();
            const std::string comment =
                static_cast<std::size_t>(index) < comments.size() ? comments[static_cast<std::size_t>(index)] : "";
            const std::int32_t textWidth = canvas.textWidth(text);
            const std::int32_t commentWidth = canvas.textWidth(comment);
            std::int32_t x = cell.left + 30;
            // Right alignment pushes sample, text and comment toward the cell's right edge, and
            // centring splits the free width in two. Left alignment or any other code starts 30
            // dots into the cell.
            if (Align == kLegendAlignRight)
                x = cell.left + (cell.width() - sample - commentWidth - textWidth - 60);
            else if (Align == kLegendAlignCentre)
                x = cell.left + (cell.width() - sample - textWidth - commentWidth - 30) / 2;
            // The text starts 5 dots after the sample, and textAt is given 5 dots more.
            const std::int32_t textX = x + sample + 5;
            // m is the sample's top line, 2 dots above the cell's middle, and the five lines m to
            // m + 4 make the sample 5 dots thick.
            const std::int32_t m = cell.top + cell.height() / 2 - 2;

            // Tests past the typing table's entries get a plain black sample.
            const TypingEntry* entry = typing.entryForTest(index);
            pageframework::Pen pen{entry ? entry->color : pageframework::kBlack, 1, PenStyle::Solid};
            // Only codes 0 to 4 are cast to PenStyle; other codes keep the solid pen.
            if (entry && entry->lineStyle <= 4)
                pen.style = static_cast<PenStyle>(entry->lineStyle);
            canvas.pen = pen;
            for (std::int32_t dy = 0; dy <= 4; ++dy) {
                canvas.moveTo(x, m + dy);
                canvas.lineTo(x + sample, m + dy);
            }
            if (entry) {
                // The marker is drawn with a solid pen and a clear brush at the sample's middle,
                // with cell.height() / 3 as its size.
                canvas.pen.style = PenStyle::Solid;
                canvas.brush.style = pageframework::BrushStyle::Clear;
                DrawMarker(canvas, x + (sample + 5) / 2, m, entry->markerKind, cell.height() / 3);
            }
            textAt(canvas, textX + 5, cell.top, text, pageframework::kAlignLeft);
            // The comment is placed 40 dots past textX plus the measured text width.
            textAt(canvas, textX + textWidth + 40, cell.top, comment, pageframework::kAlignLeft);
            canvas.textAlign = Align;
        }
    }
    // The border frames the whole Area, not just the cells.
    if (Border.Visible) {
        canvas.pen = {Border.Color, Border.Width, PenStyle::Solid};
        canvas.brush.style = pageframework::BrushStyle::Clear;
        canvas.rectangle({Area.left, Area.top, Area.right, Area.bottom});
    }
}

} // namespace kvx::graphs
