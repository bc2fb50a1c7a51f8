#pragma once

#include "documents/TDocBox.h"
#include "testdata/TDatabuffer.h"

#include <functional>
#include <string>
#include <vector>

namespace kvx::documents {

// A document without its window: the test set, the pages in their container,
// the project it was built with and its list of mapping schemes. Pages refer
// to the test set, so a document never moves.
class DocumentModel {
public:
    DocumentModel() = default;
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

    testdata::TDatabuffer DocTestSet;
    TDocBox PageBox;
    // File name (without folder) of the project the document was built with.
    std::string ProjectName;
    std::vector<std::string> MappingSchemes;
    // The window caption: the file names of the tests or of the document.
    std::string Caption;
    // Given to every report page as its page-change notification.
    std::function<void()> PageChanged;

    // Appends a new page that shows this document's tests.
    TWPPage& AppendPage();
};

} // namespace kvx::documents
