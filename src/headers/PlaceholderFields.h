#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::headers {

// Placeholder fields in the text lines of header and footer cells, filled
// from the loaded tests each time the cells are drawn. A field runs from
// "&<" to ">":
//   "&<CHN;" test ";" channel ";" selector ";" format [";" type] ">"
//       a value of a channel: test 1-based, channel 0-based, selector MIN,
//       MAX, FIRST, LAST or a 0-based sample, format the precision part of a
//       "%...f" format, type an optional sample type (channel 1's text);
//   "&<" test ";" column ";" row "(" label ")>"
//       an entry of a test's information items (column and row 1-based, the
//       label only describes the field);
//   "&<ROW;" ... is reserved and left as text.

// The line with every field replaced by its value. A field that cannot be
// filled contributes nothing, a sample beyond the channel "Err!"; without a
// test set every field contributes nothing.
std::string ExpandFields(std::string_view line, const testdata::TDatabuffer* testSet);

// The value of a channel field, or nothing when it cannot be filled.
std::optional<std::string> ChannelFieldValue(const testdata::TDatabuffer* testSet, std::int32_t test,
                                             std::int32_t channel, std::string_view selector,
                                             std::string_view format, std::string_view type);

// The value of an information-item field: the text of the first item of
// the test with that column and row, or empty.
std::string GridFieldValue(const testdata::TDatabuffer* testSet, std::int32_t test, std::int32_t column,
                           std::int32_t row);

// A number as the "%" + format + "f" format prints it (width, "-" for left
// justification, precision; two decimals when the format gives none), with
// the system decimal separator; nothing when format is not such a text.
std::optional<std::string> FormatFieldNumber(double value, std::string_view format);

// The line with the row of every well-formed information-item field that is
// at least firstRow moved by count; channel fields, other text and fields
// that cannot be read stay as they are.
std::string ShiftRowReferencesInLine(std::string_view line, std::int32_t firstRow, std::int32_t count);

} // namespace kvx::headers
