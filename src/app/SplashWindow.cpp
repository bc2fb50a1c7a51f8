/*
 * Builds a fixed-size splash from stacked labels and keeps it on screen for a set time by running
 * a local event loop.
 */
#include "app/SplashWindow.h"

#include "app/ProductPicture.h"
#include "base/Version.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace kvx::app {

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(399, 206);
    auto* picture = new QLabel(this);
    picture->setPixmap(productPicture(QSize(399, 206)));
    picture->setGeometry(0, 0, 399, 206);
    auto* strip = new QLabel(this);
    // A gradient strip 10 pixels wide is laid over the picture's left edge; the version label sits
    // in the lower right corner in white.
    strip->setGeometry(0, 0, 10, 206);
    strip->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffc040, stop:1 #c06000);"));
    strip->setVisible(true);
    m_version = new QLabel(QLatin1String(base::kProductVersion), this);
    m_version->setStyleSheet(QStringLiteral("color: white;"));
    m_version->setGeometry(300, 180, 90, 20);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::showFor(int milliseconds) {
    // The timer quits this loop, so exec returns after the given time while events, painting
    // included, keep being handled; then the window closes.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    show();
    raise();
    loop.exec();
    close();
}

} // namespace kvx::app
