#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"

#include <string>
#include <vector>

namespace kvx::pageframework {

class ObjectStreamReader;
class ObjectStreamWriter;

// A list of 8-bit text lines as element records store it: one typed extra
// property "Strings" under the owning property's name, written only when
// there is at least one line: List, each line as a string value, EndOfList.
// Reading it replaces all lines.
class PersistentStringList : public Persistent {
public:
    PersistentStringList() = default;
    explicit PersistentStringList(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    const std::vector<std::string>& lines() const { return m_lines; }
    std::vector<std::string>& lines() { return m_lines; }
    void setLines(std::vector<std::string> lines) { m_lines = std::move(lines); }

    void DefineExtraProperties(ExtraPropertyFiler& filer) const override;
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const PersistentStringList&, const PersistentStringList&) = default;

private:
    void readStrings(ObjectStreamReader& in);
    void writeStrings(ObjectStreamWriter& out) const;

    std::vector<std::string> m_lines;
};

} // namespace kvx::pageframework
