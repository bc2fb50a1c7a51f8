#pragma once

#include "../pageframework/RecordBytes.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Report records assembled by hand from the property tables, in stream
// order, so that fixtures do not come from the writer under test.
namespace kvx::reports::testing {

using pageframework::testing::RecordBytes;

// The default font "Orvane" 8 points at 96 pixels per inch, under a prefix.
inline RecordBytes& defaultFont(RecordBytes& bytes, std::string_view prefix) {
    const std::string p(prefix);
    return bytes.name(p + ".Charset").ident("DEFAULT_CHARSET")
        .name(p + ".Color").ident("clBlack")
        .name(p + ".Height").int8(-11)
        .name(p + ".Name").string("Orvane")
        .name(p + ".Style").set({});
}

// A column with the initial values but for its test, channel and format.
inline RecordBytes channelRecord(std::int32_t prova, std::int32_t canale, std::string_view formato = "0.0") {
    RecordBytes bytes;
    bytes.header("Tdefcanale")
        .name("pwidth").int8(0)
        .name("Height").int8(0)
        .name("DIMW").extended("4002", "A000000000000000")  // 10.0
        .name("DIMH").extended("4002", "A000000000000000")
        .name("Grid").ident("gs_both");
    defaultFont(bytes, "FontI");
    defaultFont(bytes, "FontD");
    bytes.name("Canale").int8(static_cast<std::int8_t>(canale))
        .name("Prova").int8(static_cast<std::int8_t>(prova))
        .name("Align").int8(0)
        .name("IAlign").int8(6);
    if (!formato.empty())
        bytes.name("formato").string(formato);
    return bytes.end();
}

inline RecordBytes groupRecord(bool tipizza, std::string_view tipo, std::string_view titolo, bool enabled) {
    RecordBytes bytes;
    bytes.header("Tdefgruppo").name("tipizza").tag(tipizza ? RecordBytes::True : RecordBytes::False);
    if (!tipo.empty())
        bytes.name("tipo").string(tipo);
    if (!titolo.empty())
        bytes.name("titolo").string(titolo);
    return bytes.name("Enabled").tag(enabled ? RecordBytes::True : RecordBytes::False).end();
}

// The "Report" block: per group its column count and column records, then
// the group records.
inline std::vector<std::uint8_t> reportBlock(const std::vector<std::vector<RecordBytes>>& columns,
                                             const std::vector<RecordBytes>& groups) {
    RecordBytes bytes;
    bytes.shortString("Ver 1,0").le(groups.size(), 4);
    for (const auto& group : columns) {
        bytes.le(group.size(), 4);
        for (const RecordBytes& column : group)
            bytes.append(column);
    }
    for (const RecordBytes& group : groups)
        bytes.append(group);
    bytes.shortString("End_v_1,0");
    return bytes.bytes();
}

// A new report's record (a 20 x 20 pixel control) holding the given block.
inline RecordBytes reportRecord(const std::vector<std::uint8_t>& block) {
    RecordBytes bytes;
    bytes.header("TWPReport")
        .name("Left").int8(0)
        .name("Top").int8(0)
        .name("Width").int8(20)
        .name("Height").int8(20)
        .name("margine_tra_gruppi").int8(5)
        .name("margine_superiore").int8(5)
        .name("spazio_tra_colonne").int8(1)
        .name("margine_inferiore").int8(5)
        .name("rientro_laterale").int8(1)
        .name("rottura_livello_gruppo").tag(RecordBytes::True)
        .name("usa_griglia").tag(RecordBytes::False)
        .name("Numera").tag(RecordBytes::True)
        .name("Differenzia_righe").tag(RecordBytes::False)
        .name("colore_righe_pari").ident("clWhite")
        .name("colore_righe_dispari").ident("clWhite")
        .name("columnsspace").ident("cs_automatico")
        .name("differenzia").int8(-1);
    defaultFont(bytes, "FontT");
    bytes.name("Titola_tipi").tag(RecordBytes::False)
        .name("Titolotipi_Align").int8(6)
        .name("ReportAlign").int8(0)
        .name("piepagina_on_bottom").tag(RecordBytes::False)
        .name("GridWidth").int8(2)
        .name("Gridcolor").ident("clBlack")
        .name("Traducietichette").tag(RecordBytes::False)
        .name("RipetiINT").tag(RecordBytes::False)
        .name("RipetiPie").tag(RecordBytes::False)
        .name("Report").binary(block);
    return bytes.end();
}

// Two groups: three columns of test 0 (channels 1, 2, 3) and one column of
// test 1 (channel 4), the second group typed.
inline RecordBytes twoGroupReportRecord() {
    return reportRecord(reportBlock({{channelRecord(0, 1), channelRecord(0, 2, "0.00"), channelRecord(0, 3, "Stringa")},
                                     {channelRecord(1, 4, "0")}},
                                    {groupRecord(false, "*.*", "Forze", true), groupRecord(true, "A1", "", false)}));
}

} // namespace kvx::reports::testing
