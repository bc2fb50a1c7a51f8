#include "render/RenderSetup.h"

#include "render/QtTextMetrics.h"

#include <QGuiApplication>

#include <clocale>
#include <string>

namespace kvx::render {

namespace {

QtMessageHandler previousHandler = nullptr;

// Keeps Qt's remark about a missing per-user runtime folder, which headless
// commands meet on every run, out of their error output.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool ensureGuiApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(existing) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the user's locale into the C library; number texts of the
    // program must not change with it.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string savedLocale = current ? current : "C";
    previousHandler = qInstallMessageHandler(quietHandler);
    static int argc = 1;
    static char name[] = "kvxreader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    std::setlocale(LC_ALL, savedLocale.c_str());
    return application != nullptr;
}

const pageframework::TextMetrics& sharedTextMetrics() {
    ensureGuiApplication();
    static const QtTextMetrics metrics;
    return metrics;
}

} // namespace kvx::render
