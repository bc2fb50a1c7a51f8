#pragma once

#include "app/UiText.h"

#include <QDialog>

namespace kvx::application {
class Application;
}

class QComboBox;
class QRadioButton;

namespace kvx::app {

// The printer set-up: the printer pages are laid out and printed for (the
// built-in "PDF" and the CUPS queues) and its orientation. OK selects them
// in the application layer; a queue that has gone meanwhile keeps the
// printer as it was.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSetupDialog(application::Application& application, QWidget* parent = nullptr);
    void accept() override;
    QComboBox* printerList() const { return m_printers; }
    QRadioButton* landscapeButton() const { return m_landscape; }

private:
    TextBinder m_texts;
    application::Application& m_application;
    QComboBox* m_printers = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
};

} // namespace kvx::app
