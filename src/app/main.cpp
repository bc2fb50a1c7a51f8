/*
 * Dispatches the command line. With no argument it starts the desktop. Help and version print and
 * exit, and a known subcommand runs with the remaining arguments. Anything else starts the desktop
 * only if startsDesktop accepts it; otherwise the program exits with 2.
 */
#include "app/DesktopMain.h"
#include "base/Separators.h"
#include "base/Version.h"
#include "cli/Subcommands.h"
#include "render/QtSheetOutput.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // Done first, so every branch below runs with the locale's separators set.
    kvx::base::initSeparatorsFromLocale();
    if (argc < 2)
        return kvx::app::runDesktop(argc, argv);
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kvx::cli::programUsage();
        return 0;
    }
    if (command == "--version") {
        std::cout << kvx::base::kProductName << " " << kvx::base::kProductVersion << "\n";
        return 0;
    }
    if (const kvx::cli::Subcommand* subcommand = kvx::cli::findSubcommand(command))
        return kvx::cli::runSubcommand(*subcommand, kvx::cli::Arguments(argv + 2, argv + argc), std::cout, std::cerr,
                                       kvx::render::sharedSheetOutput());
    if (kvx::app::startsDesktop(argc, argv))
        return kvx::app::runDesktop(argc, argv);
    std::cerr << "kvxreader: unknown command \"" << command << "\" (see kvxreader --help)\nusage:\n"
              << kvx::cli::subcommandSynopses();
    return 2;
}
