#pragma once

#include "base/Progress.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TdataProva.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx::testdata {

// The two settings that choose the line of the channel names: LoadingType 1
// (automatic) reads it from the first field of line 1, LoadingType 0
// (addressed) takes HeaderRow.
struct LoadingSettings {
    std::uint8_t LoadingType = 1;
    std::int32_t HeaderRow = 0;
};

// Where a row lies in a test file: X is the 1-based column of channel 0 (0 and
// 1 both mean the first field), Y the 1-based line number.
struct FilePosition {
    int X = 0;
    int Y = 0;
};

// The loaders below report the data step of a file they opened on a
// base::Progress (which may be null): "Prova: " and the path with a bar of
// 100, stepped to the percentage of the file's bytes of line text read (line
// ends are not counted), and to 100 when a new test loaded. The caller hides
// the progress when its work is done.

// A test file that loaded, but probably not as its author meant.
struct LoadWarning {
    enum class Kind {
        NameLinePastEnd,  // the line of the channel names lies past the end of the file
        NoChannels,       // the first data row has no field, or there is none
        ReadStopped,      // reading stopped part-way; the rows before it are kept
    };
    Kind kind = Kind::NoChannels;
    std::string path;
    std::int64_t nameLine = 0;   // the line of the channel names, 1-based
    std::int64_t dataLine = 0;   // the line of the first data row
    std::int64_t lineCount = 0;  // the lines read from the file
    std::string cause;           // ReadStopped: why reading stopped

    // The warning in words, without the path, for example "names line 12 is
    // past the end of the file (8 lines)".
    std::string message() const;
};

// How loading one test file ended.
struct TestFileLoad {
    bool loaded = false;
    // Why no test was added, in words: "no such file", "is a directory",
    // "permission denied", "no channels found", or the system's words for
    // another read error. Empty when the test loaded.
    std::string failure;
    std::vector<LoadWarning> warnings;
};

// The text before the first tab and the text after it; without a tab, the
// whole line and an empty rest.
std::pair<std::string_view, std::string_view> SplitFirstField(std::string_view line);
// The number of tabs, plus 1 when text follows the last tab (or the line has
// no tab and is not empty).
int FieldCount(std::string_view line);

// The line of the channel names: HeaderRow in addressed mode (the file is not
// opened), otherwise the first field of line 1 as an integer, 1 when it is
// not one. False when the file cannot be opened or read.
bool ReadNameLine(const std::string& path, const LoadingSettings& settings, std::int32_t& n);
// The number of vectors a test needs: the field count of line y minus x plus
// 1 (a line past the end of the file reads as empty). False when the file
// cannot be read or the number is not positive or above 65536.
bool CountTestVectors(int x, int y, const std::string& path, int& v);
// Fills test, whose vectors already exist: header items from the lines above
// the name line, names, units, then the data rows from the data position to
// the end of the file, ComputeMinMax, and names and units fitted to the
// channel count. The file is read once. progress may be null.
void LoadTest(base::Progress* progress, FilePosition names, FilePosition units,
              const std::string& path, TdataProva& test, FilePosition data);
// Reads one file with explicit positions in one pass: counts the vectors on
// the data line, adds the test to set, fills it and sets its FileName.
// False (no test added) when the file cannot be read or the count is not
// positive.
bool LoadTestAt(TDatabuffer& set, const std::string& path, FilePosition names,
                FilePosition units, FilePosition data, base::Progress* progress);
// Loads one file in normal mode into set (one test when it loads) and says
// how it went.
//
// Encoding: a UTF-8 byte-order mark at the start of line 1 is skipped (also
// where the name line is read from line 1). A file whose bytes are valid
// UTF-8 with at least one multi-byte sequence is read as UTF-8: names,
// units, header items and value texts are converted to the Windows-1252 the
// system stores (characters it cannot hold become "?"). Any other file is
// Windows-1252 and kept byte for byte.
TestFileLoad LoadTestFile(TDatabuffer& set, const std::string& path, const LoadingSettings& settings,
                          base::Progress* progress = nullptr);
// Loads the files in normal mode, one test per file that loads; files that
// cannot be read are skipped silently. Returns the number of tests added.
int LoadTestFiles(TDatabuffer& set, const std::vector<std::string>& paths,
                  base::Progress* progress, const LoadingSettings& settings);
// Loads one file in normal mode into an empty set (the test becomes test 0).
bool LoadSingleTest(TDatabuffer& set, const std::string& path, const LoadingSettings& settings);

} // namespace kvx::testdata
