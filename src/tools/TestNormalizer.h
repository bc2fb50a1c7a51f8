#pragma once

#include "base/FileNames.h"
#include "base/Result.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"
#include "testdata/TdataProva.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

inline constexpr int kDefaultNormalizedPoints = 200;
inline constexpr int kMinNormalizedPoints = 1;
inline constexpr int kMaxNormalizedPoints = 10'000'000;
inline constexpr int kMinNormalizeDegree = 2;
inline constexpr int kMaxNormalizeDegree = 7;
// The extension of normalized tests.
inline constexpr std::string_view kNormalizedExtension = ".NRM";

// A normalized test: the chosen channels, X first, with the loaded test's
// names and units, each holding the values at evenly spaced X positions.
struct NormalizedTest {
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<std::vector<double>> channels;
};

// Replaces each chosen channel by a least-squares polynomial of the X
// channel (channels[0]) of the given degree, evaluated at points evenly
// spaced X values from the X minimum to its maximum; points is raised to
// the number of data rows when it is below it. Texts written with either
// decimal separator are read. Refused, with a message naming the channel
// (and the file line: with firstDataLine 1 or more, counted from it, or
// found in sourcePath when rows lack fields or lines are empty; else the
// data row): fewer than two channels, a channel index that is not one
// of the test's, chosen channels of unequal length, a text that is not a
// number, an X channel without two distinct values, a point count or
// degree out of range, and a fit that overflows.
base::Result<NormalizedTest> NormalizeTest(const testdata::TdataProva& test, const std::vector<int>& channels,
                                           int points, int degree, std::int64_t firstDataLine = 0,
                                           const std::string& sourcePath = {});

// The line of a test file that gave value valueIndex (from 0) of channel
// (from 0), data rows starting at firstDataLine: the loader gives a channel
// a value from every line with more fields than the channel's index. 0 when
// the file cannot be read or has no such line.
std::int64_t FindValueLine(const std::string& path, std::int64_t firstDataLine, int channel, int valueIndex);

// Writes the ".NRM" file: "3", an empty line, the names and the units each
// followed by a tab, an empty line, then one row per point with every value
// in the general number format (system decimal separator) followed by a
// tab; every line ends with CR LF. Written through a temporary name.
base::Result<void> WriteNormalizedFile(const std::string& path, const NormalizedTest& result);

// Gives an empty preview test exact copies of the normalized channels, plus
// the spare vector.
void FillPreviewTest(const NormalizedTest& result, testdata::TdataProva& preview);

// The output name of a normalized test (risultato.txt gives risultato.NRM).
inline std::string NormalizedFileName(std::string_view path) { return base::withExtension(path, kNormalizedExtension); }

// A test file loaded for normalizing: its one test, and the file line its
// data rows start on (three lines after the line of the channel names), so
// a refusal can name the line of the value it met.
struct TestToNormalize {
    std::string path;
    std::unique_ptr<testdata::TDatabuffer> set;
    std::int64_t firstDataLine = 0;
    const testdata::TdataProva& test() const { return set->Test(0); }
};

// Loads the test file as the loading settings say; nothing when the file
// cannot be read or holds no test.
std::optional<TestToNormalize> LoadTestToNormalize(const std::string& path, const testdata::LoadingSettings& settings);

// What normalizing a loaded test into a ".NRM" file did: the normalized test
// written, or the step that refused (the fit, or writing the file) and why.
struct NormalizedFile {
    enum class Failure { None, Fit, Write };
    Failure failure = Failure::None;
    base::Error error;
    NormalizedTest result;  // the test written, when nothing failed
};

// Normalizes the chosen channels of the loaded test (NormalizeTest, naming
// the file's lines) and writes the result to outputPath (WriteNormalizedFile).
// The command line's "normalize" and the normalizer window both go through it.
NormalizedFile NormalizeTestToFile(const TestToNormalize& source, const std::vector<int>& channels, int points,
                                   int degree, const std::string& outputPath);

} // namespace kvx::tools
