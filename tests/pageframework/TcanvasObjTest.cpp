/*
 * Checks PrinterDots, which scales a length given as a numerator and denominator of 360ths of an
 * inch to the current printer resolution. Also checks that the TcanvasObj record stores pen
 * properties only when they differ from their defaults. ScopedPrinterResolution sets the
 * process-wide resolution for one case and restores the earlier value when destroyed, so later
 * cases and tests see it unchanged.
 */
#include "RecordBytes.h"

#include "pageframework/ObjectStream.h"
#include "pageframework/TcanvasObj.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

using testing::RecordBytes;
using R = RecordBytes;

class ScopedPrinterResolution {
public:
    explicit ScopedPrinterResolution(int dotsPerInch) : m_previous(PrinterDotsPerInch()) {
        SetPrinterDotsPerInch(dotsPerInch);
    }
    ~ScopedPrinterResolution() { SetPrinterDotsPerInch(m_previous); }

private:
    int m_previous;
};

TEST(PrinterDots, ScalesFrom360thsOfAnInchRoundingToNearestAndNeverBelowOne) {
    struct Case { int dotsPerInch; std::int32_t numerator; std::int32_t denominator; std::int32_t expected; };
    // The result is dotsPerInch * numerator / denominator rounded to nearest, so 600 * 7 / 360 =
    // 11.67 gives 12, while 1200 * 2000000 = 2.4e9 does not fit 32 bits. Results of zero or below,
    // a zero denominator and an overflow all become 1.
    const Case cases[] = {
        {360, 3, 360, 3},
        {600, 3, 360, 5},     // 5.0
        {600, 30, 360, 50},
        {600, 7, 360, 12},    // 11.67
        {600, 1, 240, 3},     // 2.5 rounds away from zero
        {300, 1, 360, 1},     // 0.83
        {360, 0, 360, 1},     // zero is raised to one
        {360, -30, 360, 1},
        {360, 5, 0, 1},       // no denominator
        {1200, 2000000, 1, 1},  // a quotient beyond 32 bits fails like a division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dotsPerInch) + " " + std::to_string(c.numerator) + "/" +
                     std::to_string(c.denominator));
        const ScopedPrinterResolution resolution(c.dotsPerInch);
        EXPECT_EQ(PrinterDots(c.numerator, c.denominator), c.expected);
    }
}

TEST(TcanvasObj, RecordHoldsThePenOnlyWhereItDiffersFromItsDefaults) {
    TcanvasObj part;
    base::ByteWriter out;
    WriteObject(out, part);
    EXPECT_EQ(out.take(), R().header("TcanvasObj").end().bytes());

    part.pen().setColor(0x0000FF);
    part.pen().setWidth(4);
    // Area is not part of the record; AreaWidth is right minus left, 31 - 1 = 30.
    part.Area = {1, 2, 31, 4};
    EXPECT_EQ(part.AreaWidth(), 30);
    WriteObject(out, part);
    EXPECT_EQ(out.take(),
              R().header("TcanvasObj").name("Pen.Color").ident("clRed").name("Pen.Width").int8(4).end().bytes());
}

} // namespace
} // namespace kvx::pageframework
