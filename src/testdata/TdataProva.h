#pragma once

#include "testdata/Tdatavector.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {

// One test ("prova"): its channel vectors with names, units and header items.
// A test holds V vectors and has V - 1 channels; the last vector is a spare
// that the loader never fills. RowIndex maps current row positions to their
// positions in file order, as decimal texts.
class TdataProva {
public:
    std::vector<std::string> ChannelNames;
    std::vector<std::string> ChannelUnits;
    // Non-blank header fields as "column,row#text" (both 1-based).
    std::vector<std::string> HeaderItems;
    std::string FileName;
    Tdatavector RowIndex;
    // Channel the rows are ordered by; -1 while they are in file order.
    std::int32_t SortChannel = -1;

    TdataProva() = default;
    TdataProva(const TdataProva&) = delete;
    TdataProva& operator=(const TdataProva&) = delete;

    // Appends n new empty vectors (n below 0 adds none).
    void AddChannels(int n);
    // The number of vectors minus 1 (-1 for a test without vectors).
    int ChannelCount() const { return static_cast<int>(m_channels.size()) - 1; }
    int VectorCount() const { return static_cast<int>(m_channels.size()); }
    // Vector i, the spare included; other indices throw std::out_of_range.
    Tdatavector& Channel(int i);
    const Tdatavector& Channel(int i) const;
    std::string ValueText(int channel, int row) const;
    void ClearChannels();
    // ComputeMinMax of every vector, the spare included, RowIndex excluded.
    void ComputeMinMax();
    // "name[unit]", or "???" when i has no name or no unit; at most 255 characters.
    std::string ChannelCaption(int i) const;
    // Makes this test a full copy of t through the test record.
    void CopyFrom(const TdataProva& t);
    // Gives t, which must have no vectors, exact copies of this test's vectors.
    void CopyChannelsTo(TdataProva& t) const;

    // The test record of the test data block.
    void WriteTo(base::ByteWriter& out) const;
    // Reads a test record; the reader's error is sticky and the caller checks
    // in.ok(). What was read before an error stays in the test.
    void ReadFrom(base::ByteReader& in);

    // Orders every channel ascending by one channel with an unstable
    // quicksort, or restores file order with -1.
    void SortBy(int channel);
    // Clears list and adds each text of the channel not yet in it, in order
    // of first appearance, comparing without regard to letter case.
    void DistinctValues(int channel, std::vector<std::string>& list) const;
    // Appends to target (given this test's channel count in new vectors) the
    // rows whose channel 1 text equals key exactly.
    void ExtractRowsByKey(TdataProva& target, std::string_view key) const;
    // Row nearest to x in valueChannel among the rows whose keyChannel text
    // equals key; the first on ties, 0 when no row matches.
    int NearestKeyedRow(int valueChannel, int keyChannel, std::string_view key, double x);

private:
    void restoreFileOrder();

    std::vector<std::unique_ptr<Tdatavector>> m_channels;
};

} // namespace kvx::testdata
