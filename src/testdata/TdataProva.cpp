#include "testdata/TdataProva.h"

#include "base/ShortStringList.h"

#include "testdata/IndexError.h"
#include "testdata/ParallelMinMax.h"

#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace kvx::testdata {

namespace {

// Letter case folding of Windows-1252 text: A-Z, the accented capitals
// 0xC0-0xDE (except the multiplication sign) and Š, Œ, Ž, Ÿ.
unsigned char foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

std::string foldedText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return folded;
}

// The general number format of a row position; integers take the short way.
std::string positionText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return std::string(buffer, result.ptr);
    }
    return base::formatGeneral(value);
}

// The numbers ValueAsNumber gives for every text of v, read in index order
// (so a vector written with the other separator converts itself just as the
// reads would), and whether each final text converts strictly.
void readNumbers(Tdatavector& v, std::vector<double>& numbers, std::vector<char>& strict) {
    const int count = v.Count();
    numbers.assign(static_cast<std::size_t>(count), 0.0);
    strict.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        double value;
        if (v.TryNumber(i, value)) {
            numbers[static_cast<std::size_t>(i)] = value;
            strict[static_cast<std::size_t>(i)] = 1;
        } else {
            // A conversion here leaves the texts before i unchanged: they
            // either converted strictly or hold no separator of the file.
            numbers[static_cast<std::size_t>(i)] = v.ValueAsNumber(i);
            strict[static_cast<std::size_t>(i)] = v.TryNumber(i, value) ? 1 : 0;
        }
    }
}

// A row position read from RowIndex, when it lies inside 0..count-1.
bool positionInRange(double value, int count, int& position) {
    const double truncated = std::trunc(value);
    if (!(truncated >= 0 && truncated < count))
        return false;
    position = static_cast<int>(truncated);
    return true;
}

// The quicksort of the sort channel over cached numbers. Swapping two texts
// with SetValueText extends the channel's extremes with both numbers, and
// swapping the RowIndex entries with SetValueNumber extends RowIndex's; the
// texts of RowIndex are rewritten afterwards for the touched positions.
class ChannelSorter {
public:
    ChannelSorter(Tdatavector& channel, Tdatavector& rowIndex) : m_channel(channel), m_rowIndex(rowIndex) {}

    void run() {
        readNumbers(m_channel, m_values, m_strict);
        std::vector<char> unused;
        readNumbers(m_rowIndex, m_positions, unused);
        m_touched.assign(m_positions.size(), 0);
        const int count = m_channel.Count();
        if (count == 0)
            return;
        sort(0, count - 1);
        for (std::size_t p = 0; p < m_touched.size(); ++p)
            if (m_touched[p])
                m_rowIndex.ReplaceText(static_cast<int>(p), positionText(m_positions[p]));
    }

    const std::vector<double>& positions() const { return m_positions; }

private:
    void extend(Tdatavector& v, double value) {
        if (value > v.MaxValue)
            v.MaxValue = value;
        if (value < v.MinValue)
            v.MinValue = value;
    }

    void swap(int i, int j) {
        const std::size_t a = static_cast<std::size_t>(i);
        const std::size_t b = static_cast<std::size_t>(j);
        if (m_strict[a])
            extend(m_channel, m_values[a]);
        if (m_strict[b])
            extend(m_channel, m_values[b]);
        m_channel.SwapTexts(i, j);
        std::swap(m_values[a], m_values[b]);
        std::swap(m_strict[a], m_strict[b]);
        extend(m_rowIndex, m_positions[a]);
        extend(m_rowIndex, m_positions[b]);
        std::swap(m_positions[a], m_positions[b]);
        m_touched[a] = 1;
        m_touched[b] = 1;
    }

    // Partitions around the middle value as the classic quicksort does; the
    // smaller part recurses and the larger one loops, so the depth stays
    // logarithmic (the parts are independent, so the order of the work does
    // not change the result).
    void sort(int first, int last) {
        while (first <= last) {
            int i = first;
            int j = last;
            const double pivot = m_values[static_cast<std::size_t>(first + (last - first) / 2)];
            do {
                while (i <= last && m_values[static_cast<std::size_t>(i)] < pivot)
                    ++i;
                while (j >= first && m_values[static_cast<std::size_t>(j)] > pivot)
                    --j;
                if (i <= j) {
                    swap(i, j);
                    ++i;
                    --j;
                }
            } while (i <= j);
            const bool leftPart = first < j;
            const bool rightPart = i < last;
            if (leftPart && rightPart) {
                if (j - first < last - i) {
                    sort(first, j);
                    first = i;
                } else {
                    sort(i, last);
                    last = j;
                }
            } else if (leftPart) {
                last = j;
            } else if (rightPart) {
                first = i;
            } else {
                return;
            }
        }
    }

