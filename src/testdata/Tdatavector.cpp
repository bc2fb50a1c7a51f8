/*
 * Stores a channel's value texts in one character buffer and turns them into numbers only when
 * asked. Texts start in the in-order form, addressed by end offsets. ReplaceText, SwapTexts and
 * Permute call leaveOrder to switch to offset-and-length entries. New texts go through store at
 * the buffer's end, and compactIfWasteful rebuilds the in-order form once dead bytes outweigh live
 * ones. m_liveBytes is kept only in the entry form; WriteTo and ReadFrom carry the texts through
 * the test data block record.
 */
#include "testdata/Tdatavector.h"

#include "testdata/IndexError.h"
#include "testdata/PlainDecimal.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kvx::testdata {

namespace {

// The number of a text for the extremes and for drawing: the system
// separator, else the other one when the text holds it.
bool numberOf(std::string_view text, double& value) {
    // Passing the text's own end as the readable limit lets the converter read nothing beyond the
    // text, which may lie outside any channel buffer (a std::string in ReadFrom, a caller's text
    // in SetValueText).
    return convertValueTextWithFallback(text, text.data() + text.size(), base::systemDecimalSeparator(), value);
}

// True when s starts inside the buffer; Append and ReplaceText then copy s first, because
// inserting into m_chars can reallocate it and leave s dangling.
bool pointsInto(std::string_view s, const BulkVector<char>& chars) {
    return !chars.empty() && s.data() >= chars.data() && s.data() < chars.data() + chars.size();
}

} // namespace

void Tdatavector::checkIndex(int i) const {
    if (i < 0 || i >= Count())
        throwIndexError(i);
}

// In the in-order form every byte of m_chars belongs to a live text, so the live count starts at
// the whole buffer size. Example: ends {3, 5} become entries {0,3} and {3,2}. Swapping with an
// empty array frees the end offsets' memory, which clear would keep.
void Tdatavector::leaveOrder() {
    if (!m_inOrder)
        return;
    BulkVector<Entry> entries(m_ends.size());
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        entries[i] = {begin, m_ends[i] - begin};
        begin = m_ends[i];
    }
    m_entries.swap(entries);
    m_liveBytes = m_chars.size();
    BulkVector<std::uint32_t>().swap(m_ends);
    m_inOrder = false;
}

// Returns where s now lies. When s would push the buffer past the 32-bit offset limit, dead bytes
// are reclaimed first, and std::length_error is thrown only if s still does not fit; the
// subtraction form keeps the comparison from overflowing.
Tdatavector::Entry Tdatavector::store(std::string_view s) {
    if (s.size() > kMaxBufferBytes - m_chars.size()) {
        compactIfWasteful();
        if (s.size() > kMaxBufferBytes - m_chars.size())
            throw std::length_error("Channel text buffer full");
    }
    const Entry entry{static_cast<std::uint32_t>(m_chars.size()), static_cast<std::uint32_t>(s.size())};
    m_chars.insert(m_chars.end(), s.begin(), s.end());
    if (!m_inOrder)
        m_liveBytes += s.size();
    return entry;
}

// Example: 10000 buffer bytes with 4000 live exceed twice the live count, so those 4000 bytes are
// copied into a fresh buffer with one end offset per text; the in-order form has no dead bytes, so
// it is skipped.
void Tdatavector::compactIfWasteful() {
    // Replaced and removed texts leave their bytes behind; rebuild the buffer
    // once they outweigh the live texts. The rebuilt texts lie in order.
    if (m_inOrder || m_chars.size() < 4096 || m_chars.size() <= 2 * m_liveBytes)
        return;
    BulkVector<char> chars;
    chars.reserve(m_liveBytes);
    BulkVector<std::uint32_t> ends;
    ends.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        chars.insert(chars.end(), m_chars.begin() + entry.offset, m_chars.begin() + entry.offset + entry.length);
        ends.push_back(static_cast<std::uint32_t>(chars.size()));
    }
    m_chars.swap(chars);
    m_ends.swap(ends);
    BulkVector<Entry>().swap(m_entries);
    // The in-order form does not track live bytes; leaveOrder sets them again from the buffer
    // size.
    m_liveBytes = 0;
    m_inOrder = true;
}

void Tdatavector::extendExtremes(double value) {
    if (value > MaxValue)
        MaxValue = value;
    if (value < MinValue)
        MinValue = value;
}

