#pragma once

#include "testdata/TDatabuffer.h"

#include <string>
#include <vector>

namespace kvx::headers::testing {

// Appends a test whose channel c holds the texts columns[c], with names and
// units "Ch<c>" and "u<c>", and the given information items.
inline testdata::TdataProva& addTest(testdata::TDatabuffer& set, const std::vector<std::vector<std::string>>& columns,
                                     std::vector<std::string> headerItems = {}) {
    testdata::TdataProva& test = set.AddTest(static_cast<int>(columns.size()) + 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        test.ChannelNames.push_back("Ch" + std::to_string(c));
        test.ChannelUnits.push_back("u" + std::to_string(c));
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
    }
    test.HeaderItems = std::move(headerItems);
    test.FileName = "prova" + std::to_string(set.TestCount()) + ".txt";
    test.ComputeMinMax();
    return test;
}

} // namespace kvx::headers::testing
