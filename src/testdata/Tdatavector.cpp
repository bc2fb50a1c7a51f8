#include "testdata/Tdatavector.h"

#include "testdata/IndexError.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kvx::testdata {

namespace {

char otherSeparator(char systemSeparator) { return systemSeparator == ',' ? '.' : ','; }

} // namespace

void Tdatavector::checkIndex(int i) const {
    if (i < 0 || i >= Count())
        throwIndexError(i);
}

Tdatavector::Entry Tdatavector::store(std::string_view s) {
    if (s.size() > kMaxBufferBytes - m_chars.size()) {
        compactIfWasteful();
        if (s.size() > kMaxBufferBytes - m_chars.size())
            throw std::length_error("Channel text buffer full");
    }
    const Entry entry{static_cast<std::uint32_t>(m_chars.size()), static_cast<std::uint32_t>(s.size())};
    m_chars.insert(m_chars.end(), s.begin(), s.end());
    m_liveBytes += s.size();
    return entry;
}

void Tdatavector::compactIfWasteful() {
    // Replaced and removed texts leave their bytes behind; rebuild the buffer
    // once they outweigh the live texts.
    if (m_chars.size() < 4096 || m_chars.size() <= 2 * m_liveBytes)
        return;
    BulkVector<char> chars;
    chars.reserve(m_liveBytes);
    for (Entry& entry : m_entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(chars.size());
        chars.insert(chars.end(), m_chars.begin() + entry.offset,
                     m_chars.begin() + entry.offset + entry.length);
        entry.offset = offset;
    }
    m_chars.swap(chars);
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
    if (target == 0) {
        m_entries.clear();
        m_chars.clear();
        m_liveBytes = 0;
        return;
    }
    if (target < m_entries.size()) {
        for (std::size_t i = target; i < m_entries.size(); ++i)
            m_liveBytes -= m_entries[i].length;
        m_entries.resize(target);
        compactIfWasteful();
        return;
    }
    if (target == m_entries.size())
        return;
    // All new entries share one stored "0".
    const Entry zero = store("0");
    m_liveBytes += (target - m_entries.size() - 1);
    m_entries.resize(target, zero);
}

std::string Tdatavector::ValueText(int i) const { return std::string(ValueTextView(i)); }

std::string_view Tdatavector::ValueTextView(int i) const {
    checkIndex(i);
    const Entry entry = m_entries[static_cast<std::size_t>(i)];
    return {m_chars.data() + entry.offset, entry.length};
}

bool Tdatavector::TryNumber(int i, double& value) const {
    return base::parseNumber(ValueTextView(i), base::systemDecimalSeparator(), value);
}

void Tdatavector::ReplaceText(int i, std::string_view s) {
    checkIndex(i);
    // s may point into this vector's own buffer, which store() can move.
    std::string copy;
    if (!m_chars.empty() && s.data() >= m_chars.data() && s.data() < m_chars.data() + m_chars.size()) {
        copy.assign(s);
        s = copy;
    }
    const std::uint32_t oldLength = m_entries[static_cast<std::size_t>(i)].length;
    const Entry entry = store(s);
    m_entries[static_cast<std::size_t>(i)] = entry;
    m_liveBytes -= oldLength;
    compactIfWasteful();
}

void Tdatavector::SetValueText(int i, std::string_view s) {
    checkIndex(i);
    double value;
    const bool isNumber = base::parseNumber(s, base::systemDecimalSeparator(), value);
    ReplaceText(i, s);
    if (isNumber)
        extendExtremes(value);
}

