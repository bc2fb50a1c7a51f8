/*
 * Implements the test set. Each test is a heap object held by a unique_ptr in m_tests, so
 * references returned by AddTest and Test stay valid when later tests are appended. Channel
 * extremes are answered from the per-test MinValue and MaxValue, which ComputeMinMax fills, so it
 * must run before ChannelMax, ChannelMin or an unfiltered ChannelRange. WriteTo and ReadFrom use
 * the same field order: signature, file paths, labels, test count, then test records.
 */
#include "testdata/TDatabuffer.h"

#include "base/ShortStringList.h"

#include "testdata/IndexError.h"
#include "testdata/ParallelMinMax.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace kvx::testdata {

namespace {

// The answers of ChannelMax and ChannelMin for a channel that test 0 does not
// have. A set without tests answers the same way.
constexpr double kMaxOutOfRange = 100;
constexpr double kMinOutOfRange = 0;

// The smallest test record: an empty file name and four zero counts.
constexpr std::size_t kMinTestRecordBytes = 1 + 4 * 4;

// Used only for numeric filtering in ChannelRange, before any row is examined, so a bad key or
// tolerance throws with min and max still untouched.
double numberOrThrow(std::string_view text) {
    const std::optional<double> value = base::toNumber(text);
    if (!value)
        throw std::invalid_argument("'" + std::string(text) + "' is not a valid floating point value");
    return *value;
}

} // namespace

// Each unique_ptr is moved out, leaving null pointers in other, and the clear removes them so
// other ends up as an empty set.
void TDatabuffer::TakeTestsFrom(TDatabuffer& other) {
    for (std::unique_ptr<TdataProva>& test : other.m_tests)
        m_tests.push_back(std::move(test));
    other.m_tests.clear();
}

// Channels are added before the test is stored, so the caller gets a test that already has
// vectorCount vectors.
TdataProva& TDatabuffer::AddTest(int vectorCount) {
    auto test = std::make_unique<TdataProva>();
    test->AddChannels(vectorCount);
    m_tests.push_back(std::move(test));
    return *m_tests.back();
}

TdataProva& TDatabuffer::Test(int i) {
    if (i < 0 || i >= TestCount())
        throwIndexError(i);
    return *m_tests[static_cast<std::size_t>(i)];
}

const TdataProva& TDatabuffer::Test(int i) const {
    if (i < 0 || i >= TestCount())
        throwIndexError(i);
    return *m_tests[static_cast<std::size_t>(i)];
}

std::string TDatabuffer::ValueText(int test, int channel, int row) const {
    return Test(test).ValueText(channel, row);
}

// Test 0 alone decides whether c is in range, and later tests without channel c are skipped. If
// test 0 has 3 channels, ChannelMax(3) is 100 even when a later test has a fourth channel.
double TDatabuffer::ChannelMax(int c) const {
    if (m_tests.empty() || c < 0 || c >= m_tests.front()->ChannelCount())
        return kMaxOutOfRange;
    double result = m_tests.front()->Channel(c).MaxValue;
    for (std::size_t t = 1; t < m_tests.size(); ++t)
        if (m_tests[t]->ChannelCount() > c && m_tests[t]->Channel(c).MaxValue > result)
            result = m_tests[t]->Channel(c).MaxValue;
    return result;
}

// Same rule as ChannelMax, with 0 as the out-of-range answer and the smaller value kept.
double TDatabuffer::ChannelMin(int c) const {
    if (m_tests.empty() || c < 0 || c >= m_tests.front()->ChannelCount())
        return kMinOutOfRange;
    double result = m_tests.front()->Channel(c).MinValue;
    for (std::size_t t = 1; t < m_tests.size(); ++t)
        if (m_tests[t]->ChannelCount() > c && m_tests[t]->Channel(c).MinValue < result)
            result = m_tests[t]->Channel(c).MinValue;
    return result;
}

