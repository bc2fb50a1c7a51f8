#pragma once

#include "base/Progress.h"
#include "base/Result.h"
#include "testdata/TabFileLoader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

// The files of one converter run: every listed file as it is, then the
// matching files of every listed folder; sources that are neither are
// listed apart.
struct RunFiles {
    std::vector<std::string> files;
    std::vector<std::string> missingSources;
};

// Collects a run's files, source by source. A folder gives the files whose
// names match any mask (letter case ignored), or all files without masks,
// in ascending path order; with includeSubfolders its sub-folders too, but
// never through a symbolic link to a folder.
RunFiles CollectRunFiles(const std::vector<std::string>& sources, bool includeSubfolders,
                         const std::vector<std::string>& masks);

// The document name for a test file name: its first "." removed when the
// old extension is kept (prova.1.txt gives prova1.txt.KVX), else everything
// from the first "." on (prova.KVX).
std::string KvxOutputName(std::string_view fileName, bool keepOldExtension);

// The target of an insertion into a new folder tree: newRoot, then the
// source's absolute path without its leading "/".
std::string InsertionTargetPath(const std::string& source, const std::string& newRoot);

// The insertion of fixed lines into a test file.
struct InsertionOptions {
    // The 1-based line the new lines are put before.
    std::int32_t line = 1;
    std::vector<std::string> lines;
    // Raise the name-line number in line 1's first field by the number of lines.
    bool raiseHeaderCount = true;
};

// Copies source to target with the lines inserted: lines 1 to line - 1 as
// they are (line 1's first field raised when asked and an integer), then
// the new lines, each ended by CR LF, then the rest byte for byte. A file
// with fewer lines gets the new lines at its end, after a CR LF when its
// last line has no line end. The result is written under a temporary name
// beside target and renamed into place, so target may be source itself and
// a failure leaves target as it was.
base::Result<void> InsertLines(const std::string& source, const std::string& target,
                               const InsertionOptions& options);

// One file a run did not do, and why.
struct FileProblem {
    std::string path;
    std::string reason;
};

// What a converter run did: files written, files skipped (the run went on)
// and, when an error ended the run, the file and the reason.
struct RunReport {
    int written = 0;
    // The files written, in order.
    std::vector<std::string> outputs;
    std::vector<FileProblem> skipped;
    bool stopped = false;
    FileProblem stop;
};

// Builds one document per file from the project and writes it beside the
// file under KvxOutputName (through a temporary name). A missing source, a
// test that does not load or an output that cannot take a document (the
// test itself, a folder, a read-only file) is skipped; a project that
// cannot be read or a document that cannot be written ends the run. Progress
// (may be null) shows each file's path as its label before the file, with a
// bar of 100 at the file number times 100 divided by the count, and steps
// to 100 at the end; the caller hides it.
RunReport RunKvxConversion(const RunFiles& files, const std::string& projectPath, bool keepOldExtension,
                           const testdata::LoadingSettings& loading, base::Progress* progress);

// Inserts the lines into every file: over the file itself, or below newRoot
// when it is not empty (missing folders created). A file that fails is
// skipped and the run goes on; progress is shown as for RunKvxConversion.
RunReport RunInsertion(const RunFiles& files, const InsertionOptions& options, const std::string& newRoot,
                       base::Progress* progress);

} // namespace kvx::tools
