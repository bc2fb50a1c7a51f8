/*
 * Writes page sheets as PDF, PNG, SVG or EMF files. writeSheets checks the sheets and options,
 * makes sure a Qt GUI application exists for the Qt-drawn formats, and checks every target name.
 * It then draws each file's bytes in memory through drawFile and writes them to an OutputFile,
 * committing every file only after all have been written. PNG and SVG go through paintSheet, which
 * replays a sheet's display list onto a QtCanvas with a world transform from sheet dots to device
 * units. PDF and EMF are built by the output canvases, measuring with the same shared text
 * metrics.
 */
#include "render/SheetWriter.h"
#include "render/SheetPainting.h"

#include "base/FileHelpers.h"
#include "base/OutputFile.h"
#include "base/TextEncoding.h"
#include "output/EmfCanvas.h"
#include "output/PdfCanvas.h"
#include "output/PngEncoder.h"
#include "render/QtCanvas.h"
#include "render/QtPdfFaces.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kvx::render {

using application::OutputFormat;
using application::OutputOptions;
using application::outputFileNames;
using documents::PageSheet;
using pageframework::PrinterProfile;
using pageframework::Sheet;

namespace {

// kMaxImageDpi bounds options.dpi for PNG. kMaxImagePixels, 2^28, bounds width times height, so
// each side also fits in an int.
constexpr std::int32_t kMaxImageDpi = 2400;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;


QString qtText(std::string_view text) {
    const std::string utf8 = base::cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Every error built here carries code 0; only the message differs.
base::Error cannotWrite(const std::string& path) { return base::Error{"cannot write \"" + path + "\"", 0}; }

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Every sheet becomes a page in order, whatever index drawFile was asked for. The title is given
// when the document is finished.
Bytes drawPdf(std::span<const PageSheet> sheets, const OutputOptions& options) {
    output::PdfDocument document(sharedPdfFaces());
    for (const Sheet& sheet : sheets)
        output::addSheetPage(document, sheet, sharedTextMetrics());
    return bytesOf(document.finish(options.title));
}

base::Result<Bytes> drawPng(const Sheet& sheet, const OutputOptions& options) {
    const PrinterProfile& printer = sheet.printer;
    // The scale is output pixels per printer dot. For example, a 600-dpi printer drawn at 150 dpi
    // gives 0.25, so a sheet 4960 dots wide becomes 1240 pixels.
    const double scaleX = static_cast<double>(options.dpi) / printer.dpiX();
    const double scaleY = static_cast<double>(options.dpi) / printer.dpiY();
    // Subtracting 1e-9 keeps a product that is a whole number up to floating-point error from
    // being rounded up to one extra pixel.
    const auto width = static_cast<std::int64_t>(std::ceil(printer.physicalWidthDots() * scaleX - 1e-9));
    const auto height = static_cast<std::int64_t>(std::ceil(printer.physicalHeightDots() * scaleY - 1e-9));
    // The size is checked in 64 bits before it is narrowed to int, and a zero-sized image is
    // refused as well.
    if (width < 1 || height < 1 || width * height > kMaxImagePixels)
        return base::Error{"the image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is too large; choose a lower resolution",
                           0};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    // QImage is null when its pixel memory could not be allocated.
    if (image.isNull())
        return base::Error{"not enough memory for the image", 0};
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintSheet(painter, sheet, scaleX, scaleY);
    }
    // Format_RGB32 rows hold 4-byte pixels, so bytesPerLine divided by 4 is the row stride in
    // pixels.
    return output::encodePng(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                             static_cast<std::size_t>(image.bytesPerLine()) / 4, options.dpi);
}

base::Result<Bytes> drawSvg(const Sheet& sheet, const std::string& path, const OutputOptions& options) {
    const PrinterProfile& printer = sheet.printer;
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setTitle(qtText(options.title));
    generator.setDescription(QStringLiteral("KVX Reader"));
    // Size and viewBox are both in sheet dots, so paintSheet is called with a scale of 1 and SVG
    // coordinates equal printer dots.
    generator.setResolution(printer.dpiY());
    generator.setSize(QSize(printer.physicalWidthDots(), printer.physicalHeightDots()));
    generator.setViewBox(QRect(0, 0, printer.physicalWidthDots(), printer.physicalHeightDots()));
    QPainter painter;
    // A painter that fails to begin or end on the generator is reported as a failure to write this
    // path.
    if (!painter.begin(&generator))
        return cannotWrite(path);
    paintSheet(painter, sheet, 1, 1);
    if (!painter.end())
        return cannotWrite(path);
    return Bytes(picture.begin(), picture.end());
}

// The bytes of the file of sheet index (of every sheet, for a PDF).
base::Result<Bytes> drawFile(std::span<const PageSheet> sheets, std::size_t index, const std::string& path,
                             const OutputOptions& options) {
    switch (options.format) {
    case OutputFormat::Pdf:
        return drawPdf(sheets, options);
    case OutputFormat::Png:
        return drawPng(sheets[index], options);
    case OutputFormat::Svg:
        return drawSvg(sheets[index], path, options);
    case OutputFormat::Emf:
        return output::writeSheetEmf(sheets[index], sharedTextMetrics(), options.title);
    }
    // Reached only when the format holds a value none of the cases name.
    return cannotWrite(path);
}

} // namespace

