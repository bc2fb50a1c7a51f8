/*
 * Lists the printers that pages can be laid out for and turns a Qt print queue into a
 * PrinterProfile in device dots. The built-in PDF profile is answered without Qt, while queue
 * lookups run only when ensureGuiApplication succeeds.
 */
#include "render/PrinterCatalog.h"

#include "render/RenderSetup.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace kvx::render {

using pageframework::PrinterProfile;

namespace {

PrinterProfile profileOf(const QPrinterInfo& info) {
    // HighResolution asks for the printer's own device resolution rather than the screen's.
    QPrinter printer(info, QPrinter::HighResolution);
    int dpi = printer.resolution();
    if (dpi <= 0 || dpi > 100000)
        dpi = pageframework::kFallbackPrinterDpi;
    QPageLayout layout = printer.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // The orientation is kept separately, and the layout is turned to portrait so that the profile
    // always holds portrait dimensions.
    layout.setOrientation(QPageLayout::Portrait);
    // With the minimum margins, the paint rect is the largest printable area the queue allows.
    layout.setMargins(layout.minimumMargins());
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);

    PrinterProfile profile;
    profile.name = info.printerName().toStdString();
    profile.portraitDpiX = dpi;
    profile.portraitDpiY = dpi;
    profile.portraitWidthDots = full.width();
    profile.portraitHeightDots = full.height();
    // Stored as left, top, right and bottom edges: a paint rect at (100, 120) sized 4760 by 6776
    // gives {100, 120, 4860, 6896}.
    profile.portraitPrintable = {paint.left(), paint.top(), paint.left() + paint.width(), paint.top() + paint.height()};
    profile.orientation =
        landscape ? pageframework::SheetOrientation::Landscape : pageframework::SheetOrientation::Portrait;
    if (!profile.valid()) {
        // A queue that reports no usable sheet prints on A4 with the whole sheet printable.
        PrinterProfile fallback = pageframework::profileFromMillimetres(profile.name, 210, 297, dpi, dpi);
        fallback.orientation = profile.orientation;
        return fallback;
    }
    return profile;
}

} // namespace

std::vector<std::string> printerNames() {
    // The built-in name always comes first; a queue with the same name is skipped below, so it is
    // listed only once.
    std::vector<std::string> names{pageframework::kBuiltInPdfPrinterName};
    if (!ensureGuiApplication())
        return names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        const std::string text = name.toStdString();
        if (text != pageframework::kBuiltInPdfPrinterName)
            names.push_back(text);
    }
    return names;
}

std::string defaultPrinterName() {
    if (ensureGuiApplication()) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (!name.isEmpty())
            return name.toStdString();
    }
    return pageframework::kBuiltInPdfPrinterName;
}

base::Result<PrinterProfile> findPrinter(std::string_view name) {
    if (name == pageframework::kBuiltInPdfPrinterName)
        return pageframework::builtInPdfProfile();
    if (ensureGuiApplication()) {
        const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // Checking the available names first makes an unknown or empty name an error instead of a
        // profile built from a null QPrinterInfo.
        if (!wanted.isEmpty() && QPrinterInfo::availablePrinterNames().contains(wanted))
            return profileOf(QPrinterInfo::printerInfo(wanted));
    }
    return base::Error{"unknown printer \"" + std::string(name) + "\"", 0};
}

} // namespace kvx::render
