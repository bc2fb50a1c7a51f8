#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {

class TWPPage;

// What the fields of a page's information texts show.
struct InformationValues {
    std::string date;         // &D
    std::string time;         // &T
    std::string pageNumber;   // &P
    std::string totalPages;   // &K
    std::string pageName;     // &N
    std::string fileName;     // &F
    std::string fullPath;     // &G
};

// The three slots of an information line: left, centre, right.
enum InformationSlot { kSlotLeft = 0, kSlotCentre = 1, kSlotRight = 2 };
using InformationSlots = std::array<std::string, 3>;

// Expands an information text ("&D&\"Banco\"C&PR") into its three slots.
// Fields start at "&" and run to the next "&"; text before the first "&" is
// ignored. Leading blanks of a field are skipped, an empty field adds one
// blank to the left slot. The field's first character picks the value, the
// next one the slot ("C" centre, "R" right, anything else left; after a
// quoted literal, the character after its closing quote); every value goes
// into its slot after one blank. Unknown letters place nothing.
InformationSlots ExpandInformationText(std::string_view text, const InformationValues& values);

// The values of a page's fields: the page's `Timestamp` in the system's
// short date and long time formats (local time), its name, the last test
// file of its test set, and page numbers "1" of "1" on a graph page, the
// report page reportPage + 1 of reportPageCount on a report page, empty on
// other pages.
InformationValues InformationValuesOf(const TWPPage& page, int reportPage = 0, int reportPageCount = 1);

// The local date and time of a moment as a date-time serial (days since
// 30 December 1899).
double LocalDateTimeSerial(std::chrono::system_clock::time_point moment);

} // namespace kvx::documents
