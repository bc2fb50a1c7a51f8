#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace kvx::app {

// Message boxes of the program. Tests put a recorder in place, which takes
// the texts and gives a fixed answer instead of waiting for a click.
void showMessage(QWidget* parent, const QString& text);
bool askYesNo(QWidget* parent, const QString& text);

struct MessageRecorder {
    std::vector<QString> shown;
    bool answer = true;
};
// While set, messages go to the recorder; null shows them again.
void setMessageRecorder(MessageRecorder* recorder);

} // namespace kvx::app
