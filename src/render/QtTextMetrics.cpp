/*
 * Measures text for layout by asking Qt's font engine once per font and pixel size for the advance
 * of every Windows-1252 byte, plus the ascent and descent, and caching the result. measures()
 * builds a key from the family, the bold and italic bits and the clamped pixel size. It fills a
 * Measures entry under the mutex when the key is new and returns it with the factor that scales
 * the clamped size back up to the true em height. textWidth, textHeight and ascent only multiply
 * by that factor. qtFont is the same font used for drawing, so drawn and measured glyphs share the
 * same face and settings. Underline and strike-out are not in the key, so fonts that differ only
 * in them share one entry.
 */
#include "render/QtTextMetrics.h"

#include "base/TextEncoding.h"
#include "output/FontMapping.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace kvx::render {

using pageframework::Font;

namespace {

// Fonts measured at many sizes (stretched replays) are dropped now and then.
constexpr std::size_t kMaxCachedFonts = 512;

// Family names arrive as Windows-1252 bytes; they are turned into UTF-8 first so that accented
// names reach Qt as the same letters.
QString familyText(std::string_view family) {
    const std::string utf8 = base::cp1252ToUtf8(family);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QtTextMetrics::QtTextMetrics() = default;
QtTextMetrics::~QtTextMetrics() = default;

// The mapping table wins over Qt's font database, and its face name is read as Latin-1 bytes. An
// empty or uninstalled family falls through to the fallback face.
QString QtTextMetrics::installedFace(std::string_view family) {
    if (const output::FontFaceMapping* row = output::findFontMapping(family))
        return QString::fromLatin1(row->installedFace.data(), static_cast<qsizetype>(row->installedFace.size()));
    const QString name = familyText(family);
    if (!name.isEmpty() && QFontDatabase::hasFamily(name))
        return name;
    return QString::fromLatin1(output::kFallbackInstalledFace.data(), static_cast<qsizetype>(output::kFallbackInstalledFace.size()));
}

QFont QtTextMetrics::qtFont(const Font& font, int pixelSize) {
    QFont qfont(installedFace(font.family));
    // For example, a requested size of 5000 becomes 2048 and a size of 0 becomes 1.
    qfont.setPixelSize(std::clamp(pixelSize, 1, kMaxDirectPixelSize));
    qfont.setBold((font.style & pageframework::kBold) != 0);
    qfont.setItalic((font.style & pageframework::kItalic) != 0);
    qfont.setUnderline((font.style & pageframework::kUnderline) != 0);
    qfont.setStrikeOut((font.style & pageframework::kStrikeOut) != 0);
    // Without kerning, hinting or shaping, each glyph's advance does not depend on its neighbours,
    // which is what lets textWidth simply add per-byte advances.
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return qfont;
}

std::shared_ptr<const QtTextMetrics::Measures> QtTextMetrics::measures(const Font& font, std::int32_t dpi, double* scale) const {
    // For example, an em of 3000 dots is measured at 2048 pixels with a scale of about 1.465,
    // while an em of 40 is measured directly with a scale of 1.
    const std::int32_t em = pageframework::emHeightDots(font, dpi);
    const int pixelSize = std::min(em, kMaxDirectPixelSize);
    *scale = static_cast<double>(em) / pixelSize;
    const std::uint8_t metricStyle = font.style & (pageframework::kBold | pageframework::kItalic);
    // The NUL byte separates the family from the style byte and the size digits, so a family name
    // cannot run into the size part of another key.
    std::string key = font.family;
    key += '\0';
    key += static_cast<char>(metricStyle);
    key += std::to_string(pixelSize);

    // The lock covers both lookup and fill, so two threads asking for the same font measure it
    // once.
    std::lock_guard lock(m_mutex);
    auto found = m_cache.find(key);
    if (found != m_cache.end())
        return found->second;
    // The whole cache is emptied rather than one entry evicted. Entries already handed out stay
    // alive through their shared pointers.
    if (m_cache.size() >= kMaxCachedFonts)
        m_cache.clear();
    Font plain = font;
    plain.style = metricStyle;
    const QFontMetricsF metrics(qtFont(plain, pixelSize));
    auto entry = std::make_shared<Measures>();
    entry->ascent = metrics.ascent();
    entry->descent = metrics.descent();
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string utf8 = base::cp1252ToUtf8(std::string_view(&c, 1));
        entry->advance[static_cast<std::size_t>(byte)] =
            metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    m_cache.emplace(std::move(key), entry);
    return entry;
}

std::int32_t QtTextMetrics::textWidth(const Font& font, std::string_view text, std::int32_t dpi) const {
    double scale = 1;
    const auto m = measures(font, dpi, &scale);
    double width = 0;
    for (const char c : text)
        width += m->advance[static_cast<unsigned char>(c)];
    // The sum stays in pixels until the end and is rounded once after scaling. It is capped at 2e9
    // so that it fits in 32 bits.
    return static_cast<std::int32_t>(std::min(2e9, std::round(width * scale)));
}

std::int32_t QtTextMetrics::textHeight(const Font& font, std::int32_t dpi) const {
    double scale = 1;
    const auto m = measures(font, dpi, &scale);
    // Ascent and descent are rounded separately, so the height is always ascent() plus the rounded
    // descent. For example, 10.4 and 2.4 give 10 + 2 = 12, not the 13 that rounding 12.8 would
    // give.
    return static_cast<std::int32_t>(std::lround(m->ascent * scale) + std::lround(m->descent * scale));
}

std::int32_t QtTextMetrics::ascent(const Font& font, std::int32_t dpi) const {
    double scale = 1;
    const auto m = measures(font, dpi, &scale);
    return static_cast<std::int32_t>(std::lround(m->ascent * scale));
}

} // namespace kvx::render
