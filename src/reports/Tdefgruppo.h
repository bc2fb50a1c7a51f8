#pragma once

#include "pageframework/PersistentComponent.h"

#include <memory>
#include <string>

namespace kvx::reports {

// One group of a report: its title, the sample type its rows are restricted
// to and whether it is drawn. Stored as a "Tdefgruppo" record inside the
// report's "Report" property; no property has a declared default, so the
// two Booleans are always written.
class Tdefgruppo : public pageframework::PersistentComponent {
public:
    Tdefgruppo() = default;
    Tdefgruppo(const Tdefgruppo&) = default;
    Tdefgruppo& operator=(const Tdefgruppo&) = default;

    // The type was assigned in the configuration dialog.
    bool tipizza = false;
    // The sample type of the group's rows; "*.*" means all rows. At most 255 characters.
    std::string tipo = "*.*";
    // The group title, at most 255 characters.
    std::string titolo;
    // The group is drawn.
    bool Enabled = true;

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
    static std::unique_ptr<pageframework::PersistentComponent> create();
};

} // namespace kvx::reports
