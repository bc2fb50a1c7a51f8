#pragma once

#include "base/Result.h"
#include "pageframework/GraphicsTypes.h"
#include "output/PdfFaces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvx::output {

// One PDF file being written: pages in order, each with its content stream,
// and the resources they share (embedded font subsets, marker stamps,
// images, hatch patterns), all named in one resource dictionary. Objects go
// out as they are complete; fonts last, once every glyph used is known.
// Page sizes are in points.
class PdfDocument {
public:
    // The faces of the texts drawn come from faces, which outlives the document.
    explicit PdfDocument(const PdfFaces& faces);

    // The face that draws the font, as embedded in this document.
    std::shared_ptr<const PdfFace> faceFor(const pageframework::Font& font) const { return m_faces.faceFor(font); }

    // The resource name's number of the face's font ("/F<n>"); glyphs drawn
    // with it are added with useGlyph.
    int fontFor(const std::shared_ptr<const PdfFace>& face);
    void useGlyph(int font, std::uint16_t glyph, char32_t character);
    // The number of the stamp ("/S<n>") made for the key, 0 when there is none yet.
    int findStamp(const std::string& key) const;
    // Makes the stamp of the key: the body (path operators in stamp units)
    // drawn within the box. Returns its number.
    int addStamp(const std::string& key, const std::string& body, const pageframework::DotRect& box);
    // The number of the image ("/I<n>") of the bitmap; the same bitmap gives the same image.
    int imageFor(const pageframework::Bitmap& bitmap);
    // The number of the uncoloured hatch pattern ("/P<n>") of the brush
    // style, whose lines are one dot wide and eight apart; the pattern space
    // is the page's dot space (transform from dots to points).
    int patternFor(pageframework::BrushStyle style, const std::string& dotTransform);

    void addPage(double widthPoints, double heightPoints, std::string_view content);
    // The whole file; title in Windows-1252.
    std::string finish(std::string_view title);

    // Streams are deflated at this level: the operators of curves compress
    // nearly as well as at higher levels, in a fraction of the time.
    static constexpr int kCompressionLevel = 1;

private:
    struct FontUse {
        std::shared_ptr<const PdfFace> face;
        std::map<std::uint16_t, char32_t> glyphs;
    };

    int reserveObject();
    void beginObject(int number);
    void writeStream(int number, std::string_view dictionary, std::string_view data, bool compress);
    void writeFont(int index, const FontUse& use);

    const PdfFaces& m_faces;
    std::string m_out;
    std::vector<std::size_t> m_offsets;  // per object number, from 1
    std::vector<int> m_pages;
    std::vector<FontUse> m_fonts;
    std::vector<int> m_fontObjects;
    std::map<const PdfFace*, int> m_fontIndex;
    std::unordered_map<std::string, int> m_stampIndex;
    std::vector<int> m_stampObjects;
    std::map<const pageframework::Bitmap*, int> m_imageIndex;
    std::vector<int> m_imageObjects;
    std::map<int, int> m_patternIndex;
    std::vector<int> m_patternObjects;
    int m_resources = 0;
    int m_pageTree = 0;
};

// Deflates the bytes (zlib format) at the level.
std::string deflateBytes(std::string_view data, int level);

} // namespace kvx::output
