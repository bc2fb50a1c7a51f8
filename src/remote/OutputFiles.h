#pragma once

#include "base/Result.h"

#include <string>

namespace kvx::remote {

// The output file of a print queue is usable once the driver has finished
// it: a regular, readable, non-empty file whose last kilobyte holds the PDF
// end mark "%%EOF". (A driver writing the file holds no lock that another
// program could test, so the finished content is what is checked.)
bool isOutputFileComplete(const std::string& path);

// Copies source to target without replacing an existing target, through a
// base::OutputFile that keeps an existing file: the target appears at once,
// complete, or not at all.
base::Result<void> copyWithoutReplacing(const std::string& source, const std::string& target);

// Removes the file when it exists; an error when it stays.
base::Result<void> removeIfPresent(const std::string& path);

} // namespace kvx::remote
