/*
 * Lists project names and reports which one was picked. The answer is read from the list's
 * selection after the dialog closes, so each way of accepting settles it through the selection
 * state.
 */
#include "app/ProjectSelectionDialog.h"

#include "app/UiText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx::app {

ProjectSelectionDialog::ProjectSelectionDialog(const std::vector<std::string>& projects, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(ui("Seleziona Configurazione"));
    resize(275, 390);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(ui("Configurazioni disponibili:"), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    for (const std::string& name : projects)
        m_list->addItem(QString::fromLocal8Bit(name.c_str()));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* fresh = buttons->addButton(ui("Nuova"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Clearing both the selection and the current item before accepting makes chosenProject return
    // an empty string, whatever had been clicked before.
    connect(fresh, &QPushButton::clicked, this, [this]() {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
        accept();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A double-click accepts only when it leaves the item selected.
        if (item != nullptr && item->isSelected())
            accept();
    });
}

std::string ProjectSelectionDialog::chosenProject() const {
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return {};
    // Only the first selected item counts; the list's default single-selection mode allows at most
    // one.
    return chosen.front()->text().toLocal8Bit().toStdString();
}

} // namespace kvx::app
