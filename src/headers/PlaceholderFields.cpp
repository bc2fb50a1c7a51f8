/*
 * Fills in and rewrites placeholder fields in cell text lines. ExpandFields copies text up to each
 * "&<" and picks a parser by the text before the next ";". That parser consumes the field from the
 * shared view and appends the field's value. ChannelFieldValue picks a sample, or the minimum or
 * maximum, of a channel that may be restricted to one type, and formats it with FormatFieldNumber.
 * GridFieldValue searches a test's header items. ShiftRowReferencesInLine instead lets a token
 * parser find the fields and rewrites only the row number of information-item fields.
 */
#include "headers/PlaceholderFields.h"

#include "headers/TLBSTRParser.h"

#include "testdata/TDatabuffer.h"

#include "base/AsciiText.h"
#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace kvx::headers {

namespace {

// Field values are cut to this many bytes.
constexpr std::size_t kMaxValueText = 255;
constexpr std::string_view kSampleError = "Err!";
// Widths and precisions beyond these add nothing to a value text of at most
// 255 characters.
constexpr int kMaxFormatWidth = 255;
// Precisions are held at this many decimals.
constexpr int kMaxFormatPrecision = 18;

// The text before the first x, or empty when x does not occur.
std::string_view before(std::string_view s, std::string_view x) {
    const std::size_t at = s.find(x);
    return at == std::string_view::npos ? std::string_view() : s.substr(0, at);
}

// Drops everything up to and including the first x; nothing when x does not occur.
void removeThrough(std::string_view& s, std::string_view x) {
    const std::size_t at = s.find(x);
    if (at != std::string_view::npos)
        s.remove_prefix(at + x.size());
}

std::string capped(std::string text) {
    if (text.size() > kMaxValueText)
        text.resize(kMaxValueText);
    return text;
}

// Reads a run of decimal digits, saturating at limit.
int readDigits(std::string_view s, std::size_t& i, int limit) {
    int value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // min keeps the value at most limit, so value * 10 cannot overflow: "99999" with a limit
        // of 255 reads as 255.
        value = std::min(limit, value * 10 + (s[i] - '0'));
        ++i;
    }
    return value;
}

// "CHN;" test ";" channel ";" selector ";" format [";" type] ">" at the
// start of s; s is left after what the finished steps consumed.
void expandChannelField(std::string_view& s, const testdata::TDatabuffer* testSet, std::string& out) {
    // Drops the "CHN;" keyword. When a later step fails, only what has already been consumed is
    // lost, and ExpandFields copies the rest as plain text.
    removeThrough(s, ";");
    std::int32_t test = 0;
    if (!base::parseInteger(before(s, ";"), test))
        return;
    removeThrough(s, ";");
    std::int32_t channel = 0;
    if (!base::parseInteger(before(s, ";"), channel))
        return;
    removeThrough(s, ";");
    const std::string_view selector = before(s, ";");
    removeThrough(s, ";");
    std::string_view format;
    std::string_view type;
    // Without another ";" the format runs to ">". With one, the text before it is the format and
    // the text after it, up to ">", is the type.
    if (s.find(';') == std::string_view::npos) {
        format = before(s, ">");
        removeThrough(s, ">");
    } else {
        format = before(s, ";");
        removeThrough(s, ";");
        type = before(s, ">");
        removeThrough(s, ">");
    }
    // A field that cannot be filled appends nothing, but its text has still been consumed.
    if (const std::optional<std::string> value = ChannelFieldValue(testSet, test, channel, selector, format, type))
        out += *value;
}

// test ";" column ";" row "(" label ")>" at the start of s, kw being the
// text before the first ";".
void expandGridField(std::string_view kw, std::string_view& s, const testdata::TDatabuffer* testSet,
                     std::string& out) {
    // kw holds the test number. A failed parse leaves s just after "&<", so the whole field text
    // stays as plain text.
    std::int32_t test = 0;
    if (!base::parseInteger(kw, test))
        return;
    removeThrough(s, ";");
    std::int32_t column = 0;
    if (!base::parseInteger(before(s, ";"), column))
        return;
    removeThrough(s, ";");
    std::int32_t row = 0;
    if (!base::parseInteger(before(s, "("), row))
        return;
    // The label is skipped unread, up to and including ")>".
    removeThrough(s, ")>");
    out += GridFieldValue(testSet, test, column, row);
}

