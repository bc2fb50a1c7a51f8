#pragma once

#include "pageframework/Canvas.h"
#include "pageframework/PrinterProfile.h"
#include "pageframework/Sheet.h"
#include "pageframework/TextMetrics.h"
#include "output/PdfDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx::output {

// Draws one sheet as a PDF page's content stream, in the sheet's dots (one
// transform maps them to points): lines as paths (long ones reduced to the
// dot columns they cover), small ellipses and polygons (curve markers) as
// stamps drawn once per document and placed by position, texts in embedded
// font subsets with the advances the text metrics measure, styled lines as
// their dashes. Strokes run half a dot right and down, through the centres
// of the dots they cover, as on the screen and in images.
class PdfCanvas : public pageframework::Canvas {
public:
    PdfCanvas(PdfDocument& document, const pageframework::PrinterProfile& printer,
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
    // Ends the page and hands it to the document.
    void finishPage();

private:
    void number(double value);
    void integer(std::int64_t value);
    void point(double x, double y);
    void op(const char* text) { m_content += text; }

    double penWidthDots(const pageframework::Pen& pen) const;
    std::vector<double> dashPatternDots(const pageframework::Pen& pen) const;
    // Sets the stroke colour, width, caps and joins of the pen; false for a clear pen.
    bool strokeStyle(const pageframework::Pen& pen);
    // Sets the fill of the brush; false for a clear brush.
    bool fillStyle(const pageframework::Brush& brush);
    void fillColour(pageframework::Colour colour);
    // Moves the origin half a dot right and down for strokes, or back.
    void shift(bool on);
    // Forgets the state a closing "Q" brought back.
    void forgetState();

    void strokeLine(std::span<const pageframework::DotPoint> points);
    void strokeDashed(std::span<const pageframework::DotPoint> points, const std::vector<double>& pattern);
    void strokeOutline(std::span<const pageframework::DotPoint> closedPoints);
    void shape(const pageframework::DotRect& rect, bool round);
    // A small ellipse or polygon drawn through a stamp; false when it cannot be.
    bool stamp(const pageframework::DotRect& bounds, bool round, std::span<const pageframework::DotPoint> corners);
    void ellipsePath(double left, double top, double width, double height, std::string& out) const;
    void openClip(const pageframework::DotRect& rect);

    PdfDocument& m_document;
    const pageframework::TextMetrics& m_metrics;
    std::int32_t m_dpiX;
    std::int32_t m_dpiY;
    double m_widthPoints;
    double m_heightPoints;
    std::string m_dotTransform;
    std::string m_content;
    std::vector<pageframework::DotPoint> m_points;

    // The face of the last text drawn, with its family and styles.
    std::shared_ptr<const PdfFace> m_face;
    std::string m_faceFamily;
    std::uint8_t m_faceStyle = 0;

    // The state in force, as far as known.
    std::optional<pageframework::Colour> m_strokeColour;
    std::optional<pageframework::Colour> m_fillColour;
    double m_lineWidth = -1;
    int m_lineEnds = 0;  // 1: flat and mitred, 2: round
    bool m_shifted = false;
    pageframework::DotRect m_visible;
    pageframework::DotRect m_deviceArea;
    std::optional<pageframework::DotRect> m_baseClip;
    bool m_clipOpen = false;
};

// Draws the sheet as the document's next page: the whole physical sheet in
// its size and orientation, the sheet's picture over the printable area and
// clipped to it.
void addSheetPage(PdfDocument& document, const pageframework::Sheet& sheet, const pageframework::TextMetrics& metrics);

} // namespace kvx::output
