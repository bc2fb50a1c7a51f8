#pragma once

#include "pageframework/Canvas.h"
#include "pageframework/TextMetrics.h"
#include "pageframework/Sheet.h"

#include "base/ByteWriter.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kvx::output {

// Writes drawing as an enhanced metafile (the classic ".EMF" picture): the
// records' logical units are the device dots of the picture at its
// resolution (default mapping, one unit per dot), the header gives the
// picture's size in dots and in millimetres. Pens, brushes and fonts are
// created when the drawing state changes and deleted once replaced; texts go
// out as UTF-16 with the advance of every character from the text metrics,
// styled lines as their dashes (so every viewer shows the same pattern).
class EmfCanvas : public pageframework::Canvas {
public:
    // Stock objects of the classic device context, as handle numbers.
    static constexpr std::uint32_t kStockObject = 0x80000000u;
    static constexpr std::uint32_t kWhiteBrush = kStockObject + 0;
    static constexpr std::uint32_t kNullBrush = kStockObject + 5;
    static constexpr std::uint32_t kBlackPen = kStockObject + 7;
    static constexpr std::uint32_t kNullPen = kStockObject + 8;
    static constexpr std::uint32_t kDeviceDefaultFont = kStockObject + 14;
    // Handle slots: two each for pens, brushes and fonts (the new one is
    // selected before the old one is deleted).
    static constexpr std::uint16_t kHandleCount = 7;

    EmfCanvas(std::int32_t widthDots, std::int32_t heightDots, std::int32_t dpiX, std::int32_t dpiY,
              const pageframework::TextMetrics& metrics);

    std::int32_t dpiX() const override { return m_dpiX; }
    std::int32_t dpiY() const override { return m_dpiY; }
    void polyline(std::span<const pageframework::DotPoint> points) override;
    void polygon(std::span<const pageframework::DotPoint> points) override;
    void rectangle(const pageframework::DotRect& rect) override;
    void ellipse(const pageframework::DotRect& rect) override;
    void fillRect(const pageframework::DotRect& rect) override;
    void textOut(std::int32_t x, std::int32_t y, std::string_view text) override;
    std::int32_t textWidth(std::string_view text) const override;
    std::int32_t textHeight(std::string_view text) const override;
    void stretchDraw(const pageframework::DotRect& target, const pageframework::Bitmap& bitmap) override;
    void setClipRect(const pageframework::DotRect* rect) override;

    // Restricts all later drawing to the rectangle, beneath any clip that
    // setClipRect sets and lifts. Call before drawing.
    void setBaseClip(const pageframework::DotRect& rect);
    // Ends the picture and returns the file's bytes; the description names the
    // picture in the header. The canvas takes no more drawing afterwards.
    std::vector<std::uint8_t> finish(std::string_view description);

private:
    struct ObjectSlot {
        std::uint32_t handle = 0;  // 0: none created
        bool selected = false;
    };

    // Selects a stock null pen or brush in place of the slot's object, once.
    void selectNullObject(std::uint32_t stockObject, ObjectSlot& slot, bool& nullSelected);
    // Selects the slot's object again when another took its place.
    void reselect(ObjectSlot& slot, bool* nullSelected);
    // Selects a newly created object into the slot and deletes the one it held.
    void adopt(ObjectSlot& slot, std::uint32_t handle, bool* nullSelected);
    std::size_t beginRecord(std::uint32_t type);
    void endRecord(std::size_t start);
    void simpleRecord(std::uint32_t type, std::initializer_list<std::uint32_t> values);
    void writeRect(const pageframework::DotRect& rect);
    void writeBounds(std::span<const pageframework::DotPoint> points);
    void writePoints(std::uint32_t type16, std::uint32_t type32, std::span<const pageframework::DotPoint> points);

    // The classic dash pattern of the pen in dots; empty when it draws solid.
    std::span<const double> dashPatternDots(const pageframework::Pen& pen);
    // Dashes go out as separate lines with a solid pen, as every viewer shows them alike.
    void strokeDashed(std::span<const pageframework::DotPoint> points, std::span<const double> patternDots);
    void selectPen(const pageframework::Pen& pen);
    void selectBrush(const pageframework::Brush& brush);
    void selectFont(const pageframework::Font& font, std::int32_t emDots);
    void selectObject(std::uint32_t handle);
    std::uint32_t nextHandle(std::uint32_t first, std::uint32_t current) const;
    // Stock objects go into the context before a save or restore, so that no
    // created object is held by a saved state when it is deleted.
    void selectStockObjects();
    void setTextAlign(std::uint32_t align);
    void setTextColour(pageframework::Colour colour);

    std::int32_t m_widthDots;
    std::int32_t m_heightDots;
    std::int32_t m_dpiX;
    std::int32_t m_dpiY;
    const pageframework::TextMetrics& m_metrics;
    base::ByteWriter m_out;
    std::uint32_t m_recordCount = 0;
    bool m_clipSaved = false;
    // The area drawing can reach: the picture within the base clip, and within the current clip.
    pageframework::DotRect m_baseVisible;
    pageframework::DotRect m_visible;
    std::vector<double> m_patternDots;
    bool m_finished = false;

    ObjectSlot m_penSlot;
    pageframework::Pen m_createdPen;
    bool m_nullPenSelected = false;
    ObjectSlot m_brushSlot;
    pageframework::Brush m_createdBrush;
    bool m_nullBrushSelected = false;
    ObjectSlot m_fontSlot;
    pageframework::Font m_createdFont;
    std::int32_t m_createdFontEm = 0;
    std::optional<std::uint32_t> m_textAlign;
    std::optional<pageframework::Colour> m_textColour;
};

// The enhanced metafile of one sheet: the whole physical sheet in printer
// dots, the sheet's picture stretched over the printable area and clipped
// to it.
std::vector<std::uint8_t> writeSheetEmf(const pageframework::Sheet& sheet, const pageframework::TextMetrics& metrics,
                                        std::string_view description);

} // namespace kvx::output
