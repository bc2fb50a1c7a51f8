#pragma once

#include "support/TestFolder.h"

namespace kvx::shell::testing {

using ShellTestFolder = testsupport::TestFolder;

} // namespace kvx::shell::testing
