/*
 * Tests the sheet writer, which turns recorded page sheets into PDF, PNG, SVG or EMF files. Each
 * test draws sheets through a RecordingCanvas into a display list sized by a printer profile,
 * hands them to writeSheets with OutputOptions, and inspects what lands in the test folder. The
 * checks cover file naming by sheet count, page sizes and embedded text in PDFs, pixel sizes of
 * images, and refusal messages that leave existing files untouched. A final test writes PDFs on
 * several threads at once and compares them with single-threaded output.
 */
#include "RenderTestSupport.h"

#include <QSvgRenderer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <thread>

namespace kvx::render::testing {
namespace {

using pageframework::DotRect;
using pageframework::PrinterProfile;
using pageframework::RecordingCanvas;
using pageframework::SheetOrientation;

// A sheet with a frame around the printable area and a line of text.
PageSheet sheetWithText(const PrinterProfile& printer, const std::string& text) {
    auto list = listFor(printer);
    RecordingCanvas canvas(*list, sharedTextMetrics());
    // A one-dot solid pen, so the frame is thin enough that the PNG test can find it in the very
    // last pixel column.
    canvas.pen = pageframework::Pen{0, 1, pageframework::PenStyle::Solid, true};
    canvas.brush.style = pageframework::BrushStyle::Clear;
    // The frame spans the list's full width and height, which the PNG test relies on to find ink
    // at the image edges.
    canvas.rectangle({0, 0, list->widthDots(), list->heightDots()});
    canvas.font.family = "Arial";
    canvas.font.sizePoints = 14;
    // The text starts a tenth of the way in; for A4 at 600 dpi, 4961 / 10 gives x = 496 and 7016 /
    // 10 gives y = 701, well inside the frame.
    canvas.textOut(list->widthDots() / 10, list->heightDots() / 10, text);
    return sheetOf(list, printer);
}

// The page sizes in points, in page order, from the PDF's page objects.
std::vector<std::pair<double, double>> pdfPageSizes(const std::string& pdf) {
    std::vector<std::pair<double, double>> sizes;
    // Matches only boxes whose origin is 0 0 and captures width then height, so a page with
    // another origin would be missing from the result.
    const std::regex mediaBox(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), mediaBox); it != std::sregex_iterator(); ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// Collects a shell command's standard output; if popen fails the result is empty, and the exit
// status is ignored.
std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

class SheetWriterTest : public RenderTest {};

// Several sheets in one image format get "-1", "-2" and so on inserted before the file name's
// extension, or appended when there is none. A dot in a folder name or a leading dot does not
// start an extension. A single sheet, or any count in PDF, keeps the given name.
TEST_F(SheetWriterTest, FileNamesFollowTheSheetCount) {
    struct Case {
        const char* path;
        OutputFormat format;
        std::size_t count;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"out.pdf", OutputFormat::Pdf, 3, {"out.pdf"}},
        {"out.png", OutputFormat::Png, 1, {"out.png"}},
        {"dir.v2/out.png", OutputFormat::Png, 2, {"dir.v2/out-1.png", "dir.v2/out-2.png"}},
        {"dir.v2/out", OutputFormat::Svg, 2, {"dir.v2/out-1", "dir.v2/out-2"}},
        {"a.b.emf", OutputFormat::Emf, 2, {"a.b-1.emf", "a.b-2.emf"}},
        {"/tmp/.hidden", OutputFormat::Png, 2, {"/tmp/.hidden-1", "/tmp/.hidden-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(outputFileNames(c.path, c.format, c.count), c.expected);
    }
    // Format names are matched without regard to letter case, and an unknown name gives nullopt.
    EXPECT_EQ(outputFormatFromName("PNG"), OutputFormat::Png);
    EXPECT_EQ(outputFormatFromName("wmf"), std::nullopt);
    EXPECT_EQ(outputFormatFromPath("x/report.Emf"), OutputFormat::Emf);
    // The format comes from the extension of the last path part only, so "x.pdf/report" has none.
    EXPECT_EQ(outputFormatFromPath("x.pdf/report"), std::nullopt);
}

TEST_F(SheetWriterTest, PdfHasOnePagePerSheetInItsSizeAndOrientationWithTextInside) {
    const PrinterProfile a4 = pageframework::builtInPdfProfile();
    const PrinterProfile letter = pageframework::profileFromMillimetres("Letter", 215.9, 279.4, 300, 300, 6);
    const std::vector<PageSheet> sheets = {
        sheetWithText(a4, "Pagina uno"),
        sheetWithText(a4.oriented(SheetOrientation::Landscape), "Pagina due \x80 W\xE4rme"),
        sheetWithText(letter, "Page three"),
    };
    OutputOptions options;
    options.title = "Prova \xE8";
    const auto written = writeSheets(sheets, path("doc.pdf"), options);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(*written, std::vector<std::string>{path("doc.pdf")});
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"doc.pdf"});