void Tdatavector::SetCount(int n) {
    if (n < 0)
        n = 0;
    const std::size_t target = static_cast<std::size_t>(n);
    const std::size_t count = static_cast<std::size_t>(Count());
    // A count of zero empties every array and returns to the in-order form.
    if (target == 0) {
        m_chars.clear();
        m_ends.clear();
        m_entries.clear();
        m_liveBytes = 0;
        m_inOrder = true;
        return;
    }
    // Shrinking keeps the form: in order the buffer is cut at the last kept end (target is at
    // least 1 here, so back() exists); with entries the dropped lengths leave the live count and
    // their bytes wait for compactIfWasteful.
    if (target < count) {
        if (m_inOrder) {
            m_ends.resize(target);
            m_chars.resize(m_ends.back());
            return;
        }
        for (std::size_t i = target; i < count; ++i)
            m_liveBytes -= m_entries[i].length;
        m_entries.resize(target);
        compactIfWasteful();
        return;
    }
    for (std::size_t i = count; i < target; ++i)
        Append("0");
}

std::string Tdatavector::ValueText(int i) const { return std::string(ValueTextView(i)); }

std::string_view Tdatavector::ValueTextView(int i) const {
    checkIndex(i);
    return textAt(static_cast<std::size_t>(i));
}

// A text that holds only the other separator gets no second attempt here, unlike NumberOrZero.
bool Tdatavector::TryNumber(int i, double& value) const {
    return base::parseNumber(ValueTextView(i), base::systemDecimalSeparator(), value);
}

double Tdatavector::NumberOrZero(int i) const {
    double value;
    return numberOf(ValueTextView(i), value) ? value : 0;
}

// Only min(Count(), values.size()) places are filled. Every text lies in m_chars, so the buffer's
// end serves as the readable limit for each conversion.
bool Tdatavector::ReadNumbers(std::span<double> values, int& failedIndex) const {
    const std::size_t count = std::min(static_cast<std::size_t>(Count()), values.size());
    const char separator = base::systemDecimalSeparator();
    const char* readableEnd = m_chars.data() + m_chars.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!convertValueTextWithFallback(textAt(i), readableEnd, separator, values[i])) {
            failedIndex = static_cast<int>(i);
            return false;
        }
    }
    return true;
}

int Tdatavector::NotNumberCount() const {
    const std::size_t count = static_cast<std::size_t>(Count());
    const char separator = base::systemDecimalSeparator();
    const char* readableEnd = m_chars.data() + m_chars.size();
    int notNumbers = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double value;
        if (!convertValueTextWithFallback(textAt(i), readableEnd, separator, value))
            ++notNumbers;
    }
    return notNumbers;
}

// The copy is taken before leaveOrder and store can move the buffer, and the old length is read
// before its entry is overwritten. store has already added the new length to the live bytes;
// subtracting the old one leaves the replaced bytes counted as dead.
void Tdatavector::ReplaceText(int i, std::string_view s) {
    checkIndex(i);
    // s may point into this vector's own buffer, which store() can move.
    std::string copy;
    if (pointsInto(s, m_chars)) {
        copy.assign(s);
        s = copy;
    }
    leaveOrder();
    const std::uint32_t oldLength = m_entries[static_cast<std::size_t>(i)].length;
    const Entry entry = store(s);
    m_entries[static_cast<std::size_t>(i)] = entry;
    m_liveBytes -= oldLength;
    compactIfWasteful();
}

// The number is taken before ReplaceText because s may point into this buffer, which the
// replacement can reallocate; a text that is no number leaves the extremes as they are.
void Tdatavector::SetValueText(int i, std::string_view s) {
    checkIndex(i);
    double value;
    const bool isNumber = numberOf(s, value);
    ReplaceText(i, s);
    if (isNumber)
        extendExtremes(value);
}

// Example with a point system separator: when "1,5" fails the first parse and holds a comma, the
// global file separator becomes a comma, every text of this vector has its commas turned into
// points, and "1.5" is parsed again. A text without the other separator reads 0 and leaves the
// vector alone.
double Tdatavector::ValueAsNumber(int i) {
    const char system = base::systemDecimalSeparator();
    double value;
    if (base::parseNumber(ValueTextView(i), system, value))
        return value;
    // A channel written with the other separator converts itself on its
    // first failing read.
    const char other = otherDecimalSeparator(system);
    if (ValueTextView(i).find(other) == std::string_view::npos)
        return 0;
    base::setFileDecimalSeparator(other);
    ConvertSeparator();
    if (base::parseNumber(ValueTextView(i), system, value))
        return value;
    return 0;
}

void Tdatavector::SetValueNumber(int i, double x) {
    checkIndex(i);
    ReplaceText(i, base::formatGeneral(x));
    extendExtremes(x);
}

