#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace kvx::app {

// "Seleziona Configurazione" (275 x 390): the projects of the install by
// name, OK, Cancel and "Nuova". Double-clicking an entry confirms it;
// "Nuova" confirms with no entry chosen (the document gets no project).
class ProjectSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectSelectionDialog(const std::vector<std::string>& projects, QWidget* parent = nullptr);
    // The chosen project's name; empty when none is chosen.
    std::string chosenProject() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

} // namespace kvx::app
