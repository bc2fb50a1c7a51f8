/*
 * Turns a page's information texts into the left, centre and right strings of an information line,
 * and builds the values their "&" fields show. InformationValuesOf reads the page's timestamp
 * through LocalDateTimeSerial, formats it as date and time, and fills in the page numbers, the
 * page name and the last test file's name and path. ExpandInformationText cuts a text at each "&"
 * and hands every field to expandField, which appends the chosen value to the slot its letter
 * picks. No state is shared, so callers build the values first and then pass them to each
 * expansion.
 */
#include "documents/PageInformation.h"

#include "documents/DocumentBuilder.h"
#include "documents/TWPPage.h"

#include "base/DateTimeFormat.h"
#include "testdata/TDatabuffer.h"

#include <ctime>

namespace kvx::documents {

namespace {

// Only 'C' and 'R', in either case, move a value off the left slot; a missing letter ('\0') or any
// other character keeps it left.
InformationSlot slotOf(char letter) {
    switch (letter) {
    case 'C':
    case 'c': return kSlotCentre;
    case 'R':
    case 'r': return kSlotRight;
    default: return kSlotLeft;
    }
}

// One field, without its "&".
void expandField(std::string_view field, const InformationValues& values, InformationSlots& slots) {
    // Skips leading blanks, so "  PR" is read as "PR".
    std::size_t start = 0;
    while (start < field.size() && field[start] == ' ')
        ++start;
    field.remove_prefix(start);
    // A field that is empty or only blanks, as between "&&" or after a trailing "&", still adds
    // one blank to the left slot.
    if (field.empty()) {
        slots[kSlotLeft] += ' ';
        return;
    }
    const char selector = field[0];
    const char slotLetter = field.size() > 1 ? field[1] : '\0';
    const std::string* value = nullptr;
    switch (selector) {
    case 'D': value = &values.date; break;
    case 'T': value = &values.time; break;
    case 'P': value = &values.pageNumber; break;
    case 'K': value = &values.totalPages; break;
    case 'N': value = &values.pageName; break;
    case 'F': value = &values.fileName; break;
    case 'G': value = &values.fullPath; break;
    // For "\"Banco\"C" the literal is Banco and the letter after the closing quote is C, so the
    // centre slot gets " Banco". Without a closing quote, the rest of the field is the literal and
    // it goes to the left slot.
    case '"': {
        const std::size_t close = field.find('"', 1);
        const std::string_view literal =
            close == std::string_view::npos ? field.substr(1) : field.substr(1, close - 1);
        const char letter = close != std::string_view::npos && close + 1 < field.size() ? field[close + 1] : '\0';
        std::string& slot = slots[slotOf(letter)];
        slot += ' ';
        slot += literal;
        return;
    }
    // An unknown selector adds nothing, not even the blank.
    default: return;
    }
    // For "PR" with pageNumber "3", the right slot gets " 3".
    std::string& slot = slots[slotOf(slotLetter)];
    slot += ' ';
    slot += *value;
}

} // namespace

InformationSlots ExpandInformationText(std::string_view text, const InformationValues& values) {
    InformationSlots slots;
    // The search starts at the first "&", so any text before it is dropped.
    std::size_t at = text.find('&');
    while (at != std::string_view::npos) {
        const std::size_t next = text.find('&', at + 1);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        // For "&D&PR", the first pass reads "D" (at 0, next 2) and the second reads "PR" (at 2,
        // end 5).
        expandField(text.substr(at + 1, end - at - 1), values, slots);
        at = next;
    }
    return slots;
}

double LocalDateTimeSerial(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    // If the conversion to local time fails, the serial is 0.
    if (localtime_r(&seconds, &local) == nullptr)
        return 0;
    const std::optional<double> date = base::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second's tm_sec of 60 is held at 59.
    const std::optional<double> time =
        base::encodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0);
    // A part that fails to encode counts as 0.
    return date.value_or(0) + time.value_or(0);
}

InformationValues InformationValuesOf(const TWPPage& page, int reportPage, int reportPageCount) {
    InformationValues values;
    const double serial = LocalDateTimeSerial(page.Timestamp);
    values.date = base::formatDateTime("ddddd", serial);
    values.time = base::formatDateTime("tt", serial);
    // Page kinds other than graph and report leave both page numbers empty.
    if (page.PAGEKIND == TPAGEKIND::PK_GRAPHIC) {
        values.pageNumber = "1";
        values.totalPages = "1";
    } else if (page.PAGEKIND == TPAGEKIND::PK_REPORT) {
        // reportPage counts from 0, so the first report page shows "1".
        values.pageNumber = std::to_string(reportPage + 1);
        values.totalPages = std::to_string(reportPageCount);
    }
    values.pageName = page.pagename;
    // Only the last test file counts, and both of its strings get a trailing blank.
    if (const testdata::TDatabuffer* tests = page.TestSet(); tests != nullptr && !tests->TestFiles.empty()) {
        const std::string& last = tests->TestFiles.back();
        values.fileName = FileNameOf(last) + " ";
        values.fullPath = last + " ";
    }
    return values;
}

} // namespace kvx::documents
