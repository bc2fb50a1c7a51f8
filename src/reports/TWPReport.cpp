/*
 * Holds a report's settings plus its groups (Tdefgruppo) and each group's columns (Tdefcanale),
 * kept in two vectors indexed by group that SetGroupCount keeps the same length. The settings are
 * streamed through the property table in description(). Groups and columns go through the extra
 * binary property "Report", whose block is the version string, the group count, each group's
 * column count and column records, then every group record and a trailer. Column labels and units
 * come from the attached test set, or from its translated labels when Traducietichette is set.
 */
#include "reports/TWPReport.h"

#include "reports/LabelFile.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStream.h"

#include "testdata/TDatabuffer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvx::reports {

namespace {

// Names of the columnsspace values in index order, so 0 is "cs_automatico" and 2 is
// "cs_impostato".
constexpr std::string_view kColumnsSpaceNames[] = {"cs_automatico", "cs_omogeneo", "cs_impostato"};
// writeReport writes both markers, but readReport skips the version and never reads the trailer.
constexpr std::string_view kBlockVersion = "Ver 1,0";
constexpr std::string_view kBlockTrailer = "End_v_1,0";
// Labels and units are cut to this many characters, so a 300-character channel name comes back as
// its first 255.
constexpr std::size_t kMaxCaption = 255;
// The least a record can take: "TPF0", two empty names and two end markers.
constexpr std::size_t kMinRecordBytes = 8;
// A group takes at least its column count and its own record.
constexpr std::size_t kMinGroupBytes = 4 + kMinRecordBytes;

std::string capped(std::string_view text) {
    return std::string(text.substr(0, kMaxCaption));
}

// Returns null for a missing test set or an index outside it, so callers need only one check.
const testdata::TdataProva* testAt(const testdata::TDatabuffer* set, int test) {
    if (set == nullptr || test < 0 || test >= set->TestCount())
        return nullptr;
    return &set->Test(test);
}

// The report and its columns can be created by name while the program runs.
const pageframework::ScopedClassRegistration reportRegistration("TWPReport", &TWPReport::create);
const pageframework::ScopedClassRegistration channelRegistration("Tdefcanale", &Tdefcanale::create);

} // namespace

TWPReport::TWPReport() = default;

TWPReport::~TWPReport() = default;

// Built once, on the first call. Each entry binds a member to the name it is streamed under, and
// the TMetaobj description is the parent.
const pageframework::ClassDescription& TWPReport::description() {
    using P = pageframework::PropertyDescriptor;
    static const pageframework::ClassDescription description(
        "TWPReport", &TMetaobj::description(),
        {
            P::integer<&TWPReport::margine_tra_gruppi>("margine_tra_gruppi"),
            P::integer<&TWPReport::margine_superiore>("margine_superiore"),
            P::integer<&TWPReport::spazio_tra_colonne>("spazio_tra_colonne"),
            P::integer<&TWPReport::margine_inferiore>("margine_inferiore"),
            P::integer<&TWPReport::rientro_laterale>("rientro_laterale"),
            P::boolean<&TWPReport::rottura_livello_gruppo>("rottura_livello_gruppo"),
            P::boolean<&TWPReport::usa_griglia>("usa_griglia"),
            P::boolean<&TWPReport::Numera>("Numera"),
            P::boolean<&TWPReport::Differenzia_righe>("Differenzia_righe"),
            P::colour<&TWPReport::colore_righe_pari>("colore_righe_pari"),
            P::colour<&TWPReport::colore_righe_dispari>("colore_righe_dispari"),
            P::enumeration<&TWPReport::columnsspace>("columnsspace", kColumnsSpaceNames),
            P::integer<&TWPReport::differenzia>("differenzia"),
            P::object<&TWPReport::Consideralista>("Consideralista"),
            P::object<&TWPReport::FontT>("FontT"),
            P::boolean<&TWPReport::Titola_tipi>("Titola_tipi"),
            P::integer<&TWPReport::Titolotipi_Align>("Titolotipi_Align"),
            P::integer<&TWPReport::ReportAlign>("ReportAlign"),
            P::boolean<&TWPReport::piepagina_on_bottom>("piepagina_on_bottom"),
            P::integer<&TWPReport::GridWidth>("GridWidth"),
            P::colour<&TWPReport::Gridcolor>("Gridcolor"),
            P::boolean<&TWPReport::Traducietichette>("Traducietichette"),
            P::boolean<&TWPReport::RipetiINT>("RipetiINT"),
            P::boolean<&TWPReport::RipetiPie>("RipetiPie"),
        });
    return description;
}

