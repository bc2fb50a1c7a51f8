#pragma once

#include "app/UiText.h"

#include "documents/TWPPage.h"
#include "pageframework/PersistentFont.h"

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kvx::app {

// "Nuova pagina": the page name and its kind ("Grafico" or "Report"). As
// "Rinomina Documento" the kind group is hidden and only the name is asked.
class NewPageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Use { NewPage, Rename };
    NewPageDialog(Use use, const QString& name, QWidget* parent = nullptr);

    QString name() const;
    // 0 graph, 1 report.
    int kind() const;
    QLineEdit* nameBox() const { return m_name; }
    QGroupBox* kindGroup() const { return m_kindGroup; }
    QButtonGroup* kinds() const { return m_kinds; }

private:
    TextBinder m_texts;
    QLineEdit* m_name = nullptr;
    QGroupBox* m_kindGroup = nullptr;
    QButtonGroup* m_kinds = nullptr;
};

// "Definisci margini di stampa": four boxes of 0 to 500 millimetres.
class MarginsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MarginsDialog(const documents::PageMargins& marginsMm, QWidget* parent = nullptr);
    documents::PageMargins margins() const;
    // Top, left, right, bottom, in the dialog's order.
    QSpinBox* box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

private:
    TextBinder m_texts;
    std::array<QSpinBox*, 4> m_boxes{};
};

// "Attributi pagina": the information texts above and below the margins and
// their font, with the list of the field codes.
class AttributesDialog : public QDialog {
    Q_OBJECT
public:
    AttributesDialog(const std::string& upper, const std::string& lower, const pageframework::PersistentFont& font,
                     QWidget* parent = nullptr);
    std::string upper() const;
    std::string lower() const;
    const pageframework::PersistentFont& font() const { return m_font; }
    QLineEdit* upperBox() const { return m_upper; }
    QLineEdit* lowerBox() const { return m_lower; }
    QPlainTextEdit* codes() const { return m_codes; }

private:
    void chooseFont();
    void fillCodes();

    TextBinder m_texts;
    QLineEdit* m_upper = nullptr;
    QLineEdit* m_lower = nullptr;
    QPlainTextEdit* m_codes = nullptr;
    pageframework::PersistentFont m_font;
};

} // namespace kvx::app
