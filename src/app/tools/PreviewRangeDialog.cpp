/*
 * Asks for the first and last preview row in two line edits, filled in with the numbers passed to
 * the constructor. The caller reads them back as raw text after exec returns Accepted. Nothing in
 * this dialog checks or converts that text.
 */
#include "app/tools/PreviewRangeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace kvx::app {

// The title, labels and button texts are given in Italian through m_texts, which is constructed on
// this dialog.
PreviewRangeDialog::PreviewRangeDialog(int first, int last, QWidget* parent) : QDialog(parent), m_texts(this) {
    m_texts.bindTitle(this, "Definisci Anteprima");
    auto* layout = new QFormLayout(this);
    // The line edits get no parent here; adding them to the form layout installed on the dialog
    // makes them its children.
    m_first = new QLineEdit(QString::number(first));
    m_last = new QLineEdit(QString::number(last));
    layout->addRow(m_texts.withText(new QLabel, "Riga iniziale:"), m_first);
    layout->addRow(m_texts.withText(new QLabel, "Riga finale:"), m_last);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_texts.bindOkCancel(buttons);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString PreviewRangeDialog::FirstText() const { return m_first->text(); }
QString PreviewRangeDialog::LastText() const { return m_last->text(); }

} // namespace kvx::app
