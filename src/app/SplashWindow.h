#pragma once

#include <QWidget>

class QLabel;

namespace kvx::app {

// The start-up splash: borderless, above other windows, 399 x 206 pixels
// centred on the screen, with the product picture, a narrow picture at its
// left edge and the version label; closes itself after 3000 ms.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;
    SplashWindow();
    QLabel* versionLabel() const { return m_version; }
    // Shows the window and waits, handling events, until it has closed.
    void showFor(int milliseconds);

private:
    QLabel* m_version = nullptr;
};

} // namespace kvx::app
