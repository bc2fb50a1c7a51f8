#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
class TdataProva;
}

namespace kvx::expressions {

// The input of a filtered copy: the row filter (empty for none) and the
// section channel (always -1: one section for all tests).
struct tdatafilter {
    std::string Expression;
    std::int32_t SectionChannel = -1;
};

// One section of a filtered copy: one test per test of the source set.
class TDataSection {
public:
    int TestCount() const { return static_cast<int>(m_tests.size()); }
    // Test i; other indices throw std::out_of_range.
    testdata::TdataProva& Test(int i);
    testdata::TdataProva& AddTest();

private:
    std::vector<std::unique_ptr<testdata::TdataProva>> m_tests;
};

// A filtered copy of a test set, built at construction as one section. With
// a row filter, each test keeps its channel count and only the rows for
// which the filter, compiled with the channel functions, reads as a number
// other than 0; names, units and header items are not copied. Without a
// filter each test is copied whole. The construction moves the set's
// CurrentTest and CurrentRow over the rows; errors of the filter are raised.
class TDataCollection {
public:
    TDataCollection(testdata::TDatabuffer& set, const tdatafilter& filter);

    int SectionCount() const { return static_cast<int>(m_sections.size()); }
    // Section i; other indices throw std::out_of_range.
    TDataSection& Section(int i);

private:
    std::vector<std::unique_ptr<TDataSection>> m_sections;
};

} // namespace kvx::expressions