    const std::string pdf = readText(path("doc.pdf"));
    // rfind at position 0 checks only that the file begins with the PDF header.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const auto sizes = pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    // Sizes are millimetres / 25.4 * 72 points: A4 is 210 mm, giving 595.3, and Letter is 215.9
    // mm, giving 612.
    EXPECT_NEAR(sizes[0].first, 595.3, 1);   // A4 portrait
    EXPECT_NEAR(sizes[0].second, 841.9, 1);
    EXPECT_NEAR(sizes[1].first, 841.9, 1);   // A4 landscape
    EXPECT_NEAR(sizes[1].second, 595.3, 1);
    EXPECT_NEAR(sizes[2].first, 612, 1);     // Letter
    EXPECT_NEAR(sizes[2].second, 792, 1);
    // An embedded TrueType font program appears as a /FontFile2 entry.
    EXPECT_NE(pdf.find("/FontFile2"), std::string::npos) << "fonts are embedded";

    // The size and font checks above have already run; only the text extraction checks depend on
    // the external tools.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = runCommand("pdftotext -enc UTF-8 '" + path("doc.pdf") + "' -");
    EXPECT_NE(text.find("Pagina uno"), std::string::npos) << text;
    // The single-byte input text must come out of extraction in its UTF-8 form, so the writer has
    // to convert the text's encoding.
    EXPECT_NE(text.find("Pagina due \xE2\x82\xAC W\xC3\xA4rme"), std::string::npos) << text;
    EXPECT_NE(text.find("Page three"), std::string::npos) << text;
    // pdfinfo prints the document's title entry, which must carry options.title converted the same
    // way.
    const std::string info = runCommand("pdfinfo '" + path("doc.pdf") + "'");
    EXPECT_NE(info.find("Prova \xC3\xA8"), std::string::npos) << info;
}

TEST_F(SheetWriterTest, PngAndSvgGiveOneFilePerSheetOfThePhysicalSize) {
    const PrinterProfile a4 = pageframework::builtInPdfProfile();
    const std::vector<PageSheet> sheets = {sheetWithText(a4, "uno"),
                                       sheetWithText(a4.oriented(SheetOrientation::Landscape), "due")};
    OutputOptions options;
    options.format = OutputFormat::Png;
    options.dpi = 50;
    const auto images = writeSheets(sheets, path("page.png"), options);
    ASSERT_TRUE(images.ok()) << images.error().message;
    ASSERT_EQ(images->size(), 2u);
    const QImage portrait(QString::fromStdString(path("page-1.png")));
    const QImage landscape(QString::fromStdString(path("page-2.png")));
    // 4961 / 12 is 413.4 pixels and the image has 414 columns, so a part pixel becomes a whole
    // one.
    EXPECT_EQ(portrait.size(), QSize(414, 585));  // 4961 x 7016 dots at 600 dpi, 50 dpi
    EXPECT_EQ(landscape.size(), QSize(585, 414));
    // 50 dpi is about 1968.5 dots per metre.
    EXPECT_NEAR(portrait.dotsPerMeterX(), 50 / 0.0254, 1);
    // The frame around the printable area (the whole sheet) is drawn at its edges.
    EXPECT_TRUE(isInk(portrait.pixel(0, 300)));
    // The right edge at dot 4960 maps to 4960 / 12 = 413.3. Smoothing can leave it faint in either
    // of the last two columns, so the darker of the two is checked.
    EXPECT_LT(std::min(qGray(portrait.pixel(412, 300)), qGray(portrait.pixel(413, 300))), 250);  // within the last pixel
    // The bottom edge at dot 7015 falls in the last row, 584.
    EXPECT_TRUE(isInk(portrait.pixel(200, 584)));
    // A point away from both the frame and the text, which begins near pixel (41, 58).
    EXPECT_FALSE(isInk(portrait.pixel(200, 300)));

    options.format = OutputFormat::Svg;
    // The options keep dpi 50 from the PNG run; only the format changes.
    const auto pictures = writeSheets(sheets, path("page.svg"), options);
    ASSERT_TRUE(pictures.ok()) << pictures.error().message;
    for (const std::string& name : *pictures) {
        SCOPED_TRACE(name);
        QSvgRenderer renderer(QString::fromStdString(name));
        EXPECT_TRUE(renderer.isValid());
    }
    const std::string svg = readText(path("page-2.svg"));
    // The landscape sheet's width begins with 297, the long side of A4 in millimetres, while the
    // viewBox stays in 600 dpi dots.
    EXPECT_NE(svg.find("width=\"297"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 7016 4961\""), std::string::npos);
    EXPECT_NE(svg.find("due"), std::string::npos);

    options.format = OutputFormat::Emf;
    // A span of one sheet, so the EMF keeps its plain name with no "-1".
    const auto metafiles = writeSheets({&sheets[0], 1}, path("page.emf"), options);
    ASSERT_TRUE(metafiles.ok()) << metafiles.error().message;
    const std::vector<std::uint8_t> emf = readBytes(path("page.emf"));
    ASSERT_GT(emf.size(), 108u);
    // In an EMF header record, bytes 40 to 43 hold the " EMF" signature; the first two are
    // checked.
    EXPECT_EQ(emf[40], ' ');
    EXPECT_EQ(emf[41], 'E');
    // The expected list is sorted by name, and the PNG and SVG files of one sheet share a suffix.
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"page-1.png", "page-1.svg", "page-2.png", "page-2.svg",
                                                          "page.emf"}));
}