void TDatabuffer::ChannelRange(int c, int filterChannel, bool matchText, std::string_view key,
                               std::string_view tolerance, double& min, double& max) {
    bool anyTestHasChannel = false;
    for (const auto& test : m_tests)
        if (c >= 0 && c < test->ChannelCount())
            anyTestHasChannel = true;
    // With no filter, or when no test has channel c, the plain extremes are used: 0 and 100 in the
    // second case.
    if (filterChannel == -1 || !anyTestHasChannel) {
        min = ChannelMin(c);
        max = ChannelMax(c);
        return;
    }
    double keyNumber = 0;
    double toleranceNumber = 0;
    // Text matching compares whole field texts and ignores tolerance, so neither string is parsed
    // then.
    if (!matchText) {
        keyNumber = numberOrThrow(key);
        toleranceNumber = numberOrThrow(tolerance);
    }
    bool found = false;
    for (auto& test : m_tests) {
        // Tests without the channel or the filter channel select no row.
        if (c < 0 || c >= test->ChannelCount() || filterChannel < 0 ||
            filterChannel >= test->VectorCount())
            continue;
        Tdatavector& values = test->Channel(c);
        Tdatavector& filter = test->Channel(filterChannel);
        // Rows past the end of the filter channel are not selected.
        const int rows = std::min(values.Count(), filter.Count());
        for (int r = 0; r < rows; ++r) {
            // Numeric example: key 5 and tolerance 0.5 select the filter values 4.6 and 5.5, but
            // not 5.6.
            const bool selected = matchText
                                      ? filter.ValueTextView(r) == key
                                      : std::fabs(filter.ValueAsNumber(r) - keyNumber) <= toleranceNumber;
            if (!selected)
                continue;
            const double value = values.ValueAsNumber(r);
            // The first selected row overwrites the caller's min and max; later rows only widen
            // them.
            if (!found) {
                min = value;
                max = value;
                found = true;
            } else {
                if (value < min)
                    min = value;
                if (value > max)
                    max = value;
            }
        }
    }
}

// Collects every vector of every test, counted by VectorCount rather than ChannelCount, and hands
// them all to computeMinMaxAll in one call.
void TDatabuffer::ComputeMinMax() {
    std::vector<Tdatavector*> vectors;
    for (auto& test : m_tests)
        for (int i = 0; i < test->VectorCount(); ++i)
            vectors.push_back(&test->Channel(i));
    computeMinMaxAll(vectors);
}

void TDatabuffer::SortAll(int c) {
    // Sorted reflects only the request: it is true for any c >= 0, even when some tests fell back
    // to file order.
    Sorted = c >= 0;
    // A test without channel c cannot be ordered by it; it goes back to
    // file order instead of stopping the others half way.
    for (auto& test : m_tests)
        test->SortBy(c < test->VectorCount() ? c : -1);
}

void TDatabuffer::AppendValues(Tdatavector& target, const Tdatavector& source) {
    const int count = source.Count();
    for (int i = 0; i < count; ++i)
        target.AppendTracked(source.ValueTextView(i));
}

// The test count is written as a 32-bit integer ahead of the records, which ReadFrom reads back
// through in.count.
void TDatabuffer::WriteTo(base::ByteWriter& out) const {
    out.shortString("Ver 1.0");
    base::writeShortStrings(out, TestFiles);
    base::writeShortStrings(out, ChannelLabels);
    out.i32(static_cast<std::int32_t>(m_tests.size()));
    for (const auto& test : m_tests)
        test->WriteTo(out);
}

// Each step runs only while the reader is still ok, so the first failure skips the rest. The old
// tests are cleared only after both string lists have been read.
base::Result<void> TDatabuffer::ReadFrom(base::ByteReader& in) {
    // Any signature is accepted.
    in.shortString();
    if (in.ok())
        base::readShortStrings(in, TestFiles);
    if (in.ok())
        base::readShortStrings(in, ChannelLabels);
    if (in.ok()) {
        m_tests.clear();
        // The smallest record size, 17 bytes, is passed along with the count request.
        const std::size_t count = in.count(kMinTestRecordBytes);
        for (std::size_t i = 0; i < count && in.ok(); ++i) {
            m_tests.push_back(std::make_unique<TdataProva>());
            // A test whose record fails partway stays appended, and the loop then stops.
            m_tests.back()->ReadFrom(in);
        }
    }
    if (!in.ok())
        return in.takeError();
    return {};
}

} // namespace kvx::testdata
