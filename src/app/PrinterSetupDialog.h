#pragma once

#include "app/UiText.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace kvx::app {

// The printer set-up: the printer pages are laid out and printed for (the
// built-in "PDF" and the CUPS queues) and its orientation. OK selects them.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSetupDialog(QWidget* parent = nullptr);
    void accept() override;
    QComboBox* printerList() const { return m_printers; }
    QRadioButton* landscapeButton() const { return m_landscape; }

private:
    TextBinder m_texts;
    QComboBox* m_printers = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
};

} // namespace kvx::app
