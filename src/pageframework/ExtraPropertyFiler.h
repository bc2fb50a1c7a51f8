#pragma once

#include "pageframework/Persistent.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kvx::pageframework {

class ObjectStreamReader;
class ObjectStreamWriter;

// One property that a class names in DefineExtraProperties instead of its
// table. A typed one writes and reads exactly one tagged value; a binary one
// fills a byte buffer that the record holds as a Binary value, and reads from
// that buffer only.
struct ExtraProperty {
    std::string name;
    // Whether the object has data to write for it.
    bool hasData = false;
    bool binary = false;
    std::function<void(Persistent&, ObjectStreamReader&)> readTyped;
    std::function<void(const Persistent&, ObjectStreamWriter&)> writeTyped;
    // A binary reader reports failures through the byte reader's sticky error.
    std::function<void(Persistent&, base::ByteReader&)> readBinary;
    std::function<void(const Persistent&, base::ByteWriter&)> writeBinary;
};

// Collects the extra properties an object names, in the order it names them;
// the writer writes those with data, the reader looks up the one it meets.
class ExtraPropertyFiler {
public:
    template <class X>
    void defineProperty(std::string name, bool hasData, void (X::*read)(ObjectStreamReader&),
                        void (X::*write)(ObjectStreamWriter&) const) {
        static_assert(std::is_base_of_v<Persistent, X>);
        ExtraProperty property;
        property.name = std::move(name);
        property.hasData = hasData;
        property.readTyped = [read](Persistent& object, ObjectStreamReader& in) { (static_cast<X&>(object).*read)(in); };
        property.writeTyped = [write](const Persistent& object, ObjectStreamWriter& out) {
            (static_cast<const X&>(object).*write)(out);
        };
        m_properties.push_back(std::move(property));
    }

    template <class X>
    void defineBinaryProperty(std::string name, bool hasData, void (X::*read)(base::ByteReader&),
                              void (X::*write)(base::ByteWriter&) const) {
        static_assert(std::is_base_of_v<Persistent, X>);
        ExtraProperty property;
        property.name = std::move(name);
        property.hasData = hasData;
        property.binary = true;
        property.readBinary = [read](Persistent& object, base::ByteReader& in) { (static_cast<X&>(object).*read)(in); };
        property.writeBinary = [write](const Persistent& object, base::ByteWriter& out) {
            (static_cast<const X&>(object).*write)(out);
        };
        m_properties.push_back(std::move(property));
    }

    const std::vector<ExtraProperty>& properties() const { return m_properties; }
    // The first property of that name, matched without regard to letter case.
    const ExtraProperty* find(std::string_view name) const;

private:
    std::vector<ExtraProperty> m_properties;
};

} // namespace kvx::pageframework
