#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

class QAction;
class QDialogButtonBox;
class QWidget;

namespace kvx::app {

// The text in the active language, looked up by its Italian form.
QString ui(std::string_view italian);
// Core strings (Windows-1252) shown in and taken from widgets.
QString fromCore(std::string_view text);
std::string toCore(const QString& text);
// Paths the user sees keep the file system's bytes.
QString fromPath(const std::string& path);
std::string toPath(const QString& path);

// Tells every window that the language changed, so that each sets its
// texts again.
class LanguageNotifier : public QObject {
    Q_OBJECT
public:
    static LanguageNotifier& instance();
    // Sets the language of the tables (1 to 3) and tells every window.
    void switchTo(int language);
signals:
    void changed();
};

// The texts of one window: each bound widget or action gets its text now
// and again whenever the language changes.
class TextBinder {
public:
    explicit TextBinder(QObject* owner);
    void bind(std::function<void(const QString&)> setter, std::string_view italian);
    void bindAction(QAction* action, std::string_view italian);
    void bindTitle(QWidget* widget, std::string_view italian);
    void bindToolTip(QWidget* widget, std::string_view italian);
    void bindText(QWidget* widget, std::string_view italian);  // labels, buttons, group boxes
    // The box's OK and Cancel buttons ("OK", "Annulla").
    void bindOkCancel(QDialogButtonBox* buttons);
    // The label, button or group box, bound as bindText does.
    template <class Widget>
    Widget* withText(Widget* widget, std::string_view italian) {
        bindText(widget, italian);
        return widget;
    }
    void retranslate();

private:
    struct Binding {
        std::function<void(const QString&)> setter;
        std::string italian;
    };
    std::vector<Binding> m_bindings;
};

} // namespace kvx::app
