/*
 * A windowless document holder. Fill rebuilds its test set and pages from test files and an
 * optional project file, and Write stores them as a document file. The pages keep a pointer to the
 * test set, so Fill empties them before it replaces the set. Fill then reads the project, or makes
 * one graph page when there is no project file.
 */
#include "documents/TDocmaster.h"

#include "documents/DocumentFile.h"
#include "documents/ProjectFile.h"

#include "base/ByteWriter.h"
#include "base/FileHelpers.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace kvx::documents {

TDocmaster::TDocmaster() : m_testSet(std::make_unique<testdata::TDatabuffer>()) {}

base::Result<void> TDocmaster::Fill(const std::string& projectPath, const std::vector<std::string>& tests,
                                    const testdata::LoadingSettings& settings) {
    // The settings are captured by reference, which holds because the loader is used only during
    // this call; each path is loaded alone as a one-path list.
    return Fill(projectPath, tests, [&settings](testdata::TDatabuffer& set, const std::string& path) {
        testdata::LoadTestFiles(set, {path}, nullptr, settings);
    });
}

base::Result<void> TDocmaster::Fill(const std::string& projectPath, const std::vector<std::string>& tests,
                                    const TestLoader& load) {
    // The pages refer to the test set: they go first.
    if (m_pages)
        m_pages->ClearPages();
    else
        m_pages = std::make_unique<TDocBox>();
    // The index is reset so that no old selection survives into the new page list.
    m_pages->CurrentIndex = -1;
    m_testSet = std::make_unique<testdata::TDatabuffer>();

    m_testSet->TestFiles = tests;
    for (const std::string& test : tests)
        load(*m_testSet, test);

    base::Result<void> result;
    std::error_code error;
    // The error_code overload makes a filesystem failure count as no project file instead of
    // throwing; an empty path also leads to the single default page.
    if (!projectPath.empty() && std::filesystem::is_regular_file(projectPath, error)) {
        const auto bytes = base::readFilePrefix(projectPath, std::numeric_limits<std::size_t>::max());
        if (bytes)
            result = ReadProjectPagesAndLabels(*m_testSet, *m_pages, *bytes);
        else
            result = base::Error{"Cannot open file \"" + projectPath + "\"", 0};
    } else {
        TWPPage& page = m_pages->AddPage();
        m_pages->SelectPage(0);
        // The test set is given before SetKind so the new graph is built on it.
        page.SetTestSet(m_testSet.get());
        page.SetKind(TPAGEKIND::PK_GRAPHIC);
    }
    // After a failed project read the pages read so far are kept and marked; with no page at all
    // nothing is marked.
    m_pages->MarkCurrentForRedraw();
    return result;
}

base::Result<void> TDocmaster::Write(const std::string& path) const {
    // Before the first Fill, this empty box is written, so the file holds no pages.
    static const TDocBox kNoPages;
    return base::writeFileReplacing(path, [this](base::ByteWriter& out) {
               WriteDocument(out, *m_testSet, m_pages ? *m_pages : kNoPages);
    });
}

} // namespace kvx::documents