// save and restore keep the caller's transform and painter state. The clip keeps replayed commands
// inside the printable area, and flush runs after the replay so the canvas hands over anything
// still held before the state is restored. A sheet without content only clears and flushes.
void paintSheet(QPainter& painter, const Sheet& sheet, double scaleX, double scaleY) {
    const QtTextMetrics& metrics = static_cast<const QtTextMetrics&>(sharedTextMetrics());
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(scaleX, scaleY));
    QtCanvas canvas(painter, sheet.printer.dpiX(), sheet.printer.dpiY(), metrics);
    const pageframework::DotRect printable = sheet.printer.printableRect();
    canvas.setBaseClip(printable);
    if (sheet.content)
        sheet.content->replay(canvas, printable);
    canvas.flush();
    painter.restore();
}

QPageLayout sheetPageLayout(const PrinterProfile& printer) {
    // The size comes in points from the portrait dots and resolution. For example, 4960 dots at
    // 600 dpi give 595.2 pt. ExactMatch keeps that custom size instead of snapping it to a near
    // standard page.
    const QSizeF portraitPoints(printer.portraitWidthDots * 72.0 / printer.portraitDpiX,
                                printer.portraitHeightDots * 72.0 / printer.portraitDpiY);
    const QPageSize size(portraitPoints, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, printer.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

base::Result<std::vector<std::string>> writeSheets(std::span<const PageSheet> sheets, const std::string& path,
                                                   const OutputOptions& options) {
    // Checks run in order: no sheets, then any sheet with invalid geometry (numbered from 1), then
    // the PNG resolution, then the GUI application, which EMF does not need.
    if (sheets.empty())
        return base::Error{"there are no sheets to write", 0};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i].printer.valid())
            return base::Error{"sheet " + std::to_string(i + 1) + " has no valid printer geometry", 0};
    }
    if (options.format == OutputFormat::Png && (options.dpi < 1 || options.dpi > kMaxImageDpi))
        return base::Error{"the image resolution must be 1 to " + std::to_string(kMaxImageDpi) + " dots per inch", 0};
    if (options.format != OutputFormat::Emf && !ensureGuiApplication())
        return base::Error{"drawing needs a graphical application object", 0};

    const std::vector<std::string> names = outputFileNames(path, options.format, sheets.size());
    // Every file is checked before any is written: a read-only one among
    // them leaves all of them as they were.
    for (const std::string& name : names)
        if (base::Result<void> usable = base::checkOutputFile(name); !usable)
            return usable.error();
    // Each file is drawn into memory and written under a fresh temporary
    // name; all of them move into place once every one is written.
    std::vector<std::unique_ptr<base::OutputFile>> files;
    // Any return inside this loop happens before the commit loop, so none of the files has been
    // committed yet.
    for (std::size_t i = 0; i < names.size(); ++i) {
        base::Result<Bytes> drawn = drawFile(sheets, i, names[i], options);
        if (!drawn)
            return drawn.error();
        // An empty drawing is refused, so an empty file is never put in place.
        if (drawn->empty())
            return cannotWrite(names[i]);
        auto file = std::make_unique<base::OutputFile>(names[i]);
        if (base::Result<void> opened = file->open(); !opened)
            return opened.error();
        file->write(*drawn);
        files.push_back(std::move(file));
    }
    // Commits run in name order and stop at the first that fails, returning its error.
    for (const std::unique_ptr<base::OutputFile>& file : files)
        if (base::Result<void> committed = file->commit(); !committed)
            return committed.error();
    return names;
}

} // namespace kvx::render
