/*
 * Builds the settings dialog from a SettingsForm and reads a new SettingsForm back from its
 * controls through form(); the dialog itself writes no settings. Every caption goes through the
 * TextBinder m_texts, so switching the language while the dialog is open changes its texts. The
 * constructor first lays out the controls and then fills them from the form. form() reads the same
 * fields back one by one, so a field added on one side has to be added on the other too.
 * browseOutputFile is the only slot: it fills the output path from a save-file dialog.
 */
#include "app/SettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvx::app {

SettingsDialog::SettingsDialog(const shell::SettingsForm& form, const std::vector<std::string>& printers,
                               QWidget* parent)
    : QDialog(parent), m_texts(this) {
    setObjectName(QStringLiteral("impostazioni"));
    m_texts.bindTitle(this, "Impostazioni");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* languageRow = new QHBoxLayout;
    auto* languageLabel = new QLabel;
    m_texts.bindText(languageLabel, "Lingua");
    m_language = new QComboBox;
    // The languages keep their own names in every language.
    m_language->addItems({QStringLiteral("Italiano"), QStringLiteral("English"), QStringLiteral("Deutsche")});
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(m_language, 1);
    layout->addLayout(languageRow);

    m_associate = new QCheckBox;
    m_texts.bindText(m_associate, "Associa file KVX");
    layout->addWidget(m_associate);

    auto* loading = new QGroupBox;
    m_texts.bindText(loading, "Tipo di caricamento");
    auto* loadingLayout = new QVBoxLayout(loading);
    m_loadingMode = new QButtonGroup(this);
    auto* automatic = new QRadioButton;
    m_texts.bindText(automatic, "Automatico");
    auto* addressed = new QRadioButton;
    m_texts.bindText(addressed, "Indirizzato su riga intestazione canali");
    // Ids 0 and 1 are the values of loadingModeIndex; the filling code and form() go through these
    // ids, not through the order of the buttons.
    m_loadingMode->addButton(automatic, 0);
    m_loadingMode->addButton(addressed, 1);
    m_headerRow = new QLineEdit;
    loadingLayout->addWidget(automatic);
    loadingLayout->addWidget(addressed);
    loadingLayout->addWidget(m_headerRow);
    layout->addWidget(loading);

    auto* limits = new QGroupBox;
    m_texts.bindText(limits, "Limiti automatici");
    auto* limitsLayout = new QVBoxLayout(limits);
    auto* method = new QGroupBox;
    m_texts.bindText(method, "Metodo");
    auto* methodLayout = new QVBoxLayout(method);
    m_limitsMethod = new QButtonGroup(this);
    auto* traditional = new QRadioButton;
    m_texts.bindText(traditional, "Tradizionale");
    auto* newMethod = new QRadioButton;
    m_texts.bindText(newMethod, "Nuovo");
    m_limitsMethod->addButton(traditional, 0);
    m_limitsMethod->addButton(newMethod, 1);
    methodLayout->addWidget(traditional);
    methodLayout->addWidget(newMethod);
    limitsLayout->addWidget(method);
    // Filled and read back but never shown, so the stored value is kept.
    m_includeZero = new QCheckBox(limits);
    m_texts.bindText(m_includeZero, "Includi zero");
    m_includeZero->setVisible(false);
    layout->addWidget(limits);

    auto* server = new QGroupBox;
    m_texts.bindText(server, "Server di rete");
    auto* serverLayout = new QHBoxLayout(server);
    m_server = new QCheckBox;
    m_texts.bindText(m_server, "Attiva");
    auto* portLabel = new QLabel;
    m_texts.bindText(portLabel, "Porta:");
    m_port = new QLineEdit;
    serverLayout->addWidget(m_server);
    serverLayout->addStretch(1);
    serverLayout->addWidget(portLabel);
    serverLayout->addWidget(m_port);
    layout->addWidget(server);

    auto* remote = new QGroupBox;
    m_texts.bindText(remote, "Stampa remota");
    auto* remoteLayout = new QVBoxLayout(remote);
    auto* printerLabel = new QLabel;
    m_texts.bindText(printerLabel, "Seleziona driver di stampa");
    m_printers = new QListWidget;
    // Printer names are shown through fromPath. The preselection below matches on the same
    // fromPath text, and form() turns the selected name back with toPath.
    for (const std::string& name : printers)
        m_printers->addItem(fromPath(name));
    auto* outputLabel = new QLabel;
    m_texts.bindText(outputLabel, "File generato");
    auto* outputRow = new QHBoxLayout;
    m_outputFile = new QLineEdit;
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(28);
    connect(browse, &QPushButton::clicked, this, &SettingsDialog::browseOutputFile);
    outputRow->addWidget(m_outputFile, 1);
    outputRow->addWidget(browse);
    m_closeDocument = new QCheckBox;
    m_texts.bindText(m_closeDocument, "Chiudi documento");
    remoteLayout->addWidget(printerLabel);
    remoteLayout->addWidget(m_printers, 1);
    remoteLayout->addWidget(outputLabel);
    remoteLayout->addLayout(outputRow);
    remoteLayout->addWidget(m_closeDocument);
    layout->addWidget(remote, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_texts.bindText(buttons->button(QDialogButtonBox::Ok), "OK");
    m_texts.bindText(buttons->button(QDialogButtonBox::Cancel), "Annulla");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // When the index selects no entry, currentIndex reads -1, and form() turns that into 0.
    m_language->setCurrentIndex(form.languageIndex);
    m_associate->setChecked(form.associate);
    // Any loadingModeIndex other than 0 checks the second button, and any limitsMethodIndex other
    // than 1 checks the first, so each group starts with one button checked.
    m_loadingMode->button(form.loadingModeIndex == 0 ? 0 : 1)->setChecked(true);
    m_headerRow->setText(QString::fromStdString(form.headerRowText));
    m_limitsMethod->button(form.limitsMethodIndex == 1 ? 1 : 0)->setChecked(true);
    m_includeZero->setChecked(form.includeZero);
    m_server->setChecked(form.serverActive);
    m_port->setText(QString::fromStdString(form.portText));
    // The saved printer is preselected only when an entry matches its text exactly; otherwise
    // nothing is selected, and form() does not assign printer.
    if (form.printer) {
        const QList<QListWidgetItem*> found = m_printers->findItems(fromPath(*form.printer), Qt::MatchExactly);
        if (!found.isEmpty())
            m_printers->setCurrentItem(found.front());
    }
    m_outputFile->setText(fromPath(form.outputFile));
    m_closeDocument->setChecked(form.closeDocument);
    resize(303, 558);
}

shell::SettingsForm SettingsDialog::form() const {
    shell::SettingsForm form;
    // currentIndex is -1 when no entry is selected; the max keeps languageIndex at 0 or above.
    form.languageIndex = std::max(0, m_language->currentIndex());
    form.associate = m_associate->isChecked();
    // Any id other than 0 reads as 1, including -1 when no button is checked; the limits method
    // reads as 1 only when button 1 is checked.
    form.loadingModeIndex = m_loadingMode->checkedId() == 0 ? 0 : 1;
    form.headerRowText = m_headerRow->text().toStdString();
    form.limitsMethodIndex = m_limitsMethod->checkedId() == 1 ? 1 : 0;
    form.includeZero = m_includeZero->isChecked();
    form.serverActive = m_server->isChecked();
    form.portText = m_port->text().toStdString();
    // A current item that is not selected does not count as a choice, so printer keeps the value
    // of a fresh SettingsForm.
    if (const QListWidgetItem* item = m_printers->currentItem(); item != nullptr && item->isSelected())
        form.printer = toPath(item->text());
    form.outputFile = toPath(m_outputFile->text());
    form.closeDocument = m_closeDocument->isChecked();
    return form;
}

void SettingsDialog::browseOutputFile() {
    // The file dialog opens at the current text; cancelling returns an empty string, which leaves
    // the box unchanged.
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), m_outputFile->text());
    if (!chosen.isEmpty())
        m_outputFile->setText(chosen);
}

} // namespace kvx::app
