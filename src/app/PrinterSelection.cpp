/*
 * Holds the program's one printer choice: select() accepts only names the catalogue finds, and
 * profile() looks the stored name up again on each call.
 */
#include "app/PrinterSelection.h"

#include "render/PrinterCatalog.h"

namespace kvx::app {

PrinterSelection& PrinterSelection::instance() {
    static PrinterSelection selection;
    return selection;
}

PrinterSelection::PrinterSelection() : m_name(render::defaultPrinterName()) {}

bool PrinterSelection::select(const std::string& name) {
    if (!render::findPrinter(name))
        return false;
    m_name = name;
    return true;
}

pageframework::PrinterProfile PrinterSelection::profile() const {
    base::Result<pageframework::PrinterProfile> found = render::findPrinter(m_name);
    // A queue gone since it was selected falls back to the PDF profile, while m_name keeps the old
    // name.
    pageframework::PrinterProfile profile = found ? found.value() : pageframework::builtInPdfProfile();
    return profile.oriented(m_orientation);
}

} // namespace kvx::app
