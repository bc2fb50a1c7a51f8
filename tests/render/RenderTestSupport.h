#pragma once

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvx::render::testing {

using application::OutputFormat;
using application::OutputOptions;
using application::outputFileNames;
using application::outputFormatFromName;
using application::outputFormatFromPath;
using documents::PageSheet;

// A sheet of no page in particular: the picture on the printer.
inline PageSheet sheetOf(std::shared_ptr<const pageframework::DisplayList> content,
                         const pageframework::PrinterProfile& printer) {
    PageSheet sheet;
    sheet.content = std::move(content);
    sheet.printer = printer;
    return sheet;
}

// A fresh folder for the files a test writes, removed afterwards unless
// KVX_KEEP_TEST_OUTPUT is set (to look at them).
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGuiApplication());
        static int counter = 0;
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("kvx-render-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!std::getenv("KVX_KEEP_TEST_OUTPUT"))
            std::filesystem::remove_all(m_folder, ignored);
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_folder;
};

// A small sheet for pixel checks: 96 dots per inch, so a PNG at 96 dpi has
// one pixel per dot; 400 x 300 dots with the printable area at (20, 10),
// 360 x 280 dots.
inline pageframework::PrinterProfile smallPrinter() {
    pageframework::PrinterProfile printer;
    printer.name = "small";
    printer.portraitDpiX = 96;
    printer.portraitDpiY = 96;
    printer.portraitWidthDots = 400;
    printer.portraitHeightDots = 300;
    printer.portraitPrintable = {20, 10, 380, 290};
    return printer;
}

inline std::shared_ptr<pageframework::DisplayList> listFor(const pageframework::PrinterProfile& printer) {
    return std::make_shared<pageframework::DisplayList>(printer.printableWidthDots(), printer.printableHeightDots(),
                                                        printer.dpiX(), printer.dpiY());
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Dark enough to be drawn ink on white.
inline bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

// Whether the pixel is near the colour, allowing for smoothing.
inline bool near(QRgb pixel, QColor colour, int tolerance = 40) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The smallest rectangle holding every pixel that passes the test.
inline QRect inkBounds(const QImage& image, const std::function<bool(QRgb)>& test = isInk) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Renders the list over the small printer's printable area into a PNG at 96
// dpi and loads it: image pixel = printable dot + (20, 10).
inline QImage renderSmall(const std::shared_ptr<pageframework::DisplayList>& list, const std::string& path) {
    const PageSheet sheet = sheetOf(list, smallPrinter());
    OutputOptions options;
    options.format = OutputFormat::Png;
    options.dpi = 96;
    const auto written = writeSheets({&sheet, 1}, path, options);
    EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().message);
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

} // namespace kvx::render::testing
