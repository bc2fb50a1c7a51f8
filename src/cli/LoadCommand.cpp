#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"
#include "cli/TestPrinting.h"

#include "tools/ConverterState.h"
#include "tools/ModelGrid.h"
#include "tools/ModelLoading.h"

#include "documents/TDocmaster.h"
#include "pageframework/ObjectRecordDump.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kLoadUsage =
    "usage: kvxreader load --model FILE.WHF TESTFILE... [-o OUT.KVX [--project FILE.CPF]]\n"
    "                      [--settings FILE] [--decimal-separator C]\n";

constexpr const char* kLoadHelp =
    "Loads test files through a loading model (the positions of the name row, the unit row\n"
    "and the first value row) and prints them as kvxreader info does, or, with -o, builds a\n"
    "document from them through the project (or the install's System/defcfg.set, or one\n"
    "empty graph page) and writes it as OUT.KVX. A test the model does not fit is named with\n"
    "the reason; the others are still loaded, and no document is written.\n"
    "\n";

} // namespace

int runLoad(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kLoadUsage << "\n" << kLoadHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kLoadUsage;
        return 2;
    }
    std::string modelPath;
    std::string output;
    std::string project;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (takeValue(args, i, "--model", value, missing)) {
            modelPath = value;
        } else if (takeValue(args, i, "-o", value, missing) || takeValue(args, i, "--output", value, missing)) {
            output = value;
        } else if (takeValue(args, i, "--project", value, missing)) {
            project = value;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "load: unknown option \"" << args[i] << "\"\n" << kLoadUsage;
            return 2;
        } else {
            paths.push_back(args[i]);
        }
        if (missing) {
            err << "load: " << args[i] << " needs a value\n" << kLoadUsage;
            return 2;
        }
    }
    if (modelPath.empty()) {
        err << "load: no loading model given (--model FILE.WHF)\n" << kLoadUsage;
        return 2;
    }
    if (paths.empty()) {
        err << "load: no test file given\n" << kLoadUsage;
        return 2;
    }
    if (!project.empty() && output.empty()) {
        err << "load: --project needs -o OUT.KVX\n" << kLoadUsage;
        return 2;
    }
    tools::TModellocaricamento model;
    if (!model.ReadModel(modelPath)) {
        err << "load: " << modelPath << ": " << tools::kIncompatibleModelMessage << "\n";
        return 1;
    }
    std::error_code error;
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "load: project file " << project << " not found\n";
        return 1;
    }

    if (!output.empty())
        if (const base::Result<void> usable = base::checkOutputFile(output, paths); !usable) {
            err << "load: " << usable.error().message << "\n";
            return 1;
        }
    const std::unique_ptr<application::Application> app = startApplication(common, err);

    int failures = 0;
    std::size_t done = 0;
    // Loads one test, with its progress line; a failure is named and counted.
    auto load = [&](testdata::TDatabuffer& set, const std::string& path) {
        err << tools::kProgressPrefix << path << " " << done * 100 / paths.size() << "%\n";
        ++done;
        const auto loaded = tools::LoadTestThroughModel(set, path, model);
        if (!loaded.ok()) {
            err << "load: " << loaded.error().message << "\n";
            ++failures;
        }
        return loaded.ok();
    };

    if (output.empty()) {
        testdata::TDatabuffer set;
        for (const std::string& path : paths) {
            if (!load(set, path))
                continue;
            if (set.TestCount() > 1)
                out << "\n";
            printTestSummary(set.Test(set.TestCount() - 1), set.TestCount() - 1, out);
        }
        err << "100%\n";
        return failures == 0 ? 0 : 1;
    }

    if (project.empty())
        project = app->defaultProjectPath();
    documents::TDocmaster holder;
    const base::Result<void> projectRead =
        holder.Fill(project, paths, [&](testdata::TDatabuffer& set, const std::string& path) { load(set, path); });
    err << "100%\n";
    // A document without a test it was asked for is not written.
    if (failures > 0) {
        err << "load: not every test loaded; nothing written\n";
        return 1;
    }
    if (!projectRead.ok()) {
        err << "load: warning: reading " << project << " stopped at "
            << pageframework::ObjectRecordDump::formatOffset(projectRead.error().offset) << ": "
            << projectRead.error().message << "; the document keeps the pages read before it\n";
    }
    if (const base::Result<void> written = holder.Write(output); !written) {
        err << "load: " << written.error().message << "\n";
        return 1;
    }
    const int pages = holder.HolderPages() ? holder.HolderPages()->PageCount() : 0;
    out << "wrote " << output << ": " << holder.HolderTestSet().TestCount()
        << (holder.HolderTestSet().TestCount() == 1 ? " test, " : " tests, ") << pages
        << (pages == 1 ? " page\n" : " pages\n");
    return 0;
}

} // namespace kvx::cli
