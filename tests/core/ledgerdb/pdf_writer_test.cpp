// The PDF writer, checked through poppler's own tools: the page count and
// sizes, the extracted Chinese text, embedded fonts, and where ink lands on a
// rendered page.

#include "core/ledgerdb/pdf_writer.h"
#include "command_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace chenglan;
namespace fs = std::filesystem;
using chenglan::testing::commandOutput;
using chenglan::testing::quoted;

namespace {

// Runs of blanks as one space, so that pdfinfo's column padding does not matter.
std::string squeezed(const std::string& text) {
    // A space is kept only when the output so far does not already end in one, so "Pages:     2"
    // becomes "Pages: 2".
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Positions and sizes are in millimetres, matching the ink windows below. Text defaults to
// left-aligned 10 pt.
TextItem text(double x, double y, double w, double h, std::string s,
              TextAlign align = TextAlign::Left, double pointSize = 10) {
    TextItem item;
    item.x = x, item.y = y, item.width = w, item.height = h;
    item.text = std::move(s);
    item.align = align;
    item.font.pointSize = pointSize;
    return item;
}

// A page rendered in grey at kPxPerMm pixels per millimetre.
constexpr int kPxPerMm = 5;
// pixels holds one grey byte per pixel, row by row, width * height in all.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    // Dark pixels inside the rectangle given in millimetres.
    int ink(double x1, double y1, double x2, double y2) const {
        int count = 0;
        // Millimetre bounds become pixel indices by truncation and are clamped to the bitmap. A
        // pixel darker than 128 counts as ink.
        for (int y = std::max(0, int(y1 * kPxPerMm)); y < std::min(height, int(y2 * kPxPerMm)); ++y)
            for (int x = std::max(0, int(x1 * kPxPerMm)); x < std::min(width, int(x2 * kPxPerMm));
                 ++x)
                if (pixels[std::size_t(y) * width + x] < 128) ++count;
        return count;
    }
    // A rectangle far larger than any page clamps to the whole bitmap.
    int totalInk() const { return ink(0, 0, 1e6, 1e6); }
};

class PdfWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pdf_writer_XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern ends up holding the created directory.
        // TearDown removes it with everything inside.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes one A4 page and renders it back with pdftoppm.
    Bitmap render(const RenderedPage& page) {
        const fs::path pdf = dir / "render.pdf";
        writePdf(RenderedReport{{page}}, pdf);
        // 5 px/mm * 25.4 mm/in is 127 dpi. pdftoppm names its first page "page-1.pgm" from the
        // "page" prefix.
        commandOutput("pdftoppm -gray -r " + std::to_string(kPxPerMm * 254 / 10) + " " +
                      quoted(pdf) + " " + quoted(dir / "page"));
        std::ifstream in(dir / "page-1.pgm", std::ios::binary);
        Bitmap bitmap;
        std::string magic;
        int maxValue = 0;
        in >> magic >> bitmap.width >> bitmap.height >> maxValue;
        // Skips the single whitespace byte after the PGM header, so that the binary pixels start
        // at the next read.
        in.get();
        EXPECT_EQ(magic, "P5");
        bitmap.pixels.resize(std::size_t(bitmap.width) * bitmap.height);
        in.read(reinterpret_cast<char*>(bitmap.pixels.data()),
                static_cast<std::streamsize>(bitmap.pixels.size()));
        // The stream fails if fewer than width * height bytes arrive.
        EXPECT_TRUE(in) << "pdftoppm gave no page";
        return bitmap;
    }

    fs::path dir;
};

// Page 1 keeps the default size and page 2 is set to 297 x 210 mm. The Chinese file name also
// exercises a non-ASCII path.
TEST_F(PdfWriterTest, WritesOnePdfPagePerReportPageWithChineseText) {
    RenderedReport report;
    report.pages.resize(2);
    report.pages[0].texts.push_back(text(20, 20, 80, 10, "上机日志"));
    report.pages[0].texts.back().font.bold = true;
    report.pages[0].lines.push_back({20, 30, 190, 30, 0.3});
    report.pages[1].width = 297, report.pages[1].height = 210;
    report.pages[1].texts.push_back(text(20, 20, 80, 10, "第2页 操作员", TextAlign::Right));
    const fs::path file = dir / "上机日志.pdf";
    writePdf(report, file);

    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    // One spare zeroed byte terminates the four bytes read, so head compares as a string.
    char head[5] = {};
    in.read(head, 4);
    EXPECT_EQ(std::string(head), "%PDF");

    const std::string info = squeezed(commandOutput("pdfinfo -f 1 -l 2 " + quoted(file)));
    EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
    // A4 is 210 x 297 mm, which is 595.276 x 841.89 pt at 72/25.4 pt per mm. Page 2 swaps the two.
    EXPECT_NE(info.find("Page 1 size: 595.276 x 841.89 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page 2 size: 841.89 x 595.276 pts"), std::string::npos) << info;
    EXPECT_NE(commandOutput("pdftotext -f 1 -l 1 " + quoted(file) + " -").find("上机日志"),
              std::string::npos);
    EXPECT_NE(commandOutput("pdftotext -f 2 -l 2 " + quoted(file) + " -").find("第2页 操作员"),
              std::string::npos);

    // Every font the file uses is embedded: a header line, a rule, then one
    // row per font with "yes" in the emb column.
    std::istringstream fonts(commandOutput("pdffonts " + quoted(file)));
    std::string line;
    int rows = 0;
    for (int n = 0; std::getline(fonts, line); ++n) {
        // pdffonts prints a header and a rule line before the font rows.
        if (n < 2) continue;
        ++rows;
        EXPECT_NE(line.find("CJK"), std::string::npos) << line;
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    }
    EXPECT_GE(rows, 1);
}

