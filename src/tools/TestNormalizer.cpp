/*
 * Fits polynomials to the chosen channels of a loaded test, writes the result as a tab-separated
 * file and can turn it back into a preview test. LoadTestToNormalize reads the name line and the
 * test, and NormalizeTestToFile runs NormalizeTest and then WriteNormalizedFile. NormalizeTest
 * checks its inputs, reads the channel texts as numbers and fits every Y channel in one
 * FitPolynomials call over a shared grid of X positions. When a text is not a number, whereText
 * and FindValueLine turn its value index into a line of the source file.
 */
#include "tools/TestNormalizer.h"

#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/Separators.h"
#include "base/TextEncoding.h"
#include "testdata/PolynomialFit.h"
#include "testdata/TabFileLoader.h"
#include "testdata/TextLineReader.h"

#include <algorithm>
#include <cmath>

namespace kvx::tools {

namespace {

// A fitted value this many Y spans away from the data is no fit but an
// overflow that the back-mapping scaled.
constexpr double kFailedFitSpans = 1e20;
// The rows of a normalized file go to the writer in pieces of about this size.
constexpr std::size_t kWriteBlockBytes = std::size_t{1} << 16;

// Converts the caption from CP1252 to UTF-8 and wraps it in double quotes for messages.
std::string captionOf(const testdata::TdataProva& test, int channel) {
    return "\"" + base::cp1252ToUtf8(test.ChannelCaption(channel)) + "\"";
}

std::string whereText(const testdata::TdataProva& test, int count, int channel, int row, std::int64_t firstDataLine,
                      const std::string& sourcePath) {
    // Line numbers follow from the row only when no data line was empty.
    if (firstDataLine >= 1 && test.RowIndex.Count() == count)
        return "line " + std::to_string(firstDataLine + row);
    if (firstDataLine >= 1 && !sourcePath.empty())
        if (const std::int64_t line = FindValueLine(sourcePath, firstDataLine, channel, row); line > 0)
            return "line " + std::to_string(line);
    // Neither way gave a line, so the message falls back to the 1-based row: row 2 gives "data row
    // 3".
    return "data row " + std::to_string(row + 1);
}

} // namespace

base::Result<NormalizedTest> NormalizeTest(const testdata::TdataProva& test, const std::vector<int>& channels,
                                           int points, int degree, std::int64_t firstDataLine,
                                           const std::string& sourcePath) {
    // The checks run in this order, so the first one that fails decides the message.
    if (channels.size() < 2)
        return base::Error{"at least two channels are needed: X first, then the channels to normalize", 0};
    for (int channel : channels)
        if (channel < 0 || channel >= test.ChannelCount())
            return base::Error{"channel " + std::to_string(channel) + " is not a channel of the test (0 to " +
                                   std::to_string(test.ChannelCount() - 1) + ")",
                               0};
    if (points < kMinNormalizedPoints || points > kMaxNormalizedPoints)
        return base::Error{"the number of points must lie between " + std::to_string(kMinNormalizedPoints) +
                               " and " + std::to_string(kMaxNormalizedPoints) + ", not " + std::to_string(points),
                           0};
    if (degree < kMinNormalizeDegree || degree > kMaxNormalizeDegree)
        return base::Error{"the degree must lie between " + std::to_string(kMinNormalizeDegree) + " and " +
                               std::to_string(kMaxNormalizeDegree) + ", not " + std::to_string(degree),
                           0};

    const int x = channels.front();
    // All chosen channels must hold as many values as X, because each row pairs one X value with
    // one value of every other channel.
    const int count = test.Channel(x).Count();
    for (int channel : channels)
        if (test.Channel(channel).Count() != count)
            return base::Error{"channel " + captionOf(test, channel) + " holds " +
                                   std::to_string(test.Channel(channel).Count()) + " values and the X channel " +
                                   captionOf(test, x) + " " + std::to_string(count) +
                                   ": a data row lacks a field",
                               0};
    if (count == 0)
        return base::Error{"the test holds no data rows", 0};

    // The values of every chosen channel as numbers, texts written with the
    // system's decimal separator or with the other one.
    std::vector<std::vector<double>> data(channels.size(), std::vector<double>(static_cast<std::size_t>(count)));
    // When ReadNumbers fails, it leaves in i the index of the value that failed, and the message
    // uses that index to name the line.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const testdata::Tdatavector& vector = test.Channel(channels[k]);
        int i = 0;
        if (!vector.ReadNumbers(data[k], i))
            return base::Error{"channel " + captionOf(test, channels[k]) + ", " +
                                   whereText(test, count, channels[k], i, firstDataLine, sourcePath) + ": \"" +
                                   base::cp1252ToUtf8(vector.ValueTextView(i)) + "\" is not a number",
                               0};
    }
    const auto [xMinIt, xMaxIt] = std::minmax_element(data[0].begin(), data[0].end());
    const double xMin = *xMinIt;
    const double xMax = *xMaxIt;
    // Written as a negation so that a comparison that cannot hold, such as one involving NaN, is
    // also refused.
    if (!(xMax > xMin))
        return base::Error{"the X channel " + captionOf(test, x) + " holds one value only (" +
                               base::formatGeneral(xMin) + "): there is nothing to spread the points over",
                           0};

