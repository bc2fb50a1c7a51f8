#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kvx::cli {

// The headless subcommands of kvxreader. Each takes the arguments after its
// own name, prints plain text and returns the process exit code.
using Arguments = std::vector<std::string>;

int runInfo(const Arguments& args, std::ostream& out, std::ostream& err);
int runEval(const Arguments& args, std::ostream& out, std::ostream& err);
// Builds a document from test files and a project and writes it.
int runBuild(const Arguments& args, std::ostream& out, std::ostream& err);
// Prints any of the system's files as offset-led text lines.
int runDump(const Arguments& args, std::ostream& out, std::ostream& err);
// Renders a document, or test files through a project, to PDF, PNG, SVG or
// EMF sheets as document printing lays them out.
int runRender(const Arguments& args, std::ostream& out, std::ostream& err);
// Runs the remote command server without a display until stopped.
int runServe(const Arguments& args, std::ostream& out, std::ostream& err);
// Writes the example projects of the repository into a folder (not listed
// in the help).
int runMakeExamples(const Arguments& args, std::ostream& out, std::ostream& err);


} // namespace kvx::cli
