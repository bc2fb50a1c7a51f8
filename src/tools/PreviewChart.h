#pragma once

#include "pageframework/Canvas.h"
#include "testdata/TdataProva.h"

#include <string>
#include <vector>

namespace kvx::tools {

inline constexpr pageframework::Colour kAcquiredColour = 0x008000;      // green
inline constexpr pageframework::Colour kInterpolatedColour = 0x0000FF;  // red (0x00BBGGRR)

struct ChartPoint {
    double x = 0;
    double y = 0;
};

// One tab of the normalizer's preview: the measured line (X channel against
// channel yk of the loaded test, row by row) and the fitted line (preview
// vector 0 against vector k), with limits that hold both lines.
struct PreviewChart {
    std::vector<ChartPoint> acquired;
    std::vector<ChartPoint> interpolated;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
    std::string xTitle;
    std::string yTitle;
};

// The chart of chosen entry k (1-based among the channels after X), the
// measured points in X order: texts that are not numbers read as 0, as
// drawings read them. An axis whose two
// limits meet is widened by 1 on each side, so that it can be drawn.
PreviewChart MakePreviewChart(const testdata::TdataProva& loaded, int xChannel, int yChannel,
                              const testdata::TdataProva& preview, int k);

// Draws the chart into rect (dots): white ground, frame, the two lines,
// the limits at the axis ends and the titles ("Dati acquisiti" green,
// "Dati interpolati" red, in a legend at the top).
void DrawPreviewChart(pageframework::Canvas& canvas, const pageframework::DotRect& rect, const PreviewChart& chart);

} // namespace kvx::tools