    // The grid never has fewer points than the data has rows: 200 points asked over 350 rows gives
    // 350.
    const int n = std::max(points, count);
    NormalizedTest result;
    for (int channel : channels) {
        result.names.push_back(test.ChannelNames.at(static_cast<std::size_t>(channel)));
        result.units.push_back(test.ChannelUnits.at(static_cast<std::size_t>(channel)));
    }
    result.channels.resize(channels.size());
    // The grid is result.channels[0] itself, so the X column of the result is the grid that the
    // fit used.
    std::vector<double>& grid = result.channels[0];
    grid.assign(static_cast<std::size_t>(n), 0.0);
    // The fit reads grid and xData in the form FillUnitGrid and NormalizeRange leave them. The
    // grid goes through DenormalizeRange with the same xMin and xMax only after the fit.
    testdata::FillUnitGrid(grid, n);

    // From here on data[0] is empty, and only xData holds the X values.
    std::vector<double> xData = std::move(data[0]);
    testdata::NormalizeRange(count, xData, xMin, xMax);
    // Every channel over the same X values: one fit call shares their work.
    std::vector<testdata::FitSeries> series;
    for (std::size_t k = 1; k < channels.size(); ++k) {
        std::vector<double>& y = data[k];
        // The extremes come from the count read values, before the vector is widened.
        const auto [yMinIt, yMaxIt] = std::minmax_element(y.begin(), y.end());
        const double yMin = *yMinIt;
        const double yMax = *yMaxIt;
        // The vector is widened to n entries, with zeros past the read values, so it has one slot
        // per grid point.
        y.resize(static_cast<std::size_t>(n), 0.0);
        series.push_back({y, yMin, yMax});
    }
    testdata::FitPolynomials(n, degree, count, grid, series, xData);
    for (std::size_t k = 1; k < channels.size(); ++k) {
        const testdata::FitSeries& fit = series[k - 1];
        // Clamped at zero. With yMin 0 and yMax 10 the span is 10, so a fitted value further than
        // 1e21 from 0 is refused.
        const double span = std::max(fit.yMax - fit.yMin, 0.0);
        for (double value : fit.y)
            if (!std::isfinite(value) || std::fabs(value - fit.yMin) > kFailedFitSpans * span) {
                return base::Error{"the fit of channel " + captionOf(test, channels[k]) + " over " +
                                       captionOf(test, x) + " with degree " + std::to_string(degree) +
                                       " failed: its values overflow",
                                   0};
            }
        result.channels[k] = std::move(data[k]);
    }
    // The grid is mapped back only after the checks, so a refused fit returns before this step.
    testdata::DenormalizeRange(n, grid, xMin, xMax);
    return result;
}

// Works like the loader: every line from firstDataLine on that has more fields than the channel's
// index counts as one value.
std::int64_t FindValueLine(const std::string& path, std::int64_t firstDataLine, int channel, int valueIndex) {
    testdata::TextLineReader reader;
    if (!reader.open(path))
        return 0;
    std::string_view line;
    std::int64_t number = 0;
    int values = 0;
    // Stops at the end of the file or at a read error, and in both cases returns 0.
    while (reader.next(line) == testdata::TextLineReader::Status::Line) {
        ++number;
        if (number < firstDataLine || testdata::FieldCount(line) <= channel)
            continue;
        if (values == valueIndex)
            return number;
        ++values;
    }
    return 0;
}