double Tdatavector::ValueAsNumber(int i) {
    const char system = base::systemDecimalSeparator();
    double value;
    if (base::parseNumber(ValueTextView(i), system, value))
        return value;
    // A channel written with the other separator converts itself on its
    // first failing read.
    const char other = otherSeparator(system);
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

void Tdatavector::Append(std::string_view s) {
    std::string copy;
    if (!m_chars.empty() && s.data() >= m_chars.data() && s.data() < m_chars.data() + m_chars.size()) {
        copy.assign(s);
        s = copy;
    }
    if (m_entries.size() >= kMaxCount)
        throw std::length_error("Channel holds too many values");
    const Entry entry = store(s);
    m_entries.push_back(entry);
}

void Tdatavector::AppendTracked(std::string_view s) {
    double value;
    const bool isNumber = base::parseNumber(s, base::systemDecimalSeparator(), value);
    const bool wasEmpty = m_entries.empty();
    if (wasEmpty && isNumber) {
        MaxValue = value;
        MinValue = value;
    }
    Append(s);
    if (!wasEmpty && isNumber)
        extendExtremes(value);
}

void Tdatavector::ComputeMinMax() {
    if (m_entries.empty()) {
        MaxValue = 0;
        MinValue = 0;
        return;
    }
    // One pass for both extremes: the same comparisons as two passes, and a
    // text that is not a number sets both to 0 either way.
    const char separator = base::systemDecimalSeparator();
    const char* chars = m_chars.data();
    double low;
    double high;
    const Entry first = m_entries.front();
    if (!base::parseNumber({chars + first.offset, first.length}, separator, low)) {
        MaxValue = 0;
        MinValue = 0;
        return;
    }
    high = low;
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        const Entry entry = m_entries[i];
        double value;
        if (!base::parseNumber({chars + entry.offset, entry.length}, separator, value)) {
            MaxValue = 0;
            MinValue = 0;
            return;
        }
        if (value < low)
            low = value;
        if (value > high)
            high = value;
    }
    MinValue = low;
    MaxValue = high;
}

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

void Tdatavector::ConvertSeparator() {
    const char system = base::systemDecimalSeparator();
    const char file = base::fileDecimalSeparator();
    if (system == file)
        return;
    // Every text lives in the buffer, so one sweep converts them all.
    char* p = m_chars.data();
    char* end = p + m_chars.size();
    while ((p = static_cast<char*>(std::memchr(p, file, static_cast<std::size_t>(end - p))))) {
        *p = system;
        ++p;
    }
}

void Tdatavector::CopyFrom(const Tdatavector& v) {
    base::ByteWriter out;
    v.WriteTo(out);
    base::ByteReader in(out.data());
    ReadFrom(in);
    ComputeMinMax();
}

void Tdatavector::WriteTo(base::ByteWriter& out) const {
    out.i32(static_cast<std::int32_t>(m_entries.size()));
    for (const Entry& entry : m_entries)
        out.shortString({m_chars.data() + entry.offset, entry.length});
}

void Tdatavector::ReadFrom(base::ByteReader& in) {
    // Every text takes at least its length byte.
    const std::size_t count = in.count(1);
    if (!in.ok())
        return;
    SetCount(static_cast<int>(count));
    const char system = base::systemDecimalSeparator();
    const char file = base::fileDecimalSeparator();
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = in.shortString();
        if (!in.ok())
            return;
        if (system != file)
            std::replace(text.begin(), text.end(), file, system);
        SetValueText(static_cast<int>(i), text);
    }
}

void Tdatavector::SwapTexts(int i, int j) {
    checkIndex(i);
    checkIndex(j);
    std::swap(m_entries[static_cast<std::size_t>(i)], m_entries[static_cast<std::size_t>(j)]);
}

void Tdatavector::Permute(const std::vector<int>& from) {
    BulkVector<Entry> entries(m_entries.size());
    std::size_t liveBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = m_entries[static_cast<std::size_t>(from[i])];
        liveBytes += entries[i].length;
    }
    m_entries.swap(entries);
    m_liveBytes = liveBytes;
}

void Tdatavector::Reserve(std::size_t count, std::size_t bytes) {
    m_entries.reserve(count);
    m_chars.reserve(std::min(bytes, kMaxBufferBytes));
}

} // namespace kvx::testdata