// The count limit keeps Count()'s int conversion in range. m_inOrder is read after store, because
// store may compact and switch the vector back to the in-order form.
void Tdatavector::Append(std::string_view s) {
    std::string copy;
    if (pointsInto(s, m_chars)) {
        copy.assign(s);
        s = copy;
    }
    if (static_cast<std::size_t>(Count()) >= kMaxCount)
        throw std::length_error("Channel holds too many values");
    const Entry entry = store(s);
    if (m_inOrder)
        m_ends.push_back(entry.offset + entry.length);
    else
        m_entries.push_back(entry);
}

// Parsed before Append for the same aliasing reason as SetValueText. Example: appending "4", "x",
// "2" to an empty vector sets both extremes to 4, skips "x", then lowers MinValue to 2.
void Tdatavector::AppendTracked(std::string_view s) {
    double value;
    const bool isNumber = numberOf(s, value);
    const bool wasEmpty = Count() == 0;
    if (wasEmpty && isNumber) {
        MaxValue = value;
        MinValue = value;
    }
    Append(s);
    if (!wasEmpty && isNumber)
        extendExtremes(value);
}

void Tdatavector::ComputeMinMax() {
    // The extremes of the texts that are numbers, each read as ValueAsNumber
    // reads it (the other separator when the text holds it), but without
    // converting the texts: the vectors of a test set may run this on
    // several threads at once. Texts that are no number are passed over.
    const std::size_t count = static_cast<std::size_t>(Count());
    const char separator = base::systemDecimalSeparator();
    const char* readableEnd = m_chars.data() + m_chars.size();
    bool found = false;
    double low = 0;
    double high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double value;
        if (!convertValueTextWithFallback(textAt(i), readableEnd, separator, value))
            continue;
        if (!found) {
            low = high = value;
            found = true;
            continue;
        }
        if (value < low)
            low = value;
        if (value > high)
            high = value;
    }
    MinValue = low;
    MaxValue = high;
}