base::Result<void> WriteNormalizedFile(const std::string& path, const NormalizedTest& result) {
    base::OutputFile out(path);
    // An output that cannot be opened returns the open error unchanged, and nothing is written.
    if (base::Result<void> opened = out.open(); !opened)
        return opened;
    out.write("3\r\n\r\n");
    for (const std::string& name : result.names) {
        out.write(name);
        out.write("\t");
    }
    out.write("\r\n");
    for (const std::string& unit : result.units) {
        out.write(unit);
        out.write("\t");
    }
    out.write("\r\n\r\n");
    const char separator = base::systemDecimalSeparator();
    // The row count comes from the X grid, and any shorter channel is written as 0 in the rows it
    // lacks.
    const std::size_t rows = result.channels.empty() ? 0 : result.channels[0].size();
    // Rows are gathered into blocks of text, each value formatted in place.
    std::string block;
    std::size_t used = 0;
    // This is the most one row can take: every value at its longest text plus a tab, then CR LF.
    // With 3 channels that is 3 × (kMaxGeneralTextBytes + 1) + 2.
    const std::size_t rowBytes = result.channels.size() * (base::kMaxGeneralTextBytes + 1) + 2;
    for (std::size_t r = 0; r < rows; ++r) {
        // The block starts empty, so the first row flushes nothing and sizes the block. After that
        // the block is flushed whenever less than one full row fits, so formatGeneralTo never
        // writes past its end.
        if (block.size() - used < rowBytes) {
            out.write(std::string_view(block.data(), used));
            used = 0;
            block.resize(std::max(kWriteBlockBytes, rowBytes));
        }
        for (const std::vector<double>& channel : result.channels) {
            used += base::formatGeneralTo(block.data() + used, r < channel.size() ? channel[r] : 0.0, separator);
            block[used++] = '\t';
        }
        block[used++] = '\r';
        block[used++] = '\n';
    }
    // Writes the last, partly filled block, and commit's result becomes the function's result.
    out.write(std::string_view(block.data(), used));
    return out.commit();
}

void FillPreviewTest(const NormalizedTest& result, testdata::TdataProva& preview) {
    preview.ClearChannels();
    // Adds one vector more than there are result channels, and that last vector is left without
    // values.
    preview.AddChannels(static_cast<int>(result.channels.size()) + 1);
    for (std::size_t k = 0; k < result.channels.size(); ++k) {
        testdata::Tdatavector& vector = preview.Channel(static_cast<int>(k));
        for (double value : result.channels[k])
            vector.Append(base::formatGeneral(value));
        // Computed once per channel, after all its values are appended.
        vector.ComputeMinMax();
    }
    // The names and units cover only the result channels, so there is one fewer than the vectors
    // added.
    preview.ChannelNames = result.names;
    preview.ChannelUnits = result.units;
}

std::optional<TestToNormalize> LoadTestToNormalize(const std::string& path, const testdata::LoadingSettings& settings) {
    TestToNormalize source;
    source.path = path;
    // The buffer sits behind a unique_ptr, so the reference test() returns stays valid when the
    // TestToNormalize is moved, for example into the optional.
    source.set = std::make_unique<testdata::TDatabuffer>();
    std::int32_t nameLine = 0;
    // When the name line cannot be read, the test is not loaded at all.
    if (!testdata::ReadNameLine(path, settings, nameLine) || !testdata::LoadSingleTest(*source.set, path, settings))
        return std::nullopt;
    // The data rows begin three lines after the name line: a name line of 3 gives 6. The sum is
    // taken in 64 bits.
    source.firstDataLine = std::int64_t{nameLine} + 3;
    return source;
}

NormalizedFile NormalizeTestToFile(const TestToNormalize& source, const std::vector<int>& channels, int points,
                                   int degree, const std::string& outputPath) {
    NormalizedFile file;
    base::Result<NormalizedTest> fitted =
        NormalizeTest(source.test(), channels, points, degree, source.firstDataLine, source.path);
    // A refused fit returns before anything is written, so no output file is opened.
    if (!fitted) {
        file.failure = NormalizedFile::Failure::Fit;
        file.error = fitted.error();
        return file;
    }
    if (const base::Result<void> written = WriteNormalizedFile(outputPath, *fitted); !written) {
        file.failure = NormalizedFile::Failure::Write;
        file.error = written.error();
        return file;
    }
    // The result is filled in only when both the fit and the write succeeded.
    file.result = std::move(*fitted);
    return file;
}

} // namespace kvx::tools
