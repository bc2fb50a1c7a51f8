#pragma once

#include "testdata/TdataProva.h"
#include "testdata/Tdatavector.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {

// The test set of one document: the loaded tests in loading order, the paths
// of the test files the document was built from and the channel label table
// (label + "§" + unit per channel). Channel indices are shared by all tests.
class TDatabuffer {
public:
    std::vector<std::string> TestFiles;
    std::vector<std::string> ChannelLabels;
    // Test and row read by the channel functions; channel read by CHN(-1).
    std::int32_t CurrentTest = 0;
    std::int32_t CurrentRow = 0;
    std::int32_t DefaultChannel = 0;
    // True while the tests are ordered by a channel (SortAll).
    bool Sorted = false;

    TDatabuffer() = default;
    TDatabuffer(const TDatabuffer&) = delete;
    TDatabuffer& operator=(const TDatabuffer&) = delete;

    // Appends a new test with vectorCount vectors and returns it.
    TdataProva& AddTest(int vectorCount);
    // Test i; other indices throw std::out_of_range.
    TdataProva& Test(int i);
    const TdataProva& Test(int i) const;
    int TestCount() const { return static_cast<int>(m_tests.size()); }
    void ClearTests() { m_tests.clear(); }
    // Moves every test of other to the end of this set, in order.
    void TakeTestsFrom(TDatabuffer& other);
    std::string ValueText(int test, int channel, int row) const;

    // Extremes of channel c over all tests: 100 (max) and 0 (min) when c is
    // not below the channel count of test 0, or when the set has no test.
    double ChannelMax(int c) const;
    double ChannelMin(int c) const;
    // Extremes of channel c over the rows selected by a filter channel (an
    // exact text match with key, or |value - key| <= tolerance); min and max
    // are left as passed when no row is selected. A key or tolerance that is
    // not a number throws std::invalid_argument.
    void ChannelRange(int c, int filterChannel, bool matchText, std::string_view key,
                      std::string_view tolerance, double& min, double& max);
    void ComputeMinMax();
    // Sorted := (c >= 0), then SortBy(c) on every test (SortBy(-1) on a test
    // that has no vector c).
    void SortAll(int c);
    // AppendTracked of every text of source onto target, in order.
    static void AppendValues(Tdatavector& target, const Tdatavector& source);

    // The test data block: "Ver 1.0", file paths, labels, test records.
    void WriteTo(base::ByteWriter& out) const;
    // Reads the test data block; on a short or damaged block the error is
    // returned and what was read before it stays in the set.
    base::Result<void> ReadFrom(base::ByteReader& in);

private:
    std::vector<std::unique_ptr<TdataProva>> m_tests;
};

} // namespace kvx::testdata
