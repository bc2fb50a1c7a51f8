#pragma once

#include "testdata/PlainDecimal.h"
#include "testdata/Tdatavector.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvx::testdata {

// Appends the data rows of a test file to a group of channels: a block of
// complete lines (each ends with LF, the last one may end at the block's end)
// is split at tabs, and the fields of the group's columns are appended to
// their channels. A line's text ends at its first CR or LF.
//
// While appending, the writer keeps each channel's extremes exactly as
// ComputeMinMax would compute them at the end, so the loader need not read
// the values twice. Several writers with disjoint groups may run at once on
// the same block.
class DataRowWriter {
public:
    // channels: the test's data channels (0 to C - 1); the group is
    // [firstChannel, endChannel). dataColumn is the 1-based column of channel
    // 0. rowIndex, when given, receives one row number per line.
    DataRowWriter(const std::vector<Tdatavector*>& channels, int firstChannel, int endChannel, int dataColumn,
                  Tdatavector* rowIndex, long long firstRowNumber);

    void appendLines(const char* begin, const char* end);
    // Appends one line given by its text (no line end in it).
    void appendLine(std::string_view text);

    // Sets MinValue and MaxValue of the group's channels as ComputeMinMax
    // would; channels that held values before the writer started are
    // recomputed instead.
    void applyExtremes();

    // Sum of the lengths of the line texts appended so far (line ends not counted).
    std::int64_t textBytes() const { return m_textBytes; }
    long long rowNumber() const { return m_rowNumber; }

private:
    // An extreme as a double and, while it came from a short decimal, also
    // exactly, so that most comparisons need no conversion.
    struct Extreme {
        double value = 0;
        plain_decimal::ShortDecimal exact{};
        bool isExact = false;
    };
    struct Extremes {
        Extreme min;
        Extreme max;
        bool any = false;
        bool hadValues = false;
    };

    void field(int column, const char* begin, const char* end);
    void extend(Extremes& extremes, const plain_decimal::ShortDecimal& decimal);
    void extend(Extremes& extremes, double value);
    // Extends the extremes with the text read with one separator; false when
    // it is no number that way.
    bool extendWith(Extremes& extremes, std::string_view text, char separator);
    void endLine(std::size_t textLength);

    std::vector<Tdatavector*> m_channels;  // the group only
    std::vector<Extremes> m_extremes;
    long long m_firstColumn;               // column of the group's first channel
    Tdatavector* m_rowIndex;
    long long m_rowNumber;
    std::int64_t m_textBytes = 0;
    char m_separator;
    char m_otherSeparator;
    bool m_shortDecimals;  // the separator allows the short decimal reading
    const char* m_blockEnd = nullptr;
};

} // namespace kvx::testdata
