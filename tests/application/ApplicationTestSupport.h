#pragma once

#include "application/Application.h"

#include "../documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kvx::application::testing {

using documents::testing::DocumentTestFolder;
using documents::testing::testFile;

// A folder with an install below it: <folder>/install/bin/kvxreader, its
// "System" folder made by the start-up.
class InstallFolder : public DocumentTestFolder {
protected:
    std::string programPath() const { return pathOf("install/bin/kvxreader"); }
    std::string systemFile(const std::string& name) const { return pathOf("install/System/" + name); }
    void makeInstall() { std::filesystem::create_directories(pathOf("install/bin")); }
};

} // namespace kvx::application::testing
