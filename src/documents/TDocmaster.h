#pragma once

#include "documents/TDocBox.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include "base/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvx::documents {

// A document without a window, for building documents in bulk: it owns its
// test set and, from the first fill on, its pages.
class TDocmaster {
public:
    TDocmaster();

    testdata::TDatabuffer& HolderTestSet() { return *m_testSet; }
    const testdata::TDatabuffer& HolderTestSet() const { return *m_testSet; }
    // Null until the first Fill.
    TDocBox* HolderPages() const { return m_pages.get(); }

    // Starts from an empty test set and no pages, loads the tests, then
    // reads the project's pages and labels when the project file exists (its
    // signature must be exactly "Cfg_Version_0.83"; the typing table and the
    // schemes are not read), else makes one graph page. Returns how reading
    // the project ended.
    base::Result<void> Fill(const std::string& projectPath, const std::vector<std::string>& tests,
                            const testdata::LoadingSettings& settings = {});
    // Loads one test file into the holder's set (a loading model's positions, say).
    using TestLoader = std::function<void(testdata::TDatabuffer& set, const std::string& path)>;
    // The same with the tests loaded by load, one call per path in order.
    base::Result<void> Fill(const std::string& projectPath, const std::vector<std::string>& tests,
                            const TestLoader& load);
    // Writes the document file through a temporary name; the error says why it failed.
    base::Result<void> Write(const std::string& path) const;

private:
    std::unique_ptr<testdata::TDatabuffer> m_testSet;
    std::unique_ptr<TDocBox> m_pages;
};

} // namespace kvx::documents