// Factory used by the class registrations to create a report by name.
std::unique_ptr<pageframework::PersistentComponent> TWPReport::create() {
    return std::make_unique<TWPReport>();
}

// Returns 0 for a group that does not exist, so column loops over a bad index do nothing.
int TWPReport::ChannelCount(int g) const {
    if (g < 0 || g >= static_cast<int>(m_channels.size()))
        return 0;
    return static_cast<int>(m_channels[g].size());
}

Tdefgruppo* TWPReport::GetGroup(int g) {
    if (g < 0 || g >= GroupCount())
        return nullptr;
    return m_groups[g].get();
}

// Reuses the non-const lookup, which changes nothing.
const Tdefgruppo* TWPReport::GetGroup(int g) const {
    return const_cast<TWPReport*>(this)->GetGroup(g);
}

// A bad g needs no separate check, because ChannelCount then returns 0 and every j fails the test.
Tdefcanale* TWPReport::GetChannel(int g, int j) {
    if (j < 0 || j >= ChannelCount(g))
        return nullptr;
    return m_channels[g][j].get();
}

const Tdefcanale* TWPReport::GetChannel(int g, int j) const {
    return const_cast<TWPReport*>(this)->GetChannel(g, j);
}

void TWPReport::SetGroupCount(int n) {
    // A negative count is treated as zero.
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    // The columns of the rows that go are freed first.
    if (count < m_channels.size())
        m_channels.resize(count);
    if (count < m_groups.size())
        m_groups.resize(count);
    while (m_groups.size() < count)
        m_groups.push_back(std::make_unique<Tdefgruppo>());
    // Keeps one column list per group, and any new group starts with an empty list.
    m_channels.resize(count);
}

// An unknown group is ignored. Columns beyond the current count are default-constructed, and those
// past the new count are destroyed.
void TWPReport::SetChannelCount(int g, int n) {
    if (g < 0 || g >= static_cast<int>(m_channels.size()))
        return;
    auto& columns = m_channels[g];
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    if (count < columns.size())
        columns.resize(count);
    while (columns.size() < count)
        columns.push_back(std::make_unique<Tdefcanale>());
}

// Empties every group's columns but keeps the groups themselves.
void TWPReport::ClearChannels() {
    for (auto& columns : m_channels)
        columns.clear();
}

// Groups are held by pointer, so the returned reference stays valid while the group is kept.
Tdefgruppo& TWPReport::AddGroup(std::string titolo) {
    SetGroupCount(GroupCount() + 1);
    Tdefgruppo& group = *m_groups.back();
    group.titolo = std::move(titolo);
    return group;
}

// Unlike SetChannelCount, which ignores a bad group, this throws std::out_of_range.
Tdefcanale& TWPReport::AddChannel(int g, std::int32_t prova, std::int32_t canale) {
    if (g < 0 || g >= GroupCount())
        throw std::out_of_range("TWPReport::AddChannel: no group " + std::to_string(g));
    SetChannelCount(g, ChannelCount(g) + 1);
    Tdefcanale& column = *m_channels[g].back();
    column.Prova = prova;
    column.Canale = canale;
    return column;
}

// Uses only the channel index, so channel 3 gets the same translated entry in every test. Returns
// null when translation is off, there is no test set, or the index is outside the list.
const std::string* TWPReport::translatedLabel(int channel) const {
    if (!Traducietichette || TestSet == nullptr || channel < 0 ||
        channel >= static_cast<int>(TestSet->ChannelLabels.size()))
        return nullptr;
    return &TestSet->ChannelLabels[channel];
}

