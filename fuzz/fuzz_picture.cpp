// Reads arbitrary bytes as a BMP picture, then draws them as a graph's
// watermark in each placement and as a header cell's picture in each size
// mode, at two resolutions. A picture must hold exactly width x height
// pixels and a usable resolution. Crashes, leaks, undefined behaviour, a
// failed check and runaway memory are findings.
#include "graphs/TWPGraph.h"
#include "headers/TCella.h"
#include "headers/TIntestazione.h"
#include "pageframework/BmpPicture.h"
#include "pageframework/TextMetrics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    if (const auto picture = kvx::pageframework::DecodeBmp(file)) {
        const kvx::pageframework::Bitmap& bitmap = picture->bitmap;
        check(bitmap.width > 0 && bitmap.height > 0);
        check(bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
        check(std::isfinite(picture->dpiX) && picture->dpiX > 0 && std::isfinite(picture->dpiY) && picture->dpiY > 0);
    }
    const kvx::pageframework::FixedTextMetrics metrics;
    for (const std::int32_t dpi : {96, 600}) {
        kvx::graphs::TWPGraph graph;
        graph.Filigrana.setBmpFile(file);
        graph.PageRect = {0, 0, 2000, 1400};
        for (const std::uint8_t placement : {kvx::graphs::kWatermarkCentred, kvx::graphs::kWatermarkTiled,
                                             kvx::graphs::kWatermarkStretched}) {
            graph.Filigrana_Status = placement;
            (void)graph.RecordContent(metrics, dpi, dpi);
        }
        kvx::headers::TIntestazione grid;
        grid.PageRect = {0, 0, 2000, 300};
        for (const std::uint8_t mode : {kvx::headers::kPictureNatural, kvx::headers::kPictureProportional,
                                        kvx::headers::kPictureStretched}) {
            kvx::headers::TCella& cell = *grid.GetCell(0, 0);
            cell.bitmap.setBmpFile(file);
            cell.Bitmap_visualization = mode;
            cell.Bitmapscale = 3.5;
            grid.Refresh();
            (void)grid.RecordContent(metrics, dpi, dpi);
        }
    }
    return 0;
}
