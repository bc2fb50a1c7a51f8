#pragma once

#include "pageframework/TextMetrics.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvx::render {

// Measures text with the installed faces through Qt's font engine, in device
// dots at the requested resolution: the em height of a font of S points is
// S x dpi / 72 dots (whole dots, as the classic canvas asks for fonts), the
// text height is ascent + descent, and widths add the characters' advances
// without kerning or ligatures, like the classic canvas. Family names go
// through the one mapping table (FontMapping.h). Needs a QGuiApplication
// (ensureGuiApplication); measured fonts are cached, safe across threads.
class QtTextMetrics : public pageframework::TextMetrics {
public:
    QtTextMetrics();
    ~QtTextMetrics() override;

    std::int32_t textWidth(const pageframework::Font& font, std::string_view text, std::int32_t dpi) const override;
    std::int32_t textHeight(const pageframework::Font& font, std::int32_t dpi) const override;
    std::int32_t ascent(const pageframework::Font& font, std::int32_t dpi) const override;

    // The installed face that draws the family: the table's face, else the
    // family itself when it is installed, else the fallback sans face.
    static QString installedFace(std::string_view family);
    // The font drawn for the given one at an em height in pixels, with the
    // settings that keep drawing and measuring alike.
    static QFont qtFont(const pageframework::Font& font, int pixelSize);
    // Largest em height measured or drawn directly; larger fonts are scaled.
    static constexpr int kMaxDirectPixelSize = 2048;

private:
    struct Measures {
        std::array<double, 256> advance{};  // per Windows-1252 byte, in pixels
        double ascent = 0;
        double descent = 0;
    };
    // The measures of the font at its em height, scaled from at most
    // kMaxDirectPixelSize; the scale factor goes to *scale.
    std::shared_ptr<const Measures> measures(const pageframework::Font& font, std::int32_t dpi, double* scale) const;

    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, std::shared_ptr<const Measures>> m_cache;
};

} // namespace kvx::render
