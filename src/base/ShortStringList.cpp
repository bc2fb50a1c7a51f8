/*
 * Writes a list of texts as a 32-bit count followed by each text as a short string, and reads such
 * a list back through ByteReader.
 */
#include "base/ShortStringList.h"

namespace kvx::base {

void writeShortStrings(ByteWriter& out, const std::vector<std::string>& texts) {
    out.i32(static_cast<std::int32_t>(texts.size()));
    for (const std::string& text : texts)
        out.shortString(text);
}

void readShortStrings(ByteReader& in, std::vector<std::string>& texts) {
    texts.clear();
    // Every entry takes at least its length byte.
    const std::size_t count = in.count(1);
    // The loop stops at the first read failure, and a text whose read failed is not kept.
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        std::string text = in.shortString();
        if (in.ok())
            texts.push_back(std::move(text));
    }
}

} // namespace kvx::base
