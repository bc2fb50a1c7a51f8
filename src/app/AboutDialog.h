#pragma once

#include "app/UiText.h"

#include <QDialog>

class QLabel;

namespace kvx::app {

// "About": the product picture, "Versione: " and the version, an OK button;
// 345 x 340 pixels, grey.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    QLabel* versionLabel() const { return m_version; }

private:
    TextBinder m_texts;
    QLabel* m_version = nullptr;
};

} // namespace kvx::app