TEST_F(SheetWriterTest, FailuresNameTheProblemAndLeaveExistingFilesAlone) {
    const PageSheet good = sheetWithText(smallPrinter(), "x");
    PageSheet spoilt = good;
    // A zero vertical resolution makes the second sheet unusable, and the message counts sheets
    // from 1.
    spoilt.printer.portraitDpiY = 0;
    {
        std::ofstream keep(path("keep.png"));
        keep << "old";
    }
    OutputOptions png;
    png.format = OutputFormat::Png;

    struct Case {
        const char* what;
        std::vector<PageSheet> sheets;
        std::string path;
        OutputOptions options;
        const char* message;
    };
    OutputOptions tooFine = png;
    // A resolution this fine has to be refused before any file is made.
    tooFine.dpi = 100000;
    OutputOptions emf;
    emf.format = OutputFormat::Emf;
    OutputOptions svg;
    svg.format = OutputFormat::Svg;
    const Case cases[] = {
        {"no sheets", {}, path("keep.png"), png, "no sheets"},
        {"bad geometry", {good, spoilt}, path("keep.png"), png, "sheet 2"},
        {"resolution", {good}, path("keep.png"), tooFine, "resolution"},
        {"missing folder png", {good}, path("missing/keep.png"), png, "missing does not exist"},
        {"missing folder pdf", {good}, path("missing/keep.pdf"), OutputOptions{}, "missing does not exist"},
        {"missing folder emf", {good}, path("missing/keep.emf"), emf, "missing does not exist"},
        {"missing folder svg", {good}, path("missing/keep.svg"), svg, "missing does not exist"},
    };
    // Every failure must leave keep.png holding "old" and must add no file, not even a partial
    // one. The message must also not expose the writer's ".kvxpart" naming.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = writeSheets(c.sheets, c.path, c.options);
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().message.find(c.message), std::string::npos) << written.error().message;
        EXPECT_EQ(written.error().message.find(".kvxpart"), std::string::npos) << written.error().message;
        EXPECT_EQ(readText(path("keep.png")), "old");
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"keep.png"});
    }
    // A read-only output is refused, whoever runs the program.
    std::filesystem::permissions(path("keep.png"), std::filesystem::perms::owner_read);
    // The refusal must name the read-only state rather than fail while writing.
    const auto readOnly = writeSheets(std::vector<PageSheet>{good}, path("keep.png"), png);
    ASSERT_FALSE(readOnly.ok());
    EXPECT_NE(readOnly.error().message.find("read-only"), std::string::npos) << readOnly.error().message;
    EXPECT_EQ(readText(path("keep.png")), "old");
    // Write permission is restored so the next step can replace the file.
    std::filesystem::permissions(path("keep.png"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A writable path replaces the old file.
    const auto replaced = writeSheets({&good, 1}, path("keep.png"), png);
    ASSERT_TRUE(replaced.ok()) << replaced.error().message;
    // The old three-byte text is now a readable image.
    EXPECT_FALSE(QImage(QString::fromStdString(path("keep.png"))).isNull());
}


// PDF files are written on several threads at once by the remote server's
// writers: each file must come out as the same sheets give when written
// alone (the text metrics and the fonts are shared by every thread).
TEST_F(SheetWriterTest, PdfFilesWrittenOnSeveralThreadsAtOnceMatchOnesWrittenAlone) {
    const PrinterProfile a4 = pageframework::builtInPdfProfile();
    constexpr int kThreads = 4;
    constexpr int kFilesEach = 3;
    std::vector<std::vector<PageSheet>> documents;
    for (int t = 0; t < kThreads; ++t)
        documents.push_back({sheetWithText(a4, "Documento " + std::to_string(t) + " pagina uno"),
                             sheetWithText(a4.oriented(SheetOrientation::Landscape),
                                           "Documento " + std::to_string(t) + " W\xE4rme \x80")});
    // The creation date is the only part that may differ between two writes.
    const auto withoutDate = [](std::string pdf) {
        // Strips the whole /CreationDate entry so two writes of the same sheets compare equal.
        return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[^)]*\))"), "");
    };
    OutputOptions options;
    options.title = "Prova";
    std::vector<std::string> alone;
    // Each document is written once on this thread, to serve as the reference.
    for (int t = 0; t < kThreads; ++t) {
        const std::string name = path("alone" + std::to_string(t) + ".pdf");
        ASSERT_TRUE(writeSheets(documents[static_cast<std::size_t>(t)], name, options).ok());
        alone.push_back(withoutDate(readText(name)));
    }
    std::vector<std::thread> threads;
    // Atomic because all four threads may count failures at the same moment.
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i)
                if (!writeSheets(documents[static_cast<std::size_t>(t)],
                                 path("t" + std::to_string(t) + "-" + std::to_string(i) + ".pdf"), options))
                    ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFilesEach; ++i) {
            SCOPED_TRACE("thread " + std::to_string(t) + " file " + std::to_string(i));
            // A comparison inside EXPECT_TRUE reports a mismatch without printing both whole PDFs.
            EXPECT_TRUE(withoutDate(readText(path("t" + std::to_string(t) + "-" + std::to_string(i) + ".pdf"))) ==
                        alone[static_cast<std::size_t>(t)]);
        }
}

} // namespace
} // namespace kvx::render::testing
