/*
 * Routes the program's message boxes either to Qt dialogs or, while a test has set a
 * MessageRecorder, into its text list, answering yes/no questions with the recorder's fixed
 * answer.
 */
#include "app/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace kvx::app {

namespace {
// Not owned here; the caller keeps the recorder alive until it sets null again.
MessageRecorder* activeRecorder = nullptr;
}

void setMessageRecorder(MessageRecorder* recorder) { activeRecorder = recorder; }

void showMessage(QWidget* parent, const QString& text) {
    if (activeRecorder) {
        activeRecorder->shown.push_back(text);
        return;
    }
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

bool askYesNo(QWidget* parent, const QString& text) {
    if (activeRecorder) {
        activeRecorder->shown.push_back(text);
        return activeRecorder->answer;
    }
    return QMessageBox::question(parent, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

} // namespace kvx::app
