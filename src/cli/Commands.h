#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kvx::application {
class SheetOutput;
}

namespace kvx::cli {

// The headless subcommands of kvxreader. Each takes the arguments after its
// own name, prints plain text and returns the process exit code.
using Arguments = std::vector<std::string>;

// The option table of each subcommand, in its own file; "kvxreader --help"
// and each command's help and usage are printed from them.
struct CommandSpec;
extern const CommandSpec kInfoCommand;
extern const CommandSpec kEvalCommand;
extern const CommandSpec kBuildCommand;
extern const CommandSpec kDumpCommand;
extern const CommandSpec kRenderCommand;
extern const CommandSpec kServeCommand;
extern const CommandSpec kConvertCommand;
extern const CommandSpec kNormalizeCommand;
extern const CommandSpec kLoadCommand;
extern const CommandSpec kMakeExamplesCommand;

int runInfo(const Arguments& args, std::ostream& out, std::ostream& err);
int runEval(const Arguments& args, std::ostream& out, std::ostream& err);
// Builds a document from test files and a project and writes it.
int runBuild(const Arguments& args, std::ostream& out, std::ostream& err);
// Prints any of the system's files as offset-led text lines.
int runDump(const Arguments& args, std::ostream& out, std::ostream& err);
// Renders a document, or test files through a project, to PDF, PNG, SVG or
// EMF sheets as document printing lays them out, through the output.
int runRender(const Arguments& args, std::ostream& out, std::ostream& err, application::SheetOutput& output);
// Runs the remote command server without a display until stopped; its jobs
// lay sheets out and write them through the output.
int runServe(const Arguments& args, std::ostream& out, std::ostream& err, application::SheetOutput& output);
// Converts test files into documents through a project, or inserts fixed
// lines into them.
int runConvert(const Arguments& args, std::ostream& out, std::ostream& err);
// Writes a normalized test (".NRM") of chosen channels fitted over an X channel.
int runNormalize(const Arguments& args, std::ostream& out, std::ostream& err);
// Loads test files through a loading model and prints them, or builds a document.
int runLoad(const Arguments& args, std::ostream& out, std::ostream& err);
// Writes the example projects of the repository into a folder (not listed
// in the help).
int runMakeExamples(const Arguments& args, std::ostream& out, std::ostream& err);


} // namespace kvx::cli
