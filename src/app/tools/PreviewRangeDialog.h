#pragma once

#include "app/UiText.h"

#include <QDialog>

class QLineEdit;

namespace kvx::app {

// "Definisci Anteprima": the first and last preview line as texts; the
// selection dialog's logic decides what they become.
class PreviewRangeDialog : public QDialog {
public:
    PreviewRangeDialog(int first, int last, QWidget* parent = nullptr);
    QString FirstText() const;
    QString LastText() const;

private:
    TextBinder m_texts;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
};

} // namespace kvx::app
