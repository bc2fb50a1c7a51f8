/*
 * Registers the Qt test environment once, before any test runs.
 */
#include "DesktopTestSupport.h"

namespace {
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new kvx::app::testing::QtEnvironment);
}
