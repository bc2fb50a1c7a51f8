/*
 * Converts text between the widgets' QString and the core's encodings, and keeps bound captions in
 * the active language. LanguageNotifier::switchTo sets the language and emits changed. Each
 * TextBinder then runs its stored setters again with newly looked-up texts.
 */
#include "app/UiText.h"

#include "base/TextEncoding.h"
#include "shell/Localisation.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kvx::app {

QString ui(std::string_view italian) {
    const std::string text = shell::localise(italian);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString fromCore(std::string_view text) {
    const std::string utf8 = base::cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toCore(const QString& text) { return base::utf8ToCp1252(text.toStdString()); }

QString fromPath(const std::string& path) { return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())); }

std::string toPath(const QString& path) { return path.toLocal8Bit().toStdString(); }

LanguageNotifier& LanguageNotifier::instance() {
    // A function-local static created on first use, so every binder connects to the same notifier.
    static LanguageNotifier notifier;
    return notifier;
}

void LanguageNotifier::switchTo(int language) {
    // The language is set before the signal, so retranslate already looks texts up in the new
    // language.
    shell::setActiveLanguage(language);
    emit changed();
}

TextBinder::TextBinder(QObject* owner) {
    // The owner is the connection's context, so the connection ends with the owner. The lambda
    // also uses this binder, so the binder has to live as long as its owner, as a member does.
    QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, owner, [this]() { retranslate(); });
}

void TextBinder::bind(std::function<void(const QString&)> setter, std::string_view italian) {
    setter(ui(italian));
    // The Italian key is copied because the view may not outlive the call; the text is applied now
    // and again on every change.
    m_bindings.push_back({std::move(setter), std::string(italian)});
}

void TextBinder::bindAction(QAction* action, std::string_view italian) {
    bind([action](const QString& text) { action->setText(text); }, italian);
}

void TextBinder::bindTitle(QWidget* widget, std::string_view italian) {
    bind([widget](const QString& text) { widget->setWindowTitle(text); }, italian);
}

void TextBinder::bindToolTip(QWidget* widget, std::string_view italian) {
    bind([widget](const QString& text) { widget->setToolTip(text); }, italian);
}

void TextBinder::bindText(QWidget* widget, std::string_view italian) {
    bind(
        [widget](const QString& text) {
            // Checked in this order: label, any button, group box. Any other widget gets the text
            // as its window title.
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(text);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                group->setTitle(text);
            else
                widget->setWindowTitle(text);
        },
        italian);
}

void TextBinder::bindOkCancel(QDialogButtonBox* buttons) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        bindText(ok, "OK");
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        bindText(cancel, "Annulla");
}

void TextBinder::retranslate() {
    for (const Binding& binding : m_bindings)
        binding.setter(ui(binding.italian));
}

} // namespace kvx::app
