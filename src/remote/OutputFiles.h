#pragma once

#include "base/Result.h"

#include <string>

namespace kvx::remote {

// The output file of a print queue is usable once the driver has finished
// it: a regular, readable, non-empty file whose last kilobyte holds the PDF
// end mark "%%EOF". (A driver writing the file holds no lock that another
// program could test, so the finished content is what is checked.)
bool isOutputFileComplete(const std::string& path);

// Moves a finished file from a temporary path to its final path without
// replacing a file that exists there: the final path appears at once,
// complete, or not at all. The temporary file is removed in every case. An
// error says why (the final path exists, or the file system refused).
base::Result<void> publishWithoutReplacing(const std::string& temporaryPath, const std::string& finalPath);

// Copies source to target without replacing an existing target, through a
// temporary file beside the target published as above.
base::Result<void> copyWithoutReplacing(const std::string& source, const std::string& target);

// A name for a temporary file in the folder of path, not yet used.
std::string temporaryPathBeside(const std::string& path);

// Removes the file when it exists; an error when it stays.
base::Result<void> removeIfPresent(const std::string& path);

} // namespace kvx::remote
