/*
 * Checks how header and footer information text expands, and the values it draws on.
 * ExpandInformationText reads &-fields, each either a value letter or a quoted literal. It
 * prefixes a blank to each one and appends it to the left, centre or right slot named by the
 * letter that follows, with left as the default. InformationValuesOf fills those values from a
 * page, its report position and its test set.
 */
#include "documents/PageInformation.h"

#include "documents/TWPPage.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

namespace kvx::documents {
namespace {

InformationValues sampleValues() {
    InformationValues values;
    values.date = "12/05/2024";
    values.time = "09:30:00";
    values.pageNumber = "1";
    values.totalPages = "3";
    values.pageName = "Curve";
    // The trailing blank matches the form in which InformationValuesOf gives file names, as the
    // test below expects.
    values.fileName = "prova1.txt ";
    values.fullPath = "/dati/prova1.txt ";
    return values;
}

TEST(InformationText, FillsTheThreeSlots) {
    struct Case {
        const char* text;
        const char* left;
        const char* centre;
        const char* right;
    };
    // In these cases D is the date, P the page number, N the page name, T the time, K the page
    // total, F the file name and G the full path.
    const Case cases[] = {
        {"&DL&\"Banco\"C&PR", " 12/05/2024", " Banco", " 1"},
        {"no field at all", "", "", ""},
        {"&X", "", "", ""},                          // unknown letter places nothing
        {"ignored&N", " Curve", "", ""},             // text before the first & is ignored
        {"&&N", "  Curve", "", ""},                  // an empty field adds one blank on the left
        {"&   Tr&Kc", "", " 3", " 09:30:00"},        // leading blanks skipped, lower-case slots
        {"&F&GR", " prova1.txt ", "", " /dati/prova1.txt "},
        {"&\"a b\"&\"c\"R&\"open", " a b open", "", " c"},  // a literal without closing quote runs to the end
        {"&P&PC&PR&PX", " 1 1", " 1", " 1"},         // several values in one slot, any other letter is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const InformationSlots slots = ExpandInformationText(c.text, sampleValues());
        EXPECT_EQ(slots[kSlotLeft], c.left);
        EXPECT_EQ(slots[kSlotCentre], c.centre);
        EXPECT_EQ(slots[kSlotRight], c.right);
    }
}

TEST(InformationText, PageValuesFollowThePageKindAndTheLastTestFile) {
    testdata::TDatabuffer tests;
    tests.TestFiles = {"/a/first.txt", "/b/last.txt"};
    struct Case {
        TPAGEKIND kind;
        int reportPage;
        int reportPages;
        const char* number;
        const char* total;
    };
    // A graphic page is always page 1 of 1. A report page numbers from zero, so 1 shows as 2. The
    // other kinds leave both values empty.
    const Case cases[] = {
        {TPAGEKIND::PK_GRAPHIC, 4, 9, "1", "1"},
        {TPAGEKIND::PK_REPORT, 1, 3, "2", "3"},
        {TPAGEKIND::PK_REPORTPRO, 1, 3, "", ""},
        {TPAGEKIND::pk_none, 0, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TWPPage page;
        page.SetTestSet(&tests);
        page.SetKind(c.kind);
        page.pagename = "Pagina";
        const InformationValues values = InformationValuesOf(page, c.reportPage, c.reportPages);
        EXPECT_EQ(values.pageNumber, c.number);
        EXPECT_EQ(values.totalPages, c.total);
        EXPECT_EQ(values.pageName, "Pagina");
        // Both file values come from the last entry of TestFiles.
        EXPECT_EQ(values.fileName, "last.txt ");
        EXPECT_EQ(values.fullPath, "/b/last.txt ");
        EXPECT_FALSE(values.date.empty());
        EXPECT_FALSE(values.time.empty());
    }
    // A page with no test set yields an empty file name.
    TWPPage withoutTests;
    EXPECT_EQ(InformationValuesOf(withoutTests).fileName, "");
}

} // namespace
} // namespace kvx::documents
