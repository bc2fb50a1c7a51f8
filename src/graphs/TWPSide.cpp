/*
 * Manages a side's owned sections and moves them to and from the graph stream. Axes flattens every
 * section's axes into one list of non-owning pointers, which stay valid only until sections or
 * axes are deleted or cleared. writeSide emits the section count, then for each section its Size,
 * its axis count and each axis as an object record. readSide mirrors that layout: it first creates
 * all sections, then for each one reads Size and count, creates the axes and reads their records
 * in turn.
 */
#include "graphs/TWPSide.h"

#include "graphs/EItemsinvalid.h"

#include "pageframework/ObjectStream.h"

#include <algorithm>

namespace kvx::graphs {

namespace {

constexpr const char* kInvalidSection = "Invalid Section";

} // namespace

TWPSection& TWPSide::Section(int index) {
    if (index < 0 || index >= SectionCount())
        throw EItemsinvalid(kInvalidSection);
    return *m_sections[static_cast<std::size_t>(index)];
}

const TWPSection& TWPSide::Section(int index) const {
    if (index < 0 || index >= SectionCount())
        throw EItemsinvalid(kInvalidSection);
    return *m_sections[static_cast<std::size_t>(index)];
}

TWPSection* TWPSide::AddSection() {
    if (SectionCount() >= kMaxSections)
        return nullptr;
    m_sections.push_back(std::make_unique<TWPSection>());
    return m_sections.back().get();
}

void TWPSide::DeleteSection(int index) {
    if (index < 0 || index >= SectionCount())
        throw EItemsinvalid(kInvalidSection);
    m_sections.erase(m_sections.begin() + index);
}

std::vector<TAsse*> TWPSide::Axes() const {
    std::vector<TAsse*> axes;
    for (const auto& section : m_sections)
        for (int i = 0; i < section->AxisCount(); ++i)
            axes.push_back(&section->Axis(i));
    return axes;
}

void TWPSide::writeSide(base::ByteWriter& out) const {
    out.i32(SectionCount());
    for (const auto& section : m_sections) {
        out.i32(section->Size);
        out.i32(section->AxisCount());
        for (int i = 0; i < section->AxisCount(); ++i)
            pageframework::WriteObject(out, section->Axis(i));
    }
}

base::Result<void> TWPSide::readSide(base::ByteReader& in, const testdata::TDatabuffer* data) {
    // Clearing first makes the read a replacement, so a failure on the count leaves the side
    // empty.
    m_sections.clear();
    const std::int32_t sectionCount = in.i32();
    if (!in.ok())
        return in.takeError();
    // A stream written by the system never has more than eight; the sections
    // beyond are neither created nor read.
    for (std::int32_t i = 0; i < std::min<std::int32_t>(sectionCount, kMaxSections); ++i)
        AddSection();
    for (const auto& section : m_sections) {
        section->ClearAxes();
        const std::int32_t size = in.i32();
        if (!in.ok())
            return in.takeError();
        section->Size = size;
        const std::int32_t axisCount = in.i32();
        if (!in.ok())
            return in.takeError();
        // Example: an axis count of 10 creates eight axes and so reads eight records; a negative
        // count creates none.
        for (std::int32_t i = 0; i < std::min<std::int32_t>(axisCount, TWPSection::kMaxAxes); ++i)
            section->AddAxis(std::make_unique<TAsse>(data));
        for (int i = 0; i < section->AxisCount(); ++i) {
            TAsse& axis = section->Axis(i);
            axis.PrepareForRecord();
            const base::Result<void> read = pageframework::ReadObject(in, axis);
            // The first failing record stops the read: earlier sections keep what was read, and
            // later ones stay as freshly created sections with Size 100 and no axes.
            if (!read)
                return read;
        }
    }
    return {};
}

} // namespace kvx::graphs
