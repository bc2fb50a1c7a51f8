/*
 * Gives every streamed object its Name and Tag table entries and a design-time position stored as
 * the typed extra properties Left and Top. Each extra is handed to the filer as a should-write
 * flag plus a reader and a writer member function. The filer calls the reader when the property
 * appears in a record and the writer when saving. Subclasses extend DefineExtraProperties by
 * calling this one first.
 */
#include "pageframework/PersistentComponent.h"

#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStreamReader.h"
#include "pageframework/ObjectStreamWriter.h"

namespace kvx::pageframework {

const ClassDescription& PersistentComponent::description() {
    static const ClassDescription description(
        "Component", nullptr,
        {
            PropertyDescriptor::string<&PersistentComponent::m_name>("Name").neverStored(),
            PropertyDescriptor::integer<&PersistentComponent::m_tag>("Tag").withDefault(0),
        });
    return description;
}

void PersistentComponent::setDesignPosition(std::int32_t left, std::int32_t top) {
    m_designLeft = left;
    m_designTop = top;
}

// The child is taken by value and left unused, so it is destroyed when this returns.
void PersistentComponent::adoptChild(std::unique_ptr<PersistentComponent>) {}

void PersistentComponent::DefineExtraProperties(ExtraPropertyFiler& filer) const {
    Persistent::DefineExtraProperties(filer);
    // A zero coordinate is not written, so reading a record without Left leaves a fresh object's
    // design position at 0.
    filer.defineProperty("Left", m_designLeft != 0, &PersistentComponent::readDesignLeft,
                         &PersistentComponent::writeDesignLeft);
    filer.defineProperty("Top", m_designTop != 0, &PersistentComponent::readDesignTop,
                         &PersistentComponent::writeDesignTop);
}

void PersistentComponent::readDesignLeft(ObjectStreamReader& in) {
    m_designLeft = in.readInteger();
}

void PersistentComponent::writeDesignLeft(ObjectStreamWriter& out) const {
    out.writeInteger(m_designLeft);
}

void PersistentComponent::readDesignTop(ObjectStreamReader& in) {
    m_designTop = in.readInteger();
}

void PersistentComponent::writeDesignTop(ObjectStreamWriter& out) const {
    out.writeInteger(m_designTop);
}

} // namespace kvx::pageframework
