/*
 * Streams a picture's raw bytes as one binary extra property; the filer calls readData or
 * writeData, which frame the bytes with a 32-bit length.
 */
#include "pageframework/PersistentBitmap.h"

#include "pageframework/ExtraPropertyFiler.h"

namespace kvx::pageframework {

const ClassDescription& PersistentBitmap::description() {
    static const ClassDescription description("Bitmap", nullptr, {});
    return description;
}

void PersistentBitmap::DefineExtraProperties(ExtraPropertyFiler& filer) const {
    Persistent::DefineExtraProperties(filer);
    // The second argument is the should-write test, so an empty picture writes no Data property.
    filer.defineBinaryProperty("Data", !m_bmpFile.empty(), &PersistentBitmap::readData, &PersistentBitmap::writeData);
}

void PersistentBitmap::readData(base::ByteReader& in) {
    const std::uint32_t length = in.u32();
    if (!in.ok())
        return;
    // A corrupt length larger than the bytes left marks the stream failed and keeps the previous
    // picture rather than reading past the end.
    if (length > in.remaining()) {
        in.fail("Stream read error");
        return;
    }
    const auto bytes = in.bytes(length);
    m_bmpFile.assign(bytes.begin(), bytes.end());
}

void PersistentBitmap::writeData(base::ByteWriter& out) const {
    out.u32(static_cast<std::uint32_t>(m_bmpFile.size()));
    out.bytes(m_bmpFile);
}

} // namespace kvx::pageframework
