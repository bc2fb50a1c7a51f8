/*
 * Appends pages that are each tied to the document's test set.
 */
#include "documents/DocumentModel.h"

namespace kvx::documents {

TWPPage& DocumentModel::AppendPage() {
    TWPPage& page = PageBox.AddPage();
    page.SetTestSet(&DocTestSet);
    return page;
}

} // namespace kvx::documents
