/*
 * Paints the product artwork with QPainter alone, keeping no state. productPicture fills any
 * requested size with a vertical blue gradient, three wavy curves and two centred lines of text,
 * all scaled from that size. productIcon paints a fixed 64 by 64 icon on a transparent ground.
 */
#include "app/ProductPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kvx::app {

QPixmap productPicture(QSize size) {
    // The gradient fill below covers the whole rectangle, so the pixmap's uninitialised contents
    // never show.
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(0x1f, 0x3f, 0x7a));
    ground.setColorAt(1, QColor(0x0b, 0x1a, 0x36));
    painter.fillRect(picture.rect(), ground);

    // Three curves as on a graph page.
    const QColor colours[] = {QColor(0xff, 0xc0, 0x40), QColor(0x60, 0xd0, 0xff), QColor(0x90, 0xff, 0x90)};
    for (int curve = 0; curve < 3; ++curve) {
        QPainterPath path;
        // Samples every third pixel, with t running from 0 at the left edge towards 1 at the
        // right.
        for (int x = 0; x <= size.width(); x += 3) {
            const double t = static_cast<double>(x) / size.width();
            // Each curve starts near 0.78 of the height and rises by 0.18 of the height per curve
            // index across the width, plus a sine wobble: curve 2 at t = 1 sits at 0.78 − 0.36 −
            // 0.08·sin(11), about half the height, while curve 0 only wobbles around 0.78.
            const double y = size.height() * (0.78 - 0.18 * curve * t - 0.08 * std::sin(t * 9 + curve));
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        painter.setPen(QPen(colours[curve], 2));
        painter.drawPath(path);
    }
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    // Font pixel sizes scale with the height but stay at least 12 for the title and 9 for the
    // subtitle; a picture 300 pixels high gets a 50-pixel title.
    title.setPixelSize(std::max(12, size.height() / 6));
    title.setBold(true);
    painter.setFont(title);
    // The title band spans 1/8 to 3/8 of the height and the subtitle band 3/8 to 1/2, so the two
    // texts stack without overlapping.
    painter.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 4), Qt::AlignCenter,
                     QStringLiteral("KVX Reader"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(std::max(9, size.height() / 14));
    painter.setFont(subtitle);
    painter.drawText(QRect(0, size.height() * 3 / 8, size.width(), size.height() / 8), Qt::AlignCenter,
                     QStringLiteral("KOVA 7K"));
    return picture;
}

QPixmap productIcon() {
    QPixmap icon(64, 64);
    // Filled with transparency first so that the corners outside the rounded square stay
    // see-through.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x3f, 0x7a));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QPainterPath curve;
    curve.moveTo(8, 50);
    curve.cubicTo(24, 20, 36, 60, 56, 18);
    painter.setPen(QPen(QColor(0xff, 0xc0, 0x40), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 64, 58), Qt::AlignCenter, QStringLiteral("K"));
    return icon;
}

} // namespace kvx::app
