#pragma once

#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentStringList.h"
#include "pageframework/TBorder.h"
#include "pageframework/TcanvasObj.h"

#include <cstdint>
#include <string>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::pageframework {
class Canvas;
}

namespace kvx::graphs {

// Where a control is aligned in its parent; the legend stores it only.
enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Text alignment codes of an entry inside its legend cell.
enum : std::uint16_t { kLegendAlignLeft = 0, kLegendAlignRight = 2, kLegendAlignCentre = 6 };

// The band above a graph's plot that names the loaded tests: for each test a
// line sample, a marker, the file name, a common text with fields and a
// comment. `Area` is in the graph's printer dots. Persisted after `Tag` and
// `Pen`: legendFont, Visible, Commenti, Numrows, legendAlign, Align, Border,
// testocomune, showfile.
class Tlegenda : public pageframework::TcanvasObj {
public:
    explicit Tlegenda(const testdata::TDatabuffer* data = nullptr);
    ~Tlegenda() override;

    pageframework::PersistentFont legendFont;
    bool Visible = false;
    // Line i is the comment of test i.
    pageframework::PersistentStringList Commenti;
    // Rows the entries are arranged in; 0 means one row per test.
    std::int32_t Numrows = 1;
    TAlign legendAlign = TAlign::alTop;
    std::uint16_t Align = kLegendAlignCentre;
    pageframework::TBorder Border;
    std::string testocomune;
    bool showfile = true;

    // The graph's loaded tests; not owned.
    const testdata::TDatabuffer* Data = nullptr;

    // Draws one entry per loaded test in Numrows rows inside Area (Numrows 0
    // or more than the tests becomes the number of tests), then the border;
    // nothing without tests or when not Visible.
    void Draw(pageframework::Canvas& canvas);
    // The common text for test testIndex: every field "&<test;column;line(...)>"
    // becomes the text of that test's header item at column and line, or
    // nothing; a malformed field adds nothing. At most 255 characters.
    std::string ExpandCommonText(const std::string& text, int testIndex) const;

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
};

} // namespace kvx::graphs
