#include "app/DesktopMain.h"
#include "base/Separators.h"
#include "cli/Commands.h"
#include "render/QtSheetOutput.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "KVX Reader 1.5.705\n"
    "\n"
    "Usage:\n"
    "  kvxreader info TESTFILE... [--header-row N] [--settings FILE] [--decimal-separator C]\n"
    "      Load test files and print their channels, units, extremes and header items.\n"
    "  kvxreader eval EXPRESSION [--test FILE]... [--test-index T] [--row R]\n"
    "                 [--decimal-separator C]\n"
    "      Compile an expression with the channel functions CHN and SCHN over the\n"
    "      loaded tests and print its value type and value.\n"
    "  kvxreader build TESTFILE... [--project FILE.CPF] -o OUT.KVX [--header-row N]\n"
    "                  [--settings FILE] [--decimal-separator C]\n"
    "      Build a document from test files and a project (or the install's\n"
    "      System/defcfg.set, or a first look at the data) and write it as OUT.KVX.\n"
    "  kvxreader dump FILE\n"
    "      Print a document, project, graph, report, cell or loading-model file as\n"
    "      text: every field and every property of the element records, each line\n"
    "      led by its byte offset.\n"
    "  kvxreader render INPUT... -o OUT [--format pdf|png|svg|emf] [--dpi N]\n"
    "                   [--printer NAME] [--pages A-B] [--project FILE.CPF]\n"
    "                   [--header-row N] [--settings FILE] [--decimal-separator C]\n"
    "      Render a .KVX document, or test files laid out by a project (as build\n"
    "      does), into printed sheets: a graph page gives one sheet, a report page\n"
    "      one per report page. PDF gives one file with a page per sheet; PNG, SVG\n"
    "      and EMF one file per sheet (OUT-1.png, OUT-2.png, ... when several).\n"
    "      The format comes from --format or OUT's extension; --dpi is the PNG\n"
    "      resolution (default 150). Pages are laid out for --printer NAME, a CUPS\n"
    "      queue, or the built-in \"PDF\" printer (A4, 600 dpi, all printable),\n"
    "      the default. --pages picks document pages, counted from 1.\n"
    "  kvxreader serve [--port N] [--settings FILE] [--install-root DIR] [--loopback-only]\n"
    "                  [--max-connections N]\n"
    "      Run the remote command server (CFG, KVX, PDF, OPN, PRN over TCP) without a\n"
    "      display until stopped; see kvxreader serve --help.\n"
    "  kvxreader convert SOURCE... [--recursive] [--mask M]... --project FILE.CPF\n"
    "                    [--keep-extension]\n"
    "  kvxreader convert SOURCE... [--recursive] [--mask M]... --insert-at A --line TEXT...\n"
    "                    [--no-raise-header-count] [--new-root DIR]\n"
    "      Convert test files and folders: one .KVX document per test through a\n"
    "      project, or fixed lines inserted before line A of every test (over the\n"
    "      test, or below DIR). Skipped files are listed after the run.\n"
    "  kvxreader normalize TESTFILE --channel C... [--degree D] [--points N] -o OUT\n"
    "      Fit the chosen channels over the first one (X) with a polynomial of\n"
    "      degree D (2 to 7, default 2) and write N points (default 200) as OUT.NRM.\n"
    "  kvxreader load --model FILE.WHF TESTFILE... [-o OUT.KVX [--project FILE.CPF]]\n"
    "      Load test files through a loading model and print them as info does, or\n"
    "      build a document from them.\n"
    "  kvxreader [DOCUMENT.KVX [\\P] [\\C]]\n"
    "      Start the desktop program (one instance per user: a later start hands\n"
    "      its document to the running one).\n"
    "  kvxreader --help | --version\n"
    "\n"
    "Test files load as the settings record says (the install's System/impostazioni.set,\n"
    "or --settings FILE); without one in automatic mode (line 1 gives the line of the\n"
    "channel names). --header-row N names that line. --decimal-separator (\".\" or \",\")\n"
    "overrides the decimal separator of the user's locale. Every command takes --help.\n";

} // namespace

int main(int argc, char** argv) {
    kvx::base::initSeparatorsFromLocale();
    if (argc < 2)
        return kvx::app::runDesktop(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        std::cout << kUsage;
        return argc < 2 ? 1 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "KVX Reader 1.5.705\n";
        return 0;
    }
    const std::string command = argv[1];
    kvx::cli::Arguments args(argv + 2, argv + argc);
    if (command == "info")
        return kvx::cli::runInfo(args, std::cout, std::cerr);
    if (command == "eval")
        return kvx::cli::runEval(args, std::cout, std::cerr);
    if (command == "build")
        return kvx::cli::runBuild(args, std::cout, std::cerr);
    if (command == "dump")
        return kvx::cli::runDump(args, std::cout, std::cerr);
    if (command == "render")
        return kvx::cli::runRender(args, std::cout, std::cerr, kvx::render::sharedSheetOutput());
    if (command == "serve")
        return kvx::cli::runServe(args, std::cout, std::cerr, kvx::render::sharedSheetOutput());
    if (command == "convert")
        return kvx::cli::runConvert(args, std::cout, std::cerr);
    if (command == "normalize")
        return kvx::cli::runNormalize(args, std::cout, std::cerr);
    if (command == "load")
        return kvx::cli::runLoad(args, std::cout, std::cerr);
    if (command == "make-examples")
        return kvx::cli::runMakeExamples(args, std::cout, std::cerr);
    if (kvx::app::startsDesktop(argc, argv))
        return kvx::app::runDesktop(argc, argv);
    std::cerr << "kvxreader: unknown command \"" << command << "\" (see kvxreader --help)\n";
    return 2;
}