    Tdatavector& m_channel;
    Tdatavector& m_rowIndex;
    std::vector<double> m_values;
    std::vector<char> m_strict;
    std::vector<double> m_positions;
    std::vector<char> m_touched;
};

} // namespace

void TdataProva::AddChannels(int n) {
    for (int i = 0; i < n; ++i)
        m_channels.push_back(std::make_unique<Tdatavector>());
}

Tdatavector& TdataProva::Channel(int i) {
    if (i < 0 || i >= VectorCount())
        throwIndexError(i);
    return *m_channels[static_cast<std::size_t>(i)];
}

const Tdatavector& TdataProva::Channel(int i) const {
    if (i < 0 || i >= VectorCount())
        throwIndexError(i);
    return *m_channels[static_cast<std::size_t>(i)];
}

std::string TdataProva::ValueText(int channel, int row) const { return Channel(channel).ValueText(row); }

void TdataProva::ClearChannels() { m_channels.clear(); }

void TdataProva::ComputeMinMax() {
    std::vector<Tdatavector*> vectors;
    vectors.reserve(m_channels.size());
    for (auto& channel : m_channels)
        vectors.push_back(channel.get());
    computeMinMaxAll(vectors);
}

std::string TdataProva::ChannelCaption(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= ChannelNames.size() ||
        static_cast<std::size_t>(i) >= ChannelUnits.size())
        return "???";
    std::string caption = ChannelNames[static_cast<std::size_t>(i)] + "[" +
                          ChannelUnits[static_cast<std::size_t>(i)] + "]";
    if (caption.size() > 255)
        caption.resize(255);
    return caption;
}

void TdataProva::CopyFrom(const TdataProva& t) {
    base::ByteWriter out;
    t.WriteTo(out);
    base::ByteReader in(out.data());
    ReadFrom(in);
}

void TdataProva::CopyChannelsTo(TdataProva& t) const {
    for (const auto& channel : m_channels)
        t.m_channels.push_back(std::make_unique<Tdatavector>(*channel));
}

void TdataProva::WriteTo(base::ByteWriter& out) const {
    out.shortString(FileName);
    base::writeShortStrings(out, ChannelNames);
    base::writeShortStrings(out, ChannelUnits);
    base::writeShortStrings(out, HeaderItems);
    out.i32(static_cast<std::int32_t>(m_channels.size()));
    for (const auto& channel : m_channels)
        channel->WriteTo(out);
}

void TdataProva::ReadFrom(base::ByteReader& in) {
    std::string fileName = in.shortString();
    if (!in.ok())
        return;
    FileName = std::move(fileName);
    base::readShortStrings(in, ChannelNames);
    if (!in.ok())
        return;
    base::readShortStrings(in, ChannelUnits);
    if (!in.ok())
        return;
    base::readShortStrings(in, HeaderItems);
    if (!in.ok())
        return;
    // Every vector record takes at least its 4-byte count.
    const std::size_t vectorCount = in.count(4);
    if (!in.ok())
        return;
    ClearChannels();
    AddChannels(static_cast<int>(vectorCount));
    for (auto& channel : m_channels) {
        channel->ReadFrom(in);
        if (!in.ok())
            return;
    }
}

