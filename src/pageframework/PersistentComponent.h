#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvx::pageframework {

class ObjectStreamReader;
class ObjectStreamWriter;

// A streamed object with a name: what one object record stores. Its table
// starts with `Name` (never written: the record header holds it) and `Tag`
// (default 0). Plain components also carry a design-time position, the
// typed extra properties "Left" and "Top", written only when not zero.
class PersistentComponent : public Persistent {
public:
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    std::int32_t tag() const { return m_tag; }
    void setTag(std::int32_t tag) { m_tag = tag; }
    std::int32_t designLeft() const { return m_designLeft; }
    std::int32_t designTop() const { return m_designTop; }
    void setDesignPosition(std::int32_t left, std::int32_t top);

    // Called once on every object a ReadObject call read, after the whole
    // record has been read.
    virtual void AfterLoad() {}
    // Receives an object read from a child record (the system never writes
    // any). The default drops it.
    virtual void adoptChild(std::unique_ptr<PersistentComponent> child);

    void DefineExtraProperties(ExtraPropertyFiler& filer) const override;

    static const ClassDescription& description();

protected:
    PersistentComponent() = default;
    PersistentComponent(const PersistentComponent&) = default;
    PersistentComponent& operator=(const PersistentComponent&) = default;

private:
    void readDesignLeft(ObjectStreamReader& in);
    void writeDesignLeft(ObjectStreamWriter& out) const;
    void readDesignTop(ObjectStreamReader& in);
    void writeDesignTop(ObjectStreamWriter& out) const;

    std::string m_name;
    std::int32_t m_tag = 0;
    std::int32_t m_designLeft = 0;
    std::int32_t m_designTop = 0;
};

} // namespace kvx::pageframework