// Example: values 1, 5, 3 with x 4 give distances 3, 1, 1; the earlier 5 wins the tie, so index 1.
// A first text that is no number returns 0.
int Tdatavector::NearestIndex(double x) const {
    int best = 0;
    double bestDistance = 0;
    for (int i = 0; i < Count(); ++i) {
        double value;
        if (!TryNumber(i, value))
            break;
        const double distance = value > x ? value - x : x - value;
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Example with a comma file separator and a point system one: "1,5" becomes "1.5". Lengths do not
// change, so every offset and entry stays valid.
void Tdatavector::ConvertSeparator() {
    const char system = base::systemDecimalSeparator();
    const char file = base::fileDecimalSeparator();
    if (system == file || m_chars.empty())
        return;
    // Every text lives in the buffer, so one sweep converts them all.
    char* p = m_chars.data();
    char* end = p + m_chars.size();
    while ((p = static_cast<char*>(std::memchr(p, file, static_cast<std::size_t>(end - p))))) {
        *p = system;
        ++p;
    }
}

// The record round trip cuts texts to 255 characters and applies the current file-to-system
// separator replacement; the extremes come from the copied texts, not from v's.
void Tdatavector::CopyFrom(const Tdatavector& v) {
    base::ByteWriter out;
    v.WriteTo(out);
    base::ByteReader in(out.data());
    ReadFrom(in);
    ComputeMinMax();
}

void Tdatavector::WriteTo(base::ByteWriter& out) const {
    const std::size_t count = static_cast<std::size_t>(Count());
    out.i32(static_cast<std::int32_t>(count));
    std::size_t i = 0;
    while (i < count) {
        const std::size_t blockEnd = std::min(count, i + kWriteBlockTexts);
        if (m_inOrder) {
            // The block's texts lie together: one allocation for the whole
            // block, then a length byte and the characters per text.
            // A text takes at most 256 bytes, however long it is in the vector.
            const std::uint32_t blockBegin = i == 0 ? 0 : m_ends[i - 1];
            const std::size_t texts = blockEnd - i;
            // Example: three texts of 2, 300 and 0 bytes reserve min(302 + 3, 768) + 16 = 321
            // bytes; 1+2, 1+255 and 1+0 = 260 are written, and shrinkTo drops the other 61.
            const std::size_t most =
                std::min<std::size_t>(m_ends[blockEnd - 1] - blockBegin + texts, 256 * texts) + kCopySlackBytes;
            std::uint8_t* const start = out.extend(most);
            std::uint8_t* p = start;
            const char* const charsEnd = m_chars.data() + m_chars.size();
            for (; i < blockEnd; ++i) {
                const std::string_view text = textAt(i);
                const std::size_t length = std::min<std::size_t>(text.size(), 255);
                *p++ = static_cast<std::uint8_t>(length);
                // The fixed copy needs 16 readable source bytes, checked against the buffer end,
                // and 16 free destination bytes, which the slack leaves even for the block's last
                // text.
                if (length <= kCopySlackBytes && charsEnd - text.data() >= static_cast<std::ptrdiff_t>(kCopySlackBytes))
                    std::memcpy(p, text.data(), kCopySlackBytes);  // one fixed-size copy; the rest is overwritten
                else if (length != 0)  // an empty text may have no characters at all
                    std::memcpy(p, text.data(), length);
                p += length;
            }
            // out.size() - most is the size before extend, so only the bytes actually written
            // remain.
            out.shrinkTo(out.size() - most + static_cast<std::size_t>(p - start));
        } else {
            // In the entry form the texts are scattered, so each goes through shortString on its
            // own.
            for (; i < blockEnd; ++i)
                out.shortString(textAt(i));
        }
        out.flushPoint();
    }
}

void Tdatavector::ReadFrom(base::ByteReader& in) {
    // Every text takes at least its length byte.
    const std::size_t count = in.count(1);
    if (!in.ok())
        return;
    // As if the count were set to N and every text then set with
    // SetValueText: the texts are built in order in a new vector, and after
    // a read error the positions not reached keep what SetCount left there.
    const char system = base::systemDecimalSeparator();
    const char file = base::fileDecimalSeparator();
    // Only this vector's extremes change during the loop, and they are extended, not reset; the
    // texts are swapped in at the end.
    Tdatavector result;
    std::size_t i = 0;
    for (; i < count; ++i) {
        std::string text = in.shortString();
        if (!in.ok())
            break;
        if (system != file)
            std::replace(text.begin(), text.end(), file, system);
        double value;
        if (numberOf(text, value))
            extendExtremes(value);
        result.Append(text);
    }
    // Example: a vector of 2 texts reading a record of 4 that fails at the second text ends as new
    // text 0, old text 1, "0", "0".
    for (; i < count; ++i)
        result.Append(i < static_cast<std::size_t>(Count()) ? textAt(i) : std::string_view("0"));
    // result takes the old buffers and frees them when it goes out of scope.
    m_chars.swap(result.m_chars);
    m_ends.swap(result.m_ends);
    m_entries.swap(result.m_entries);
    m_liveBytes = result.m_liveBytes;
    m_inOrder = result.m_inOrder;
}

void Tdatavector::ConvertNonAsciiTexts(std::string (*convert)(std::string_view)) {
    const auto isHigh = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // The whole-buffer scan, dead bytes included, lets an all-ASCII channel return without a
    // rebuild; the rebuild appends in order, so the result is in the in-order form without dead
    // bytes.
    if (std::none_of(m_chars.begin(), m_chars.end(), isHigh))
        return;
    const std::size_t count = static_cast<std::size_t>(Count());
    Tdatavector result;
    result.Reserve(count, m_chars.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = textAt(i);
        if (std::any_of(text.begin(), text.end(), isHigh))
            result.Append(convert(text));
        else
            result.Append(text);
    }
    m_chars.swap(result.m_chars);
    m_ends.swap(result.m_ends);
    m_entries.swap(result.m_entries);
    m_liveBytes = result.m_liveBytes;
    m_inOrder = result.m_inOrder;
}

void Tdatavector::SwapTexts(int i, int j) {
    checkIndex(i);
    checkIndex(j);
    leaveOrder();
    std::swap(m_entries[static_cast<std::size_t>(i)], m_entries[static_cast<std::size_t>(j)]);
}

// Example: from {2, 0, 1} moves the third text to the front. The live bytes are summed anew, each
// repeated position in from counting once per use.
void Tdatavector::Permute(const std::vector<int>& from) {
    leaveOrder();
    BulkVector<Entry> entries(m_entries.size());
    std::size_t liveBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = m_entries[static_cast<std::size_t>(from[i])];
        liveBytes += entries[i].length;
    }
    m_entries.swap(entries);
    m_liveBytes = liveBytes;
}

// Reserves in whichever offset array the current form uses; the byte request is capped at the
// 32-bit buffer limit.
void Tdatavector::Reserve(std::size_t count, std::size_t bytes) {
    if (m_inOrder)
        m_ends.reserve(count);
    else
        m_entries.reserve(count);
    m_chars.reserve(std::min(bytes, kMaxBufferBytes));
}

} // namespace kvx::testdata
