#pragma once

#include <QPixmap>
#include <QSize>

namespace kvx::app {

// The product picture of the splash window and the About box, drawn by the
// program itself: the product name on a blue ground with a line of curves.
QPixmap productPicture(QSize size);

// The program's window icon: a "K" over a curve on the same blue ground.
QPixmap productIcon();

} // namespace kvx::app
