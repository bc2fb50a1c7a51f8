/*
 * Splits blocks of tab-separated text into fields and appends the fields of one column range to
 * their channels, tracking each channel's minimum and maximum on the way. appendLines scans 64
 * bytes at a time, turns tabs and line ends into bit masks and visits only their set bits. field
 * maps a column to a channel, appends the text and hands it to extendWith, which reads it as a
 * short decimal or a double and widens the extremes. endLine numbers rows into the optional index,
 * and applyExtremes writes the tracked extremes into the channels once all rows are in.
 */
#include "testdata/DataRowWriter.h"

#include "testdata/PlainDecimal.h"

#include "base/Separators.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvx::testdata {

namespace {

// Bit i of tabs is set when byte i of the 64 at p is a tab; bit i of
// lineEnds when it is a CR or an LF.
inline void separatorMasks(const char* p, std::uint64_t& tabs, std::uint64_t& lineEnds) {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    tabs = 0;
    lineEnds = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed));
        // movemask yields 16 bits, one per byte; passing through uint32 keeps a set top bit from
        // sign-extending before the shift moves chunk k to bits 16k to 16k+15.
        tabs |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))))
                << (16 * k);
        lineEnds |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(ends))) << (16 * k);
    }
#else
    tabs = 0;
    lineEnds = 0;
    for (int i = 0; i < 64; ++i) {
        if (p[i] == '\t')
            tabs |= std::uint64_t{1} << i;
        else if (p[i] == '\r' || p[i] == '\n')
            lineEnds |= std::uint64_t{1} << i;
    }
#endif
}

} // namespace

// A dataColumn below 1 counts as 1: with dataColumn 2 and firstChannel 3, the group starts at
// column 5. A channel that already held values is flagged, because only ComputeMinMax over all its
// values can give its extremes.
DataRowWriter::DataRowWriter(const std::vector<Tdatavector*>& channels, int firstChannel, int endChannel,
                             int dataColumn, Tdatavector* rowIndex, long long firstRowNumber)
    : m_channels(channels.begin() + firstChannel, channels.begin() + endChannel),
      m_extremes(m_channels.size()),
      m_firstColumn(static_cast<long long>(std::max(dataColumn, 1)) + firstChannel),
      m_rowIndex(rowIndex),
      m_rowNumber(firstRowNumber),
      m_separator(base::systemDecimalSeparator()),
      m_otherSeparator(otherDecimalSeparator(m_separator)),
      m_shortDecimals(m_separator == '.' || m_separator == ',') {
    for (std::size_t i = 0; i < m_channels.size(); ++i)
        m_extremes[i].hadValues = m_channels[i]->Count() > 0;
}

inline void DataRowWriter::extend(Extremes& extremes, const plain_decimal::ShortDecimal& decimal) {
    if (!extremes.any) {
        const Extreme first{decimal.toDouble(), decimal, true};
        extremes.min = first;
        extremes.max = first;
        extremes.any = true;
        return;
    }
    // While the current extreme is exact, decimals compare without conversion; once it came from a
    // double, the new decimal is compared as a double.
    if (extremes.min.isExact ? plain_decimal::isLess(decimal, extremes.min.exact)
                             : decimal.toDouble() < extremes.min.value)
        extremes.min = {decimal.toDouble(), decimal, true};
    if (extremes.max.isExact ? plain_decimal::isLess(extremes.max.exact, decimal)
                             : decimal.toDouble() > extremes.max.value)
        extremes.max = {decimal.toDouble(), decimal, true};
}

inline void DataRowWriter::extend(Extremes& extremes, double value) {
    if (!extremes.any) {
        extremes.min = {value, {}, false};
        extremes.max = {value, {}, false};
        extremes.any = true;
        return;
    }
    if (value < extremes.min.value)
        extremes.min = {value, {}, false};
    if (value > extremes.max.value)
        extremes.max = {value, {}, false};
}

[[gnu::always_inline]] inline void DataRowWriter::field(int column, const char* begin, const char* end) {
    const long long offset = column - m_firstColumn;
    // Columns left or right of the group are skipped.
    if (offset < 0 || offset >= static_cast<long long>(m_channels.size()))
        return;
    const std::size_t index = static_cast<std::size_t>(offset);
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    m_channels[index]->AppendUnaliased(text, m_blockEnd);
    Extremes& extremes = m_extremes[index];
    // The same comparisons as ComputeMinMax, on exact decimals where possible.
    if (extendWith(extremes, text, m_separator))
        return;
    // A text that holds the other separator is read with that one, as
    // ComputeMinMax reads it; other texts are no number and passed over.
    if (std::memchr(text.data(), m_otherSeparator, text.size()) != nullptr)
        extendWith(extremes, text, m_otherSeparator);
}

inline bool DataRowWriter::extendWith(Extremes& extremes, std::string_view text, char separator) {
    plain_decimal::ShortDecimal decimal;
    // The short-decimal reading is tried only for a '.' or ',' separator and when wordFits holds
    // for the text against the block end; otherwise the text goes to convertLoop and then to
    // base::parseNumber.
    if (m_shortDecimals && wordFits(text, m_blockEnd) &&
        plain_decimal::decodeWord(text.data(), text.size(), separator, decimal)) {
        extend(extremes, decimal);
        return true;
    }
    double value;
    const bool isNumber = (m_shortDecimals && plain_decimal::convertLoop(text, separator, value)) ||
                          base::parseNumber(text, separator, value);
    if (isNumber)
        extend(extremes, value);
    return isNumber;
}

