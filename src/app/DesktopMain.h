#pragma once

namespace kvx::app {

// True when a command line that names no headless subcommand starts the
// desktop program: no argument, a first argument that names a file or looks
// like a path (holds "/", "\" or "."), "--screenshot" or "--measure-screen".
// Subcommands are dispatched before this is asked.
bool startsDesktop(int argc, char** argv);

// The desktop program: single-instance check, the printer check, the
// splash, the main window and its message loop. Returns the exit code.
// "--screenshot FOLDER" (first) saves pictures of the windows into FOLDER
// and ends, for the documentation and for checking the look;
// "--measure-screen DOCUMENT" times the screen for the desktop benchmark.
int runDesktop(int argc, char** argv);

} // namespace kvx::app
