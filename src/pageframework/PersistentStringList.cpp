/*
 * Streams a list of text lines as one typed extra property framed by list markers; the filer calls
 * readStrings or writeStrings when it reaches or saves that property.
 */
#include "pageframework/PersistentStringList.h"

#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStreamReader.h"
#include "pageframework/ObjectStreamWriter.h"

namespace kvx::pageframework {

const ClassDescription& PersistentStringList::description() {
    static const ClassDescription description("StringList", nullptr, {});
    return description;
}

void PersistentStringList::DefineExtraProperties(ExtraPropertyFiler& filer) const {
    Persistent::DefineExtraProperties(filer);
    filer.defineProperty("Strings", !m_lines.empty(), &PersistentStringList::readStrings,
                         &PersistentStringList::writeStrings);
}

void PersistentStringList::readStrings(ObjectStreamReader& in) {
    in.readListBegin();
    // Clearing here makes a read replace the lines rather than append; an empty list leaves none.
    m_lines.clear();
    // Reads one string per entry until the reader reports the end of the list.
    while (!in.endOfList())
        m_lines.push_back(in.readString());
    in.readListEnd();
}

void PersistentStringList::writeStrings(ObjectStreamWriter& out) const {
    out.writeListBegin();
    for (const std::string& line : m_lines)
        out.writeString(line);
    out.writeListEnd();
}

} // namespace kvx::pageframework
