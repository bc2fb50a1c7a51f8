/*
 * Builds the fixed-size grey "About" dialog from top to bottom: the product picture scaled to 321
 * x 200, a sunken panel holding the version label, and a default OK button that accepts the
 * dialog. The version label is filled only through m_texts, so its text is rebuilt whenever the
 * binder supplies the bound text again.
 */
#include "app/AboutDialog.h"

#include "app/ProductPicture.h"
#include "base/Version.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx::app {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), m_texts(this) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(345, 340);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(grey);
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel;
    picture->setPixmap(productPicture(QSize(321, 200)));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(panel);
    m_version = new QLabel;
    m_version->setAlignment(Qt::AlignCenter);
    // The binder passes in the text for "Versione: " and the lambda appends the product version,
    // so the label never shows the prefix without the version.
    m_texts.bind([this](const QString& text) { m_version->setText(text + QLatin1String(base::kProductVersion)); },
                 "Versione: ");
    panelLayout->addWidget(m_version);
    layout->addWidget(panel);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace kvx::app