// An information-item field rewritten with its row moved, or nothing when
// the fragment is not a well-formed field.
std::optional<std::string> shiftedGridField(std::string_view fragment, std::int32_t firstRow, std::int32_t count) {
    // The fragment must be at least "&<" plus ")>" and must start and end with them.
    if (fragment.size() < 4 || fragment.substr(0, 2) != "&<" || fragment.substr(fragment.size() - 2) != ")>")
        return std::nullopt;
    std::string_view s = fragment.substr(2);
    std::int32_t test = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!base::parseInteger(before(s, ";"), test))
        return std::nullopt;
    removeThrough(s, ";");
    if (!base::parseInteger(before(s, ";"), column))
        return std::nullopt;
    removeThrough(s, ";");
    if (!base::parseInteger(before(s, "("), row))
        return std::nullopt;
    removeThrough(s, "(");
    const std::string_view label = before(s, ")>");
    // Example: row 5 with firstRow 3 and count 2 becomes 7, while row 2 stays. The 64-bit sum
    // catches rows pushed outside the int32 range, and those leave the field unchanged.
    std::int64_t newRow = row;
    if (row >= firstRow)
        newRow += count;
    if (newRow < std::numeric_limits<std::int32_t>::min() || newRow > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return "&<" + std::to_string(test) + ";" + std::to_string(column) + ";" + std::to_string(newRow) + "(" +
           std::string(label) + ")>";
}

} // namespace

std::string ExpandFields(std::string_view line, const testdata::TDatabuffer* testSet) {
    std::string out;
    std::string_view s = line;
    for (std::size_t at = s.find("&<"); at != std::string_view::npos; at = s.find("&<")) {
        out.append(s.substr(0, at));
        s.remove_prefix(at + 2);
        const std::string_view kw = before(s, ";");
        const std::string keyword = base::toUpperAscii(kw);
        // The keyword comparison ignores ASCII case, so "chn" also starts a channel field.
        if (keyword == "CHN")
            expandChannelField(s, testSet, out);
        else if (keyword != "ROW")
            expandGridField(kw, s, testSet, out);
    }
    out.append(s);
    return out;
}

std::optional<std::string> ChannelFieldValue(const testdata::TDatabuffer* testSet, std::int32_t test,
                                             std::int32_t channel, std::string_view selector,
                                             std::string_view format, std::string_view type) {
    if (testSet == nullptr || test < 1 || test > testSet->TestCount())
        return std::nullopt;
    // The test number is 1-based.
    const testdata::TdataProva& prova = testSet->Test(test - 1);
    if (channel < 0 || channel >= prova.ChannelCount())
        return std::nullopt;
    // A type restricts the channel to the samples whose channel 1 holds it.
    std::unique_ptr<testdata::TdataProva> restricted;
    const testdata::Tdatavector* values = &prova.Channel(channel);
    if (!type.empty()) {
        // The restricted copy must outlive values, which points into it until the return.
        restricted = std::make_unique<testdata::TdataProva>();
        prova.ExtractRowsByKey(*restricted, type);
        if (channel >= restricted->VectorCount())
            return std::nullopt;
        // Minimum and maximum are recomputed so that MIN and MAX reflect only the restricted
        // samples.
        restricted->Channel(channel).ComputeMinMax();
        values = &restricted->Channel(channel);
    }
    const std::string keyword = base::toUpperAscii(selector);
    const int count = values->Count();
    double value = 0;
    if (keyword == "MIN") {
        value = values->MinValue;
    } else if (keyword == "MAX") {
        value = values->MaxValue;
    } else {
        std::int32_t sample = 0;
        if (keyword == "FIRST" || keyword == "LAST") {
            // FIRST and LAST on an empty channel give "Err!". MIN and MAX on an empty channel
            // return whatever MinValue and MaxValue hold.
            if (count == 0)
                return std::string(kSampleError);
            sample = keyword == "FIRST" ? 0 : count - 1;
        } else {
            // An unreadable selector reads as sample 0, which on an empty channel also gives
            // "Err!". The count check runs before the sign check, so only a negative sample gives
            // nothing.
            if (!base::parseInteger(selector, sample))
                sample = 0;
            if (sample >= count)
                return std::string(kSampleError);
            if (sample < 0)
                return std::nullopt;
        }
        value = values->NumberOrZero(sample);
    }
    std::optional<std::string> text = FormatFieldNumber(value, format);
    if (text)
        *text = capped(std::move(*text));
    return text;
}

