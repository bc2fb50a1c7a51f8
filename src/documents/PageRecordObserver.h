#pragma once

#include "base/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::documents {

enum class PagePart : std::uint8_t;
enum class TPAGEKIND : std::uint8_t;

// Sees a page record as TWPPage::ReadPageRecord reads it, for a dump of the
// file: each field with the byte offset of its first byte, and the records
// of the parts, which the observer reads in the page's place.
class PageRecordObserver {
public:
    virtual ~PageRecordObserver() = default;
    // A field read whole: its name as the record calls it and its value as text.
    virtual void field(std::size_t offset, std::string_view name, const std::string& value) = 0;
    // The part's record at in's position, read by the observer instead of
    // the page, which keeps its own part: the header or footer cell record,
    // or the main element of a page of the given kind (a graph stream, a
    // report record, nothing for the other kinds). A failure fails in.
    virtual void part(PagePart part, TPAGEKIND kind, base::ByteReader& in) = 0;
};

} // namespace kvx::documents
