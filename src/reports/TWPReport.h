#pragma once

#include "reports/Tdefcanale.h"
#include "reports/Tdefgruppo.h"

#include "pageframework/Canvas.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentStringList.h"
#include "pageframework/TMetaobj.h"
#include "pageframework/TextMetrics.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::reports {

// How the columns of a group get their widths.
enum class ColumnsSpace : std::uint8_t { Automatico, Omogeneo, Impostato };

// The report element of a report page: tables of channel values of the
// loaded tests in groups, each group an ordered list of columns. Margins are
// in millimetres, `rientro_laterale`, `GridWidth` and the page spaces in
// printer dots. Persisted after the `TMetaobj` properties with the binary
// extra property "Report" that holds every column and group as an embedded
// record; none of the report's own properties has a declared default.
class TWPReport : public pageframework::TMetaobj {
public:
    TWPReport();
    ~TWPReport() override;

    // Persisted, in stream order.
    std::int32_t margine_tra_gruppi = 5;
    std::int32_t margine_superiore = 5;
    std::int32_t spazio_tra_colonne = 1;
    std::int32_t margine_inferiore = 5;
    std::int32_t rientro_laterale = 1;
    bool rottura_livello_gruppo = true;
    bool usa_griglia = false;
    bool Numera = true;
    bool Differenzia_righe = false;
    std::uint32_t colore_righe_pari = 0xFFFFFF;
    std::uint32_t colore_righe_dispari = 0xFFFFFF;
    ColumnsSpace columnsspace = ColumnsSpace::Automatico;
    // 0-based channel that holds the sample type; -1: types are not distinguished.
    std::int32_t differenzia = -1;
    pageframework::PersistentStringList Consideralista;
    pageframework::PersistentFont FontT;
    bool Titola_tipi = false;
    std::uint16_t Titolotipi_Align = kAlignCentre;
    std::uint16_t ReportAlign = kAlignLeft;
    bool piepagina_on_bottom = false;
    std::int32_t GridWidth = 2;
    std::uint32_t Gridcolor = 0;
    bool Traducietichette = false;
    bool RipetiINT = false;
    bool RipetiPie = false;

    // Not persisted: set by the page that shows the report.
    const testdata::TDatabuffer* TestSet = nullptr;
    std::int32_t HeaderSpace = 0;
    std::int32_t FooterSpace = 0;
    std::int32_t CurrentPage = 0;
    std::int32_t RenderedPage = 0;
    std::int32_t FooterTop = 0;
    // The report is built again at the next paint that redraws it.
    bool RebuildNeeded = true;
    // Whether the page shows its footer (then the footer takes room after
    // the table); set by the page before each layout.
    bool PageFooterEnabled = false;
    // Called after every build attempt (the page lays itself out again) and
    // after ShowReportPage (the page redraws).
    std::function<void()> OnBuilt;
    std::function<void()> OnPageShown;

    // Building and showing, in printer dots of a printer of the given
    // resolution, with text measured by metrics.
    // Lays the groups out into report pages of the `PageRect` size: group
    // titles, the two header lines repeated on every report page a group
    // runs onto, rows numbered across pages, row or column colours and the
    // grid; sets `FooterTop`, then calls `OnBuilt`. A failure ends the build
    // and keeps the pages built so far. Always at least one report page; a
    // report without area gets one empty page.
    void BuildReport(const pageframework::TextMetrics& metrics, std::int32_t dpiX, std::int32_t dpiY);
    // What a paint does: the base paint, then, on a page, builds when
    // `NeedsRedraw` and `RebuildNeeded` are both set, clearing both;
    // `CurrentPage` is kept within the pages.
    void Paint(const pageframework::TextMetrics& metrics, std::int32_t dpiX, std::int32_t dpiY);
    // The built report pages, each a list of the `PageRect` size.
    const std::vector<std::shared_ptr<const pageframework::DisplayList>>& ReportPages() const { return m_pages; }
    int ReportPageCount() const { return static_cast<int>(m_pages.size()); }
    // Report page n, or null when there is none.
    std::shared_ptr<const pageframework::DisplayList> ReportPage(int n) const;
    // `CurrentPage` and `RenderedPage` := n, then `OnPageShown`.
    void ShowReportPage(int n);
    // Draws report page `CurrentPage` over (0, 0) to the `PageRect` size;
    // nothing before the first build.
    void DrawContent(pageframework::Canvas& canvas) const;

    // The number of groups (channel rows).
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    // The column count of group g; 0 for a group that does not exist.
    int ChannelCount(int g) const;
    // Null when g (or j) is outside the lists.
    Tdefgruppo* GetGroup(int g);
    const Tdefgruppo* GetGroup(int g) const;
    Tdefcanale* GetChannel(int g, int j);
    const Tdefcanale* GetChannel(int g, int j) const;

    // Cuts the groups (with their columns) to n or fills up with new groups;
    // a negative n counts as 0.
    void SetGroupCount(int n);
    // Appends new columns to group g or frees columns from its end until it
    // has n (a negative n counts as 0); nothing for a group that does not exist.
    void SetChannelCount(int g, int n);
    // Frees every column of every group; the groups stay.
    void ClearChannels();

    // Building by code: a new group at the end, and a new column at the end
    // of group g showing channel canale of test prova (both 0-based).
    Tdefgruppo& AddGroup(std::string titolo = {});
    Tdefcanale& AddChannel(int g, std::int32_t prova, std::int32_t canale);

    // The column caption of a channel: with `Traducietichette` and an entry
    // of the test set's channel label table at that index, the entry's text
    // before (label) and after (unit) its first "§"; otherwise the test's
    // channel name and unit. Empty when neither exists; at most 255 characters.
    std::string ChannelLabel(int test, int channel) const;
    std::string ChannelUnit(int test, int channel) const;
    // The largest sample count among the group's columns whose test exists
    // and whose channel is not -1.
    int GroupRowCount(int g) const;

    void DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const override;
    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
    static std::unique_ptr<pageframework::PersistentComponent> create();

private:
    // "Ver 1,0", the group count, each group's column count and column
    // records, the group records, "End_v_1,0".
    void readReport(base::ByteReader& in);
    void writeReport(base::ByteWriter& out) const;
    // The label table entry for a channel, when the report translates labels.
    const std::string* translatedLabel(int channel) const;

    std::vector<std::shared_ptr<const pageframework::DisplayList>> m_pages;
    std::vector<std::unique_ptr<Tdefgruppo>> m_groups;
    // One list of columns per group, parallel to m_groups.
    std::vector<std::vector<std::unique_ptr<Tdefcanale>>> m_channels;
};

} // namespace kvx::reports