std::string GridFieldValue(const testdata::TDatabuffer* testSet, std::int32_t test, std::int32_t column,
                           std::int32_t row) {
    if (testSet == nullptr || test < 1 || test > testSet->TestCount())
        return {};
    // Items have the form column "," row "#" text, and the first item matching both numbers wins:
    // "2,3#abc" gives "abc" for column 2, row 3.
    for (const std::string& item : testSet->Test(test - 1).HeaderItems) {
        const std::string_view entry = item;
        const std::size_t comma = entry.find(',');
        if (comma == std::string_view::npos)
            continue;
        const std::size_t hash = entry.find('#', comma + 1);
        if (hash == std::string_view::npos)
            continue;
        std::int32_t c = 0;
        std::int32_t r = 0;
        // An item that cannot be read is passed over.
        if (!base::parseInteger(entry.substr(0, comma), c) ||
            !base::parseInteger(entry.substr(comma + 1, hash - comma - 1), r))
            continue;
        if (c == column && r == row)
            return std::string(entry.substr(hash + 1, kMaxValueText));
    }
    return {};
}

std::optional<std::string> FormatFieldNumber(double value, std::string_view format) {
    std::size_t i = 0;
    // Example: "-8.3" reads as left-justified, width 8, precision 3, so 3.14159 gives "3.142"
    // followed by three spaces. "5." gives precision 0, and "" gives width 0 and precision 2. Any
    // other trailing character makes the format invalid.
    const bool leftJustified = i < format.size() && format[i] == '-';
    if (leftJustified)
        ++i;
    const int width = readDigits(format, i, kMaxFormatWidth);
    int precision = 2;
    if (i < format.size() && format[i] == '.') {
        ++i;
        precision = readDigits(format, i, kMaxFormatPrecision);
    }
    if (i != format.size())
        return std::nullopt;
    std::string text = base::formatFixed(value, precision);
    if (static_cast<int>(text.size()) < width) {
        const std::string padding(static_cast<std::size_t>(width) - text.size(), ' ');
        text = leftJustified ? text + padding : padding + text;
    }
    return text;
}

std::string ShiftRowReferencesInLine(std::string_view line, std::int32_t firstRow, std::int32_t count) {
    // Both field shapes are registered. Only fragments of token 1 are offered to shiftedGridField,
    // which itself rejects anything not shaped as an information-item field, so channel fields are
    // copied unchanged.
    TLBSTRParser parser;
    parser.AddToken({"&<CHN", ">", 0});
    parser.AddToken({"&<", ")>", 0});
    parser.Parse(line);
    if (parser.FragmentCount() == 0)
        return std::string(line);
    std::string out;
    std::size_t done = 0;  // 0-based index after the last fragment written
    for (const TLBFRAG& fragment : parser.Fragments()) {
        // Fragment positions are 1-based.
        const std::size_t start = fragment.position - 1;
        // A fragment inside one already written is part of it.
        if (start < done)
            continue;
        out.append(line.substr(done, start - done));
        const std::string_view text = line.substr(start, fragment.length);
        std::optional<std::string> shifted;
        if (fragment.token == 1)
            shifted = shiftedGridField(text, firstRow, count);
        if (shifted)
            out += *shifted;
        else
            out.append(text);
        done = start + fragment.length;
    }
    // min guards against a fragment length that runs past the end of the line.
    out.append(line.substr(std::min(done, line.size())));
    return out;
}

} // namespace kvx::headers