void TdataProva::restoreFileOrder() {
    // Only when channel 0 still matches RowIndex; otherwise nothing moves.
    if (VectorCount() == 0 || Channel(0).Count() != RowIndex.Count())
        return;
    std::vector<double> positions;
    std::vector<char> unused;
    readNumbers(RowIndex, positions, unused);
    const int rows = RowIndex.Count();
    for (int r = 0; r < ChannelCount(); ++r) {
        Tdatavector& channel = Channel(r);
        const int count = channel.Count();
        std::vector<int> from(static_cast<std::size_t>(count));
        for (int s = 0; s < count; ++s)
            from[static_cast<std::size_t>(s)] = s;
        // Positions past the end of RowIndex have no file position to go back to.
        for (int s = 0; s < count && s < rows; ++s) {
            int target;
            if (positionInRange(positions[static_cast<std::size_t>(s)], count, target))
                from[static_cast<std::size_t>(target)] = s;
        }
        channel.Permute(from);
    }
    const double maxValue = RowIndex.MaxValue;
    const double minValue = RowIndex.MinValue;
    RowIndex.SetCount(0);
    for (int s = 0; s < rows; ++s)
        RowIndex.Append(positionText(s));
    RowIndex.MaxValue = maxValue;
    RowIndex.MinValue = minValue;
}

void TdataProva::SortBy(int channel) {
    if (channel == SortChannel)
        return;
    // An index outside the vectors is refused before anything moves.
    if (channel < -1 || channel >= VectorCount())
        throwIndexError(channel);
    if (channel == -1 || SortChannel != -1)
        restoreFileOrder();
    SortChannel = channel;
    if (channel == -1)
        return;

    Tdatavector& key = Channel(channel);
    const int count = key.Count();
    if (RowIndex.Count() != count) {
        // The positions 0, 1, 2, ... as SetValueNumber writes them.
        RowIndex.SetCount(0);
        for (int i = 0; i < count; ++i)
            RowIndex.Append(positionText(i));
        if (count > 0) {
            if (count - 1 > RowIndex.MaxValue)
                RowIndex.MaxValue = count - 1;
            if (0 < RowIndex.MinValue)
                RowIndex.MinValue = 0;
        }
    }

    ChannelSorter sorter(key, RowIndex);
    sorter.run();
    const std::vector<double>& positions = sorter.positions();
    const int rows = RowIndex.Count();
    for (int r = 0; r < ChannelCount(); ++r) {
        if (r == channel)
            continue;
        Tdatavector& other = Channel(r);
        const int otherCount = other.Count();
        std::vector<int> from(static_cast<std::size_t>(otherCount));
        for (int s = 0; s < otherCount; ++s) {
            int source = s;
            // Rows past the end of RowIndex, and positions outside this
            // channel, keep their value.
            if (s < rows && !positionInRange(positions[static_cast<std::size_t>(s)], otherCount, source))
                source = s;
            from[static_cast<std::size_t>(s)] = source;
        }
        other.Permute(from);
    }
}

void TdataProva::DistinctValues(int channel, std::vector<std::string>& list) const {
    list.clear();
    const Tdatavector& vector = Channel(channel);
    std::unordered_set<std::string> seen;
    for (int i = 0; i < vector.Count(); ++i) {
        const std::string_view text = vector.ValueTextView(i);
        if (seen.insert(foldedText(text)).second)
            list.emplace_back(text);
    }
}

void TdataProva::ExtractRowsByKey(TdataProva& target, std::string_view key) const {
    const int channelCount = ChannelCount();
    target.AddChannels(channelCount);
    if (VectorCount() == 0)
        return;
    const Tdatavector& first = Channel(0);
    // A row without a text in the key channel does not hold the key.
    const Tdatavector* keyChannel = VectorCount() > 1 ? &Channel(1) : nullptr;
    for (int r = 0; r < first.Count(); ++r) {
        if (!keyChannel || r >= keyChannel->Count() || keyChannel->ValueTextView(r) != key)
            continue;
        for (int j = 0; j < channelCount; ++j) {
            const Tdatavector& source = Channel(j);
            if (r < source.Count())
                target.Channel(j).Append(source.ValueTextView(r));
            else
                target.Channel(j).Append("0");
        }
    }
}

int TdataProva::NearestKeyedRow(int valueChannel, int keyChannel, std::string_view key, double x) {
    Tdatavector& values = Channel(valueChannel);
    const Tdatavector& keys = Channel(keyChannel);
    int best = 0;
    bool found = false;
    double bestDistance = 0;
    for (int r = 0; r < values.Count(); ++r) {
        // A row past the end of the key channel ends the search.
        if (r >= keys.Count())
            break;
        if (keys.ValueTextView(r) != key)
            continue;
        const double distance = std::fabs(x - values.ValueAsNumber(r));
        if (!found || distance < bestDistance) {
            best = r;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

} // namespace kvx::testdata
