#pragma once

#include "app/UiText.h"
#include "shell/MainWindowRules.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kvx::app {

// "Impostazioni": edits a copy of the settings as a SettingsForm; the main
// window takes the form into the settings record on OK. 303 x 558 pixels.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const shell::SettingsForm& form, const std::vector<std::string>& printers,
                   QWidget* parent = nullptr);

    // The controls as they stand.
    shell::SettingsForm form() const;

    // The controls, for tests.
    QComboBox* languageList() const { return m_language; }
    QCheckBox* associateBox() const { return m_associate; }
    QLineEdit* headerRowBox() const { return m_headerRow; }
    QLineEdit* portBox() const { return m_port; }
    QCheckBox* serverBox() const { return m_server; }
    QListWidget* printerList() const { return m_printers; }
    QLineEdit* outputFileBox() const { return m_outputFile; }
    QCheckBox* closeDocumentBox() const { return m_closeDocument; }
    QCheckBox* includeZeroBox() const { return m_includeZero; }
    QButtonGroup* loadingModeGroup() const { return m_loadingMode; }
    QButtonGroup* limitsMethodGroup() const { return m_limitsMethod; }

private:
    void browseOutputFile();

    TextBinder m_texts;
    QComboBox* m_language = nullptr;
    QCheckBox* m_associate = nullptr;
    QButtonGroup* m_loadingMode = nullptr;
    QLineEdit* m_headerRow = nullptr;
    QButtonGroup* m_limitsMethod = nullptr;
    QCheckBox* m_includeZero = nullptr;
    QCheckBox* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QListWidget* m_printers = nullptr;
    QLineEdit* m_outputFile = nullptr;
    QCheckBox* m_closeDocument = nullptr;
};

} // namespace kvx::app
