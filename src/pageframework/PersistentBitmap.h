#pragma once

#include "pageframework/ClassDescription.h"
#include "pageframework/Persistent.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <cstdint>
#include <vector>

namespace kvx::pageframework {

// A picture as element records store it: one binary extra property "Data"
// under the owning property's name, written only when the picture is not
// empty. Its payload is a 4-byte length and that many bytes of a complete
// BMP file ("BM" first); a length of 0 is an empty picture. The bytes are
// kept as they were read, so writing gives them back unchanged.
class PersistentBitmap : public Persistent {
public:
    PersistentBitmap() = default;
    explicit PersistentBitmap(std::vector<std::uint8_t> bmpFile) : m_bmpFile(std::move(bmpFile)) {}

    bool empty() const { return m_bmpFile.empty(); }
    const std::vector<std::uint8_t>& bmpFile() const { return m_bmpFile; }
    void setBmpFile(std::vector<std::uint8_t> bytes) { m_bmpFile = std::move(bytes); }

    void DefineExtraProperties(ExtraPropertyFiler& filer) const override;
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

    friend bool operator==(const PersistentBitmap&, const PersistentBitmap&) = default;

private:
    void readData(base::ByteReader& in);
    void writeData(base::ByteWriter& out) const;

    std::vector<std::uint8_t> m_bmpFile;
};

} // namespace kvx::pageframework
