#pragma once

#include "documents/TWPPage.h"
#include "testdata/TDatabuffer.h"

#include <string>

namespace kvx::documents {

// Makes page a landscape graph page that shows the tests of data when no
// project lays them out: channel 0 on the X axis; every other channel that
// holds a number in the first test on a Y axis of its own, drawn as a line
// in a colour of its own; the channels grouped by unit into sections, one
// per unit, top to bottom in the order the units first appear (beyond five
// units, neighbouring units share a section, so that no section gets too
// short for its axes); the legend naming the tests; fileName (Windows-1252)
// in a header cell. A section takes eight axes on the left side and eight
// more on the right side: channels past that are left out. Without a
// channel to show the graph keeps the axes of a new graph.
void MakeFirstLookPage(TWPPage& page, const testdata::TDatabuffer& data, const std::string& fileName);

} // namespace kvx::documents
