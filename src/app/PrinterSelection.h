#pragma once

#include "pageframework/PrinterProfile.h"

#include <string>

namespace kvx::app {

// The printer pages are laid out and printed for: a name from the printer
// catalogue (the built-in "PDF" or a CUPS queue) and the orientation the
// printer is set to. One for the whole program, as the classic printer
// object is.
class PrinterSelection {
public:
    static PrinterSelection& instance();

    // The system's default queue, else "PDF"; portrait.
    PrinterSelection();

    const std::string& name() const { return m_name; }
    pageframework::SheetOrientation orientation() const { return m_orientation; }
    // Selects the printer; false (selection unchanged) when it is unknown.
    bool select(const std::string& name);
    void setOrientation(pageframework::SheetOrientation orientation) { m_orientation = orientation; }
    // The selected printer in the set orientation; the built-in "PDF"
    // profile when the queue is gone.
    pageframework::PrinterProfile profile() const;

private:
    std::string m_name;
    pageframework::SheetOrientation m_orientation = pageframework::SheetOrientation::Portrait;
};

} // namespace kvx::app
