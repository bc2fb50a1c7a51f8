/*
 * Builds a filtered copy of a test set, one section holding one copy per source test. A filtered
 * copy walks each source row, pointing the set's CurrentTest and CurrentRow at it so the channel
 * functions read that row. It then keeps the row's channel texts only when the compiled filter is
 * nonzero.
 */
#include "expressions/TDataCollection.h"

#include "expressions/ChannelFunctions.h"

#include "testdata/TDatabuffer.h"
#include "testdata/TdataProva.h"

#include <stdexcept>

namespace kvx::expressions {

namespace {

[[noreturn]] void indexError(int i) {
    // The message carries the refused index, for example "List index out of bounds (7)".
    throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
}

void copyFilteredRows(testdata::TDatabuffer& set, int testIndex, const std::string& expression,
                      testdata::TdataProva& copy) {
    testdata::TdataProva& source = set.Test(testIndex);
    set.CurrentTest = testIndex;
    const int channels = source.ChannelCount();
    // The copy gets one more channel than the source, and the loop below fills only the first
    // channels ones.
    copy.AddChannels(channels + 1);
    // A test without vectors has no rows.
    const int rows = source.VectorCount() > 0 ? source.Channel(0).Count() : 0;
    for (int row = 0; row < rows; ++row) {
        // This must be set before compiling, since compiling and reading the filter look at the
        // current row.
        set.CurrentRow = row;
        // Compiled again for every row: the types of CHN follow the row's data.
        const ValueRef filter = CompileChannelExpression(set, expression);
        // Any nonzero reading keeps the row, so a Boolean true or a value such as 0.5 passes.
        if (filter->ValueAsFloat() == 0)
            continue;
        for (int k = 0; k < channels; ++k)
            copy.Channel(k).Append(source.Channel(k).ValueTextView(row));
    }
}

} // namespace

testdata::TdataProva& TDataSection::Test(int i) {
    if (i < 0 || i >= TestCount())
        indexError(i);
    return *m_tests[static_cast<std::size_t>(i)];
}

testdata::TdataProva& TDataSection::AddTest() {
    m_tests.push_back(std::make_unique<testdata::TdataProva>());
    return *m_tests.back();
}

TDataCollection::TDataCollection(testdata::TDatabuffer& set, const tdatafilter& filter) {
    auto section = std::make_unique<TDataSection>();
    for (int i = 0; i < set.TestCount(); ++i) {
        testdata::TdataProva& copy = section->AddTest();
        // Every source test gets a copy, even when no rows pass, so test indices match between the
        // source and the section.
        if (filter.Expression.empty())
            copy.CopyFrom(set.Test(i));
        else
            copyFilteredRows(set, i, filter.Expression, copy);
    }
    // There is only ever one section, whatever SectionChannel holds.
    m_sections.push_back(std::move(section));
}

TDataSection& TDataCollection::Section(int i) {
    if (i < 0 || i >= SectionCount())
        indexError(i);
    return *m_sections[static_cast<std::size_t>(i)];
}

} // namespace kvx::expressions