// A translated entry is split by SplitChannelLabel and its label part is used; otherwise the
// test's own channel name. Empty when neither exists.
std::string TWPReport::ChannelLabel(int test, int channel) const {
    if (const std::string* entry = translatedLabel(channel))
        return capped(SplitChannelLabel(*entry).label);
    const testdata::TdataProva* prova = testAt(TestSet, test);
    if (prova == nullptr || channel < 0 || channel >= static_cast<int>(prova->ChannelNames.size()))
        return {};
    return capped(prova->ChannelNames[channel]);
}

std::string TWPReport::ChannelUnit(int test, int channel) const {
    if (const std::string* entry = translatedLabel(channel))
        return capped(SplitChannelLabel(*entry).unit);
    const testdata::TdataProva* prova = testAt(TestSet, test);
    if (prova == nullptr || channel < 0 || channel >= static_cast<int>(prova->ChannelUnits.size()))
        return {};
    return capped(prova->ChannelUnits[channel]);
}

// The longest channel among the group's columns: columns of 10 and 25 samples give 25 rows.
// Columns whose test or channel is missing are skipped, so a group without any valid column gives
// 0.
int TWPReport::GroupRowCount(int g) const {
    int rows = 0;
    for (int j = 0; j < ChannelCount(g); ++j) {
        const Tdefcanale& column = *m_channels[g][j];
        const testdata::TdataProva* prova = testAt(TestSet, column.Prova);
        if (prova == nullptr || column.Canale < 0 || column.Canale >= prova->VectorCount())
            continue;
        rows = std::max(rows, prova->Channel(column.Canale).Count());
    }
    return rows;
}

// The base class's extra properties come first, then the binary "Report" block.
void TWPReport::DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const {
    TMetaobj::DefineExtraProperties(filer);
    filer.defineBinaryProperty("Report", true, &TWPReport::readReport, &TWPReport::writeReport);
}

void TWPReport::readReport(base::ByteReader& in) {
    // The version is not looked at, and neither is the trailer. The group
    // count is checked against the block before the report changes.
    in.shortString();
    const std::int32_t groupCount = in.i32();
    if (!in.ok() || !in.fits(groupCount, kMinGroupBytes))
        return;
    // The block replaces every group and column: new groups take what the
    // records leave out from their initial values, not from the old groups.
    ClearChannels();
    SetGroupCount(0);
    // Cached pages are dropped and RebuildNeeded is set, so nothing laid out from the old groups
    // is reused.
    m_pages.clear();
    RebuildNeeded = true;
    // All groups exist before any column count is read. A failure further on leaves the groups and
    // columns read so far, with defaults for the rest.
    SetGroupCount(groupCount);
    for (int g = 0; g < groupCount; ++g) {
        const std::int32_t columnCount = in.i32();
        // Each column count is checked against the smallest record size before that group's
        // columns are created.
        if (!in.ok() || !in.fits(columnCount, kMinRecordBytes))
            return;
        SetChannelCount(g, columnCount);
        // All of a group's column records come before the next group's column count.
        for (const auto& column : m_channels[g]) {
            if (!pageframework::ReadObject(in, *column))
                return;
        }
    }
    // The group records follow all the columns, in the order writeReport writes them.
    for (const auto& group : m_groups) {
        if (!pageframework::ReadObject(in, *group))
            return;
    }
}

// The group count comes from m_groups and the column lists from m_channels; this matches because
// SetGroupCount keeps both vectors the same length.
void TWPReport::writeReport(base::ByteWriter& out) const {
    out.shortString(kBlockVersion);
    out.i32(static_cast<std::int32_t>(m_groups.size()));
    for (const auto& columns : m_channels) {
        out.i32(static_cast<std::int32_t>(columns.size()));
        for (const auto& column : columns)
            pageframework::WriteObject(out, *column);
    }
    for (const auto& group : m_groups)
        pageframework::WriteObject(out, *group);
    out.shortString(kBlockTrailer);
}

} // namespace kvx::reports
