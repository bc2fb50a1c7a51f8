/*
 * Builds the printer set-up dialog from the application's current printer: a list of the
 * catalogue's names with the current one shown, and portrait and landscape buttons seeded from its
 * orientation. The captions go through the TextBinder, so they follow the program's language.
 * accept() looks the chosen name up again, falls back to the current printer when the lookup
 * fails, applies the checked orientation and hands the result to the application before the dialog
 * closes.
 */
#include "app/PrinterSetupDialog.h"


#include "application/Application.h"

#include "render/PrinterCatalog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvx::app {

PrinterSetupDialog::PrinterSetupDialog(application::Application& application, QWidget* parent)
    : QDialog(parent), m_texts(this), m_application(application) {
    m_texts.bindTitle(this, "Imposta stampante");
    auto* layout = new QVBoxLayout(this);
    auto* printerGroup = new QGroupBox;
    m_texts.bindText(printerGroup, "Stampante");
    auto* printerLayout = new QVBoxLayout(printerGroup);
    m_printers = new QComboBox;
    const pageframework::PrinterProfile& selected = m_application.printer();
    for (const std::string& name : render::printerNames())
        m_printers->addItem(fromPath(name));
    // When the current printer's name is not among the listed names, setCurrentText on this
    // non-editable combo leaves the shown entry unchanged.
    m_printers->setCurrentText(fromPath(selected.name));
    printerLayout->addWidget(m_printers);
    layout->addWidget(printerGroup);

    auto* orientation = new QGroupBox;
    m_texts.bindText(orientation, "Orientamento");
    auto* orientationLayout = new QVBoxLayout(orientation);
    // Both buttons end up as children of the orientation group box, so Qt's auto-exclusive radio
    // behaviour keeps just one of them checked.
    m_portrait = new QRadioButton;
    m_texts.bindText(m_portrait, "Verticale");
    m_landscape = new QRadioButton;
    m_texts.bindText(m_landscape, "Orizzontale");
    (selected.landscape() ? m_landscape : m_portrait)->setChecked(true);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    layout->addWidget(orientation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_texts.bindText(buttons->button(QDialogButtonBox::Ok), "OK");
    m_texts.bindText(buttons->button(QDialogButtonBox::Cancel), "Annulla");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PrinterSetupDialog::accept() {
    base::Result<pageframework::PrinterProfile> found = render::findPrinter(toPath(m_printers->currentText()));
    // A name that no longer resolves keeps the application's current printer, which is then
    // re-oriented as the buttons say.
    pageframework::PrinterProfile printer = found ? found.value() : m_application.printer();
    m_application.selectPrinter(printer.oriented(m_landscape->isChecked() ? pageframework::SheetOrientation::Landscape
                                                                          : pageframework::SheetOrientation::Portrait));
    QDialog::accept();
}

} // namespace kvx::app
