#include "render/ScreenPicture.h"

#include "render/QtCanvas.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace kvx::render {

pageframework::DeviceMapping screenMapping(const pageframework::PrinterProfile& printer, QSize pagePixels) {
    return {static_cast<double>(pagePixels.width()) / std::max(1, printer.physicalWidthDots()), 0,
            static_cast<double>(pagePixels.height()) / std::max(1, printer.physicalHeightDots()), 0};
}

QImage paintScreenPicture(const pageframework::DisplayList& content, const pageframework::DisplayList* marginFrame,
                          const pageframework::PrinterProfile& printer, QSize pagePixels) {
    QImage image(pagePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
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
    content.replay(canvas, printable);
    if (marginFrame)
        marginFrame->replay(canvas, printable);
    return image;
}

std::shared_ptr<const pageframework::DisplayList> screenContent(const pageframework::DeviceReduction& content,
                                                                const pageframework::PrinterProfile& printer,
                                                                QSize pagePixels) {
    return content.reduce(printer.printableRect(), screenMapping(printer, pagePixels));
}

} // namespace kvx::render
