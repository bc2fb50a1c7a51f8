#pragma once

#include "graphs/TWPSection.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <memory>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::graphs {

// One column of a graph: up to eight sections stacked top to bottom, which it owns.
class TWPSide {
public:
    static constexpr int kMaxSections = 8;

    int SectionCount() const { return static_cast<int>(m_sections.size()); }
    // EItemsinvalid "Invalid Section" outside 0 .. SectionCount() - 1.
    TWPSection& Section(int index);
    const TWPSection& Section(int index) const;
    // Appends a new section and returns it; a full side returns null.
    TWPSection* AddSection();
    // Removes and frees one section with its axes; EItemsinvalid "Invalid
    // Section" outside the list.
    void DeleteSection(int index);
    void Clear() { m_sections.clear(); }
    // Every axis, sections top to bottom, axes left to right.
    std::vector<TAsse*> Axes() const;

    // The side as the graph stream holds it: the section count, then per
    // section its Size, its axis count and the axes' object records.
    void writeSide(base::ByteWriter& out) const;
    // Replaces the side's sections with those in the stream: at most eight
    // sections are created and only the sections that exist are read, each
    // with at most eight new axes (given data). On a failure the side keeps
    // what was read and in holds the error.
    base::Result<void> readSide(base::ByteReader& in, const testdata::TDatabuffer* data);

private:
    std::vector<std::unique_ptr<TWPSection>> m_sections;
};

} // namespace kvx::graphs
