#include "render/SheetWriter.h"
#include "render/SheetPainting.h"

#include "base/FileHelpers.h"
#include "base/TextEncoding.h"
#include "output/EmfCanvas.h"
#include "output/PdfCanvas.h"
#include "output/PngEncoder.h"
#include "render/QtCanvas.h"
#include "render/QtPdfFaces.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kvx::render {

using application::OutputFormat;
using application::OutputOptions;
using application::outputFileNames;
using documents::PageSheet;
using pageframework::PrinterProfile;
using pageframework::Sheet;

namespace {

constexpr std::int32_t kMaxImageDpi = 2400;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;
constexpr const char* kTemporarySuffix = ".kvxpart";

QString qtPath(const std::string& path) { return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())); }

QString qtText(std::string_view text) {
    const std::string utf8 = base::cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

base::Error cannotWrite(const std::string& path) { return base::Error{"cannot write \"" + path + "\"", 0}; }

base::Result<void> writeBytes(std::span<const std::uint8_t> bytes, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return cannotWrite(path);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file || bytes.empty())
        return cannotWrite(path);
    return {};
}

base::Result<void> writePdf(std::span<const PageSheet> sheets, const std::string& path, const OutputOptions& options) {
    output::PdfDocument document(sharedPdfFaces());
    for (const Sheet& sheet : sheets)
        output::addSheetPage(document, sheet, sharedTextMetrics());
    const std::string file = document.finish(options.title);
    return writeBytes({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, path);
}

base::Result<void> writePng(const Sheet& sheet, const std::string& path, const OutputOptions& options) {
    const PrinterProfile& printer = sheet.printer;
    const double scaleX = static_cast<double>(options.dpi) / printer.dpiX();
    const double scaleY = static_cast<double>(options.dpi) / printer.dpiY();
    const auto width = static_cast<std::int64_t>(std::ceil(printer.physicalWidthDots() * scaleX - 1e-9));
    const auto height = static_cast<std::int64_t>(std::ceil(printer.physicalHeightDots() * scaleY - 1e-9));
    if (width < 1 || height < 1 || width * height > kMaxImagePixels)
        return base::Error{"the image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is too large; choose a lower resolution",
                           0};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return base::Error{"not enough memory for the image", 0};
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintSheet(painter, sheet, scaleX, scaleY);
    }
    const std::vector<std::uint8_t> png =
        output::encodePng(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                  static_cast<std::size_t>(image.bytesPerLine()) / 4, options.dpi);
    return writeBytes(png, path);
}

base::Result<void> writeSvg(const Sheet& sheet, const std::string& path, const OutputOptions& options) {
    const PrinterProfile& printer = sheet.printer;
    QSvgGenerator generator;
    generator.setFileName(qtPath(path));
    generator.setTitle(qtText(options.title));
    generator.setDescription(QStringLiteral("KVX Reader"));
    generator.setResolution(printer.dpiY());
    generator.setSize(QSize(printer.physicalWidthDots(), printer.physicalHeightDots()));
    generator.setViewBox(QRect(0, 0, printer.physicalWidthDots(), printer.physicalHeightDots()));
    QPainter painter;
    if (!painter.begin(&generator))
        return cannotWrite(path);
    paintSheet(painter, sheet, 1, 1);
    if (!painter.end())
        return cannotWrite(path);
    return {};
}

base::Result<void> writeEmf(const Sheet& sheet, const std::string& path, const OutputOptions& options) {
    return writeBytes(output::writeSheetEmf(sheet, sharedTextMetrics(), options.title), path);
}

void removeQuietly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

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
    const QSizeF portraitPoints(printer.portraitWidthDots * 72.0 / printer.portraitDpiX,
                                printer.portraitHeightDots * 72.0 / printer.portraitDpiY);
    const QPageSize size(portraitPoints, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, printer.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

base::Result<std::vector<std::string>> writeSheets(std::span<const PageSheet> sheets, const std::string& path,
                                                   const OutputOptions& options) {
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
    std::vector<std::string> temporaries;
    const auto discard = [&temporaries]() {
        for (const std::string& temporary : temporaries)
            removeQuietly(temporary);
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        temporaries.push_back(names[i] + kTemporarySuffix);
        const std::string& temporary = temporaries.back();
        if (!std::ofstream(temporary, std::ios::binary | std::ios::trunc)) {
            temporaries.pop_back();
            discard();
            return cannotWrite(names[i]);
        }
        base::Result<void> written;
        switch (options.format) {
        case OutputFormat::Pdf:
            written = writePdf(sheets, temporary, options);
            break;
        case OutputFormat::Png:
            written = writePng(sheets[i], temporary, options);
            break;
        case OutputFormat::Svg:
            written = writeSvg(sheets[i], temporary, options);
            break;
        case OutputFormat::Emf:
            written = writeEmf(sheets[i], temporary, options);
            break;
        }
        if (!written.ok()) {
            discard();
            base::Error error = written.error();
            // Name the file the caller asked for, not the temporary one.
            if (const std::size_t at = error.message.find(temporary); at != std::string::npos)
                error.message.replace(at, temporary.size(), names[i]);
            return error;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code failed;
        std::filesystem::rename(temporaries[i], names[i], failed);
        if (failed) {
            discard();
            return cannotWrite(names[i]);
        }
    }
    return names;
}

} // namespace kvx::render
