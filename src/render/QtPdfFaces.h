#pragma once

#include "output/PdfFaces.h"

namespace kvx::render {

// The faces of the PDF writer read from Qt's font engine: the face the Qt
// text metrics measure for the font, its TrueType tables, glyph advances in
// font units and the metrics of its font descriptor. Faces are read on first
// use and kept for the process; safe across threads. Needs a QGuiApplication.
class QtPdfFaces : public output::PdfFaces {
public:
    std::shared_ptr<const output::PdfFace> faceFor(const pageframework::Font& font) const override;
};

// The faces shared by the whole process.
const QtPdfFaces& sharedPdfFaces();

} // namespace kvx::render
