/*
 * Decides whether a command line starts the desktop program, and runs it. runDesktop removes the
 * debug switches, builds the command line to hand over, and creates the Qt application while
 * keeping the earlier C locale. It then, in order, checks for another instance, checks the
 * printer, shows the splash, builds the main window, and connects the single-instance signals
 * before delivery starts. Debug runs, which take screenshots or time the screen, skip the instance
 * check and the splash. They record messages instead of waiting for a click, and they return
 * without entering the event loop.
 */
#include "app/DesktopMain.h"

#include "app/DocumentWindow.h"
#include "app/MainWindow.h"
#include "app/ProductPicture.h"
#include "app/Messages.h"
#include "app/Screenshots.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/UiText.h"

#include "pageframework/PrinterProfile.h"
#include "render/PrinterCatalog.h"
#include "shell/CommandLine.h"
#include "shell/InstallLayout.h"
#include "shell/InstanceHandOver.h"
#include "shell/TraceLog.h"

#include <QApplication>
#include <QIcon>

#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx::app {

namespace {

constexpr const char* kScreenshotSwitch = "--screenshot";
constexpr const char* kMeasureSwitch = "--measure-screen";

// The message when not even the built-in printer can be set up.
QString noPrinterMessage() {
    return ui("Attenzione il sistema è sprovvisto di dispositivi di stampa.") + QLatin1Char('\n') +
           ui("Prima di utilizzare il programma è necessario installare almeno un driver!");
}

bool printerAvailable() {
    const std::vector<std::string> names = render::printerNames();
    if (names.empty())
        return false;
    // Only the first listed printer is looked up; the result is false if it is not found or its
    // profile is not valid.
    const base::Result<pageframework::PrinterProfile> printer = render::findPrinter(names.front());
    return printer && printer->valid();
}

} // namespace

bool startsDesktop(int argc, char** argv) {
    if (argc < 2)
        return true;
    const std::string first = argv[1];
    if (first == kScreenshotSwitch || first == kMeasureSwitch)
        return true;
    // An empty first argument, or any other switch starting with '-', is left to the headless
    // side.
    if (first.empty() || first[0] == '-')
        return false;
    std::error_code error;
    // Example: "report.kvx" holds a '.', so it starts the desktop without touching the disk.
    // "report" starts it only if that file exists; a filesystem error counts as absent.
    return first.find_first_of("/\\.") != std::string::npos || std::filesystem::exists(first, error);
}

int runDesktop(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> arguments(argv, argv + argc);
    std::string screenshotFolder;
    std::string measuredDocument;
    // "--screenshot FOLDER" removes only those two entries, so later arguments still reach the
    // command line. "--measure-screen DOCUMENT" keeps only the program name.
    if (arguments.size() >= 3 && arguments[1] == kScreenshotSwitch) {
        screenshotFolder = arguments[2];
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
    } else if (arguments.size() >= 3 && arguments[1] == kMeasureSwitch) {
        measuredDocument = arguments[2];
        arguments.erase(arguments.begin() + 1, arguments.end());
    }
    const bool debugRun = !screenshotFolder.empty() || !measuredDocument.empty();
    const std::string commandLine = shell::BuildCommandLine(arguments);
    std::string programPath = shell::ProgramPath();
    // Falls back to argv[0] when the program's own path cannot be found.
    if (programPath.empty())
        programPath = arguments.front();

    // Qt takes the user's locale into the C library; number texts of the
    // program follow the separators read at start instead.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string savedLocale = current ? current : "C";
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, savedLocale.c_str());
    QApplication::setApplicationName(QStringLiteral("KVX Reader"));
    QApplication::setWindowIcon(QIcon(productIcon()));

    SingleInstance instance(shell::instanceSocketPath());
    // Debug runs neither hand over to another instance nor listen, so they never take command
    // lines from later starts.
    if (!debugRun) {
        if (instance.otherInstanceRuns()) {
            // This instance returns 0 only when multiple instances are not allowed and the
            // hand-over succeeded. Otherwise it goes on as a second instance that does not listen.
            if (!shell::multipleInstancesAllowed() && instance.handOver(commandLine))
                return 0;
        } else {
            instance.listen();
        }
    }

    // Runs that take pictures or times never wait for a click.
    MessageRecorder unattended;
    // The recorder is a local of this function, so it outlives every message shown during the run.
    if (debugRun)
        setMessageRecorder(&unattended);
    if (!printerAvailable()) {
        showMessage(nullptr, noPrinterMessage());
        return 1;
    }
    if (!debugRun) {
        SplashWindow splash;
        splash.showFor(SplashWindow::kShowMs);
    }

    MainWindow window(programPath, debugRun ? std::string() : commandLine);
    QObject::connect(&instance, &SingleInstance::commandLineReceived, &window, &MainWindow::receiveHandOver);
    QObject::connect(&instance, &SingleInstance::handOverRefused, &window, [&window](const std::string& start) {
        window.bringToFront();
        shell::TraceLog(shell::kTraceError, start);
    });
    // Delivery starts only after both connections are made, so every handed-over command line and
    // refusal has a receiver.
    instance.startDelivering();
    if (!screenshotFolder.empty())
        return takeScreenshots(window, screenshotFolder, commandLine);
    if (!measuredDocument.empty())
        return measureScreen(window, measuredDocument,
                             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    window.showMaximized();
    return QApplication::exec();
}

} // namespace kvx::app
