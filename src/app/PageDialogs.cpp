/*
 * Builds three page dialogs: one names a new page and picks its kind (or only renames), one edits
 * four print margins in millimetres, and one edits the header and footer texts with their font.
 * Each dialog registers its captions with its own TextBinder by Italian key and ends in a shared
 * OK/Annulla box wired to accept and reject. Callers run the dialog and then read the result
 * through the getters, which read the widgets directly. The attributes dialog keeps its own copy
 * of the font, which the font button replaces.
 */
#include "app/PageDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace kvx::app {

namespace {

// The box is created without a parent; the dialog owns it once the caller adds it to the dialog's
// layout.
QDialogButtonBox* okCancel(QDialog* dialog, TextBinder& texts) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    texts.bindText(buttons->button(QDialogButtonBox::Ok), "OK");
    texts.bindText(buttons->button(QDialogButtonBox::Cancel), "Annulla");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Converts the stored font into QFontDialog's starting choice; a size below 1, such as 0, becomes
// 1 point, and each of the four style bits maps to its own QFont flag.
QFont qtFont(const pageframework::PersistentFont& font) {
    QFont qt(fromCore(font.name()));
    qt.setPointSize(std::max(1, static_cast<int>(font.size())));
    qt.setBold(font.style() & pageframework::kFontBold);
    qt.setItalic(font.style() & pageframework::kFontItalic);
    qt.setUnderline(font.style() & pageframework::kFontUnderline);
    qt.setStrikeOut(font.style() & pageframework::kFontStrikeOut);
    return qt;
}

} // namespace

NewPageDialog::NewPageDialog(Use use, const QString& name, QWidget* parent) : QDialog(parent), m_texts(this) {
    m_texts.bindTitle(this, use == Use::NewPage ? "Nuova pagina" : "Rinomina Documento");
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel;
    m_texts.bindText(nameLabel, "Nome");
    m_name = new QLineEdit(name);
    // Page names are stored as short strings.
    m_name->setMaxLength(255);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    m_kindGroup = new QGroupBox;
    m_texts.bindText(m_kindGroup, "Tipo pagina");
    auto* kindLayout = new QVBoxLayout(m_kindGroup);
    m_kinds = new QButtonGroup(this);
    auto* graph = new QRadioButton;
    m_texts.bindText(graph, "Grafico");
    auto* report = new QRadioButton;
    m_texts.bindText(report, "Report");
    m_kinds->addButton(graph, 0);
    m_kinds->addButton(report, 1);
    // Graph is preselected, so kind() gives 0 until report is picked, and always in Rename use,
    // where the group is hidden.
    graph->setChecked(true);
    kindLayout->addWidget(graph);
    kindLayout->addWidget(report);
    layout->addWidget(m_kindGroup);
    m_kindGroup->setVisible(use == Use::NewPage);
    layout->addWidget(okCancel(this, m_texts));
}

QString NewPageDialog::name() const { return m_name->text(); }

// Any id other than 1, including -1 when nothing is checked, counts as graph.
int NewPageDialog::kind() const { return m_kinds->checkedId() == 1 ? 1 : 0; }

MarginsDialog::MarginsDialog(const documents::PageMargins& marginsMm, QWidget* parent)
    : QDialog(parent), m_texts(this) {
    m_texts.bindTitle(this, "Definisci margini di stampa");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* labels[] = {"Margine superiore", "Margine sinistro", "Margine destro", "Margine inferiore"};
    const std::int32_t values[] = {marginsMm.Top, marginsMm.Left, marginsMm.Right, marginsMm.Bottom};
    // setRange runs before setValue, so a stored margin outside 0 to 500 is clamped; for example,
    // 600 shows as 500.
    for (std::size_t i = 0; i < 4; ++i) {
        auto* label = new QLabel;
        m_texts.bindText(label, labels[i]);
        m_boxes[i] = new QSpinBox;
        m_boxes[i]->setRange(0, 500);
        m_boxes[i]->setSuffix(QStringLiteral(" mm"));
        m_boxes[i]->setValue(values[i]);
        form->addRow(label, m_boxes[i]);
    }
    layout->addLayout(form);
    layout->addWidget(okCancel(this, m_texts));
}