[[gnu::always_inline]] inline void DataRowWriter::endLine(std::size_t textLength) {
    if (!m_rowIndex)
        return;
    char digits[24];
    // 24 bytes hold any long long in decimal, which is at most 20 characters with its sign.
    const auto written = std::to_chars(digits, digits + sizeof digits, m_rowNumber);
    m_rowIndex->AppendUnaliased(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)),
                                digits + sizeof digits);
    ++m_rowNumber;
    m_textBytes += static_cast<std::int64_t>(textLength);
}

void DataRowWriter::appendLines(const char* begin, const char* end) {
    m_blockEnd = end;
    const std::size_t length = static_cast<std::size_t>(end - begin);
    std::size_t lineStart = 0;
    std::size_t fieldStart = 0;
    int column = 1;
    bool skipping = false;  // after a CR, until the LF
    // Tabs after the group's last column, or after a CR, need no visit.
    const long long lastColumn = m_firstColumn + static_cast<long long>(m_channels.size()) - 1;
    // With no channels, no tab matters and only line ends are visited.
    bool ignoreTabs = m_channels.empty();
    std::uint64_t tabs = 0;
    std::uint64_t lineEnds = 0;
    std::uint64_t mask = 0;
    auto dropTabsToLineEnd = [&] {
        const std::uint64_t nextEnd = mask & lineEnds;
        // nextEnd & (~nextEnd + 1) isolates the lowest line end, and subtracting one gives the
        // bits below it. With the next line end at bit 3, tabs at bits 0 to 2 are dropped; with no
        // line end, every tab left in the chunk is dropped.
        const std::uint64_t before = nextEnd ? (nextEnd & (~nextEnd + 1)) - 1 : ~std::uint64_t{0};
        mask &= ~(tabs & before);
    };
    for (std::size_t offset = 0; offset < length; offset += 64) {
        if (length - offset >= 64) {
            separatorMasks(begin + offset, tabs, lineEnds);
        } else {
            // The short last chunk is copied into a zeroed buffer so the scan stays inside the
            // block; zero bytes are neither tabs nor line ends, and inside clears the bits past
            // the data.
            char tail[64] = {};
            std::memcpy(tail, begin + offset, length - offset);
            separatorMasks(tail, tabs, lineEnds);
            const std::uint64_t inside = (std::uint64_t{1} << (length - offset)) - 1;
            tabs &= inside;
            lineEnds &= inside;
        }
        mask = tabs | lineEnds;
        // ignoreTabs carries over from the previous chunk, so tabs of a line already done with are
        // dropped here too.
        if (ignoreTabs)
            dropTabsToLineEnd();
        while (mask) {
            const std::uint64_t bit = mask & (~mask + 1);
            const std::size_t position = offset + static_cast<std::size_t>(__builtin_ctzll(mask));
            mask ^= bit;
            if (bit & tabs) {
                field(column, begin + fieldStart, begin + position);
                ++column;
                fieldStart = position + 1;
                // Past the group's last column, the line's remaining tabs can only lead to fields
                // outside the group.
                if (column > lastColumn) {
                    ignoreTabs = true;
                    dropTabsToLineEnd();
                }
            } else if (begin[position] == '\r') {
                if (!skipping) {
                    // A text after the last tab is a field; an empty one is not.
                    if (position > fieldStart)
                        field(column, begin + fieldStart, begin + position);
                    endLine(position - lineStart);
                    // A CR ends the line's text; skipping keeps any text before the next LF, and
                    // that LF, from adding a field or ending a second row.
                    skipping = true;
                    ignoreTabs = true;
                    dropTabsToLineEnd();
                }
            } else {
                if (!skipping) {
                    if (position > fieldStart)
                        field(column, begin + fieldStart, begin + position);
                    endLine(position - lineStart);
                }
                // An LF after a CR only resets the state, because the row was counted at the CR,
                // so CRLF gives one row.
                skipping = false;
                ignoreTabs = m_channels.empty();
                lineStart = fieldStart = position + 1;
                column = 1;
                if (ignoreTabs)
                    dropTabsToLineEnd();
            }
        }
    }
    // A last line without a line end.
    if (lineStart < length && !skipping) {
        // Reached only when the block does not end in a line end and its last line was not ended
        // by a CR; a block ending in a CR without an LF was already counted at the CR.
        if (length > fieldStart)
            field(column, begin + fieldStart, end);
        endLine(length - lineStart);
    }
}

void DataRowWriter::appendLine(std::string_view text) {
    // An empty text would give appendLines nothing to scan and so no row, so the row is ended
    // directly.
    if (text.empty())
        endLine(0);
    else
        appendLines(text.data(), text.data() + text.size());
}

void DataRowWriter::applyExtremes() {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        Tdatavector& channel = *m_channels[i];
        const Extremes& extremes = m_extremes[i];
        if (extremes.hadValues) {
            channel.ComputeMinMax();
        } else if (!extremes.any) {
            // A channel that received no number gets 0 for both extremes.
            channel.MinValue = 0;
            channel.MaxValue = 0;
        } else {
            channel.MinValue = extremes.min.value;
            channel.MaxValue = extremes.max.value;
        }
    }
}

} // namespace kvx::testdata