TEST_F(PdfWriterTest, PlacesTextByAlignmentAndCentresItVertically) {
    // "上机日志" at 10 pt is about 14 mm wide and 3.5 mm tall, in a box
    // 100 mm wide from x = 20 and 30 mm tall around y = 45.
    struct Case {
        TextAlign align;
        double inkFrom, inkTo;  // where the glyphs must lie horizontally
    };
    // The box runs from x = 20 to 120, so a centred string lies near 70 and a right-aligned one
    // ends at 120.
    for (const Case& c : {Case{TextAlign::Left, 20, 36}, Case{TextAlign::Center, 62, 78},
                          Case{TextAlign::Right, 104, 120}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        RenderedPage page;
        page.texts.push_back(text(20, 30, 100, 30, "上机日志", c.align));
        const Bitmap bitmap = render(page);
        const int all = bitmap.totalInk();
        EXPECT_GT(all, 50);
        // Matching the page's total proves that all ink lies inside the expected horizontal span
        // and the band 42 to 48 mm around the box's centre.
        EXPECT_EQ(bitmap.ink(c.inkFrom, 42, c.inkTo, 48), all);
    }
}

TEST_F(PdfWriterTest, ClipsTextToItsBoxWithoutEllipsis) {
    RenderedPage page;
    // At 30 pt the string is far wider than the 20 x 5 mm boxes, one left-aligned and one centred.
    page.texts.push_back(text(20, 30, 20, 5, "上机日志上机日志上机日志", TextAlign::Left, 30));
    page.texts.push_back(text(100, 30, 20, 5, "上机日志上机日志上机日志", TextAlign::Center, 30));
    const Bitmap bitmap = render(page);
    const int inLeft = bitmap.ink(19.8, 29.8, 40.2, 35.2);
    const int inCentre = bitmap.ink(99.8, 29.8, 120.2, 35.2);
    // Enough ink to show the text was drawn, not dropped. Ink totals summing to the whole page
    // show nothing spilled past either box, allowing a 0.2 mm margin.
    EXPECT_GT(inLeft, 200);
    EXPECT_GT(inCentre, 200);
    EXPECT_EQ(inLeft + inCentre, bitmap.totalInk());
}

TEST_F(PdfWriterTest, DrawsLinesAtTheirPositionAndWidth) {
    RenderedPage page;
    // Line fields are start x, start y, end x, end y, then width in millimetres.
    page.lines.push_back({20, 100, 190, 100, 0.6});
    page.lines.push_back({50, 150, 50, 250, 0.2});
    const Bitmap bitmap = render(page);
    // The windows stop short of the line ends, so they sample only the straight body of each line.
    EXPECT_GT(bitmap.ink(30, 99.8, 180, 100.2), 700);
    EXPECT_GT(bitmap.ink(49.9, 160, 50.1, 240), 70);
    // Every dark pixel lies within 1 mm of one of the two lines.
    EXPECT_EQ(bitmap.ink(19, 99, 191, 101) + bitmap.ink(49, 149, 51, 251), bitmap.totalInk());
}

TEST_F(PdfWriterTest, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const fs::path file = dir / "report.pdf";
    std::ofstream(file) << "old content";
    RenderedReport report;
    report.pages.resize(1);
    writePdf(report, file);
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    // The single entry is the new PDF, so no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PdfWriterTest, RefusesWhatItCannotWrite) {
    RenderedReport onePage;
    onePage.pages.resize(1);
    RenderedReport sizeless = onePage;
    sizeless.pages[0].width = 0;
    // A missing parent folder, a report with no pages and a page of zero width each throw.
    EXPECT_THROW(writePdf(onePage, dir / "missing" / "report.pdf"), std::runtime_error);
    EXPECT_THROW(writePdf(RenderedReport{}, dir / "empty.pdf"), std::runtime_error);
    EXPECT_THROW(writePdf(sizeless, dir / "sizeless.pdf"), std::runtime_error);
    // None of the failures leaves a partial or temporary file behind.
    EXPECT_TRUE(fs::is_empty(dir));
    // A folder in the way fails only at the final rename: the temporary file goes.
    fs::create_directory(dir / "taken.pdf");
    EXPECT_THROW(writePdf(onePage, dir / "taken.pdf"), std::runtime_error);
    // The single entry is the blocking folder itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