documents::PageMargins MarginsDialog::margins() const {
    // The boxes hold top, left, right, bottom, but the aggregate takes them as left, top, right,
    // bottom, so it relies on PageMargins declaring its fields in that order.
    return {m_boxes[1]->value(), m_boxes[0]->value(), m_boxes[2]->value(), m_boxes[3]->value()};
}

AttributesDialog::AttributesDialog(const std::string& upper, const std::string& lower,
                                   const pageframework::PersistentFont& font, QWidget* parent)
    : QDialog(parent), m_texts(this), m_font(font) {
    m_texts.bindTitle(this, "Attributi pagina");
    auto* layout = new QVBoxLayout(this);
    auto* upperLabel = new QLabel;
    m_texts.bindText(upperLabel, "Dicitura superiore:");
    m_upper = new QLineEdit(fromCore(upper));
    m_upper->setMaxLength(255);
    auto* lowerLabel = new QLabel;
    m_texts.bindText(lowerLabel, "Dicitura inferiore:");
    m_lower = new QLineEdit(fromCore(lower));
    m_lower->setMaxLength(255);
    auto* fontButton = new QPushButton;
    m_texts.bindText(fontButton, "Font");
    connect(fontButton, &QPushButton::clicked, this, &AttributesDialog::chooseFont);
    m_codes = new QPlainTextEdit;
    m_codes->setReadOnly(true);
    // The code list is filled through the binder under the first code's key, so the whole list is
    // rebuilt from ui() each time the binder calls it.
    m_texts.bind([this](const QString&) { fillCodes(); }, "&D = Data");
    layout->addWidget(upperLabel);
    layout->addWidget(m_upper);
    layout->addWidget(lowerLabel);
    layout->addWidget(m_lower);
    layout->addWidget(fontButton, 0, Qt::AlignLeft);
    layout->addWidget(m_codes, 1);
    layout->addWidget(okCancel(this, m_texts));
    resize(420, 360);
}

void AttributesDialog::fillCodes() {
    // Each line is translated through ui(), so the keys must match the catalogue exactly, trailing
    // space included.
    const char* lines[] = {"&D = Data",     "&T = Ora",         "&P = Numero pagina",
                           "&K = Tot. pagine ", "&N = Nome pagina", "&F = Nome file",
                           "&G = Percorso completo file", "L= Sinistra", "C= Centro", "R= Destra"};
    QStringList text;
    for (const char* line : lines)
        text << ui(line);
    m_codes->setPlainText(text.join(QLatin1Char('\n')));
}

std::string AttributesDialog::upper() const { return toCore(m_upper->text()); }

std::string AttributesDialog::lower() const { return toCore(m_lower->text()); }

// Cancelling leaves m_font untouched; on OK the name, the rounded size and the style are all
// replaced.
void AttributesDialog::chooseFont() {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, qtFont(m_font), this, QString(),
                                            QFontDialog::ScalableFonts);
    if (!chosen)
        return;
    m_font.setName(toCore(font.family()));
    // Fractional sizes round half away from zero; for example, 10.5 points becomes 11.
    m_font.setSize(static_cast<std::int32_t>(std::lround(font.pointSizeF())));
    // The style is rebuilt from zero, so only these four bits are kept, whatever other bits the
    // old font had.
    std::uint8_t style = 0;
    if (font.bold())
        style |= pageframework::kFontBold;
    if (font.italic())
        style |= pageframework::kFontItalic;
    if (font.underline())
        style |= pageframework::kFontUnderline;
    if (font.strikeOut())
        style |= pageframework::kFontStrikeOut;
    m_font.setStyle(style);
}

} // namespace kvx::app
