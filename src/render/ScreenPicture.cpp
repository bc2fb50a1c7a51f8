#include "render/ScreenPicture.h"

#include "render/QtCanvas.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <initializer_list>

namespace kvx::render {

pageframework::DeviceMapping screenMapping(const pageframework::PrinterProfile& printer, QSize pagePixels) {
    return {static_cast<double>(pagePixels.width()) / std::max(1, printer.physicalWidthDots()), 0,
            static_cast<double>(pagePixels.height()) / std::max(1, printer.physicalHeightDots()), 0};
}

namespace {

// Replays the lists in their order over the image, the printable area's
// content on the physical sheet stretched over it; the first list without
// what omitted leaves out (when given).
void replayOnto(QImage& image, std::initializer_list<const pageframework::DisplayList*> lists,
                const pageframework::PrinterProfile& printer, const pageframework::ReplayOmissions* omitted) {
    const QSize pagePixels = image.size();
    QPainter painter(&image);
    // Lines and markers drawn without smoothing, as the classic screen
    // shows them: many times faster for curves of many points; text stays
    // smooth.
    painter.setRenderHint(QPainter::TextAntialiasing);
    const pageframework::DeviceMapping mapping = screenMapping(printer, pagePixels);
    painter.setWorldTransform(QTransform::fromScale(mapping.scaleX, mapping.scaleY));
    const auto& metrics = static_cast<const QtTextMetrics&>(sharedTextMetrics());
    QtCanvas canvas(painter, printer.dpiX(), printer.dpiY(), metrics);
    canvas.setThinPensCosmetic(true);
    const pageframework::DotRect printable = printer.printableRect();
    canvas.setBaseClip(printable);
    for (const pageframework::DisplayList* list : lists) {
        if (list == nullptr)
            continue;
        if (omitted != nullptr && list == *lists.begin())
            list->replay(canvas, printable, *omitted);
        else
            list->replay(canvas, printable);
    }
}

} // namespace

QImage paintScreenPicture(const pageframework::DisplayList& content, const pageframework::DisplayList* marginFrame,
                          const pageframework::PrinterProfile& printer, QSize pagePixels,
                          const pageframework::ReplayOmissions* omitted) {
    QImage image(pagePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    replayOnto(image, {&content, marginFrame}, printer, omitted);
    return image;
}

void paintScreenSelection(QImage& image, const pageframework::DisplayList& selection,
                          const pageframework::DisplayList* marginFrame, const pageframework::PrinterProfile& printer) {
    replayOnto(image, {&selection, marginFrame}, printer, nullptr);
}

pageframework::ReplayOmissions screenOmissions(const pageframework::DeviceReduction& content,
                                               const pageframework::PrinterProfile& printer, QSize pagePixels) {
    return content.omissions(printer.printableRect(), screenMapping(printer, pagePixels));
}

} // namespace kvx::render
