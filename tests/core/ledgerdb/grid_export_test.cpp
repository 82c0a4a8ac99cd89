/*
 * Writes a DataTable with typed columns to an .xlsx file through writeGridXlsx, then reads the
 * file back with readXlsxSheet to check values, fonts, number formats and column widths. Row 1
 * holds the title, row 2 the subtitles, row 3 the column captions and rows 4 onward the data.
 * Options can override the number formats, the widths and the title's column. A write replaces the
 * target as a whole, a failed write throws without leaving a partial file behind, and numbers are
 * written the same way under any locale.
 */
#include "core/ledgerdb/grid_export.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/ledgerdb/xlsx_reader_fixture.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using testing::readXlsxSheet;
using testing::XlsxSheet;

// Whole cents, so cents(123456789) is 1,234,567.89.
Money cents(std::int64_t value) {
    return Money::fromCents(value);
}

class GridExportTest : public ::testing::Test {
  protected:
    // Each test gets its own folder from mkdtemp. The destructor removes it and ignores any error.
    GridExportTest() {
        std::string pattern = (fs::temp_directory_path() / "chenglan-xlsx-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
    }
    ~GridExportTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A voucher-like list: dates and Chinese text, amounts, counts, rates.
    static DataTable vouchers() {
        // Each column is {field name, caption, kind}. The second row uses monostate for the count
        // and the rate, so those two cells are left empty.
        DataTable table;
        table.columns = {{"rq", "日期", CellKind::Date},
                         {"zy", "摘要", CellKind::Text},
                         {"jfje", "借方金额", CellKind::Money},
                         {"fjs", "附件数", CellKind::Integer},
                         {"hl", "汇率", CellKind::Real}};
        table.rows = {
            {std::string("2024-01-05"), std::string("收到货款"), cents(123456789), std::int64_t{3},
             6.5},
            {std::string("2024-01-06"), std::string("退款"), cents(-5050), std::monostate{},
             std::monostate{}},
        };
        return table;
    }

    static GridExport options() {
        GridExport options;
        options.title = "科目汇总表";
        // The empty middle subtitle leaves B2 without a value.
        options.subtitles = {"2024-01-31", "", "期间：1月"};
        return options;
    }

    fs::path folder_;
};

// gridExportFile names folder/Temp/temp.xlsx, and the write creates Temp itself. By default the
// title sits in B1 in a bold blue 14-point font, with A1 empty. The subtitles go one per column
// across row 2, and every caption is bold.
TEST_F(GridExportTest, TitleSubtitlesCaptionsAndTypedCells) {
    const fs::path file = gridExportFile(folder_);
    EXPECT_EQ(file, folder_ / "Temp" / "temp.xlsx");
    writeGridXlsx(file, vouchers(), options());  // Temp does not exist yet

    const XlsxSheet sheet = readXlsxSheet(file);
    EXPECT_EQ(sheet.name, "Sheet1");

    const auto title = sheet.cell("B1");
    EXPECT_EQ(title.text, "科目汇总表");
    EXPECT_EQ(title.font.name, "楷体_GB2312");
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.size, 14);
    EXPECT_EQ(title.font.color, "FF0000FF");
    EXPECT_FALSE(sheet.cells.contains("A1"));

    const auto subtitle = sheet.cell("A2");
    EXPECT_EQ(subtitle.text, "2024-01-31");
    EXPECT_EQ(subtitle.font.name, "宋体");
    EXPECT_FALSE(subtitle.font.bold);
    EXPECT_EQ(subtitle.font.size, 10);
    EXPECT_EQ(subtitle.font.color, "FF000000");
    EXPECT_FALSE(sheet.cell("B2").hasValue);
    EXPECT_EQ(sheet.text("C2"), "期间：1月");

    const char* captions[] = {"日期", "摘要", "借方金额", "附件数", "汇率"};
    const char* columns[] = {"A", "B", "C", "D", "E"};
    for (int c = 0; c < 5; ++c) {
        const auto caption = sheet.cell(std::string(columns[c]) + "3");
        EXPECT_EQ(caption.text, captions[c]);
        EXPECT_TRUE(caption.font.bold) << columns[c];
    }

    struct Expected {
        const char* ref;
        const char* text;
        bool isNumber;
        const char* numberFormat;
    };
    // Money gets "#,##0.00" with its value in units, so 123456789 cents becomes 1234567.89 and
    // -5050 becomes -50.5. Integers get "0" and reals get "0.00####". Dates and text are stored as
    // text with "@".
    const Expected cells[] = {
        {"A4", "2024-01-05", false, "@"},       {"B4", "收到货款", false, "@"},
        {"C4", "1234567.89", true, "#,##0.00"}, {"D4", "3", true, "0"},
        {"E4", "6.5", true, "0.00####"},        {"B5", "退款", false, "@"},
        {"C5", "-50.5", true, "#,##0.00"},
    };
    for (const auto& expected : cells) {
        const auto cell = sheet.cell(expected.ref);
        EXPECT_EQ(cell.text, expected.text) << expected.ref;
        EXPECT_EQ(cell.isNumber, expected.isNumber) << expected.ref;
        EXPECT_EQ(cell.numberFormat, expected.numberFormat) << expected.ref;
        EXPECT_FALSE(cell.font.bold) << expected.ref;
    }
    // An empty cell stays empty (not 0, not ""), but keeps its column's format.
    const auto empty = sheet.cell("D5");
    // The monostate cell gets no value at all, but it keeps its column's "0" format.
    EXPECT_FALSE(empty.hasValue);
    EXPECT_EQ(empty.numberFormat, "0");
    EXPECT_FALSE(sheet.cells.contains("A6"));
    EXPECT_FALSE(sheet.cells.contains("F4"));

    // "收到货款" takes eight screen columns, not four.
    EXPECT_GE(sheet.columnWidths.at(2), 10);
}

// numberFormats index 2 sets column C to "0.00", while empty or absent entries fall back to the
// cell kind. A width of 0 keeps the measured width, and index 3 (column D) asks for 30. A
// titleColumn of 3 counts from 0, so the title moves to D1.
TEST_F(GridExportTest, GivenFormatsWidthsAndTitleColumnOverrideTheDefaults) {
    DataTable table = vouchers();
    table.rows[1][1] = std::string(40, 'x') + "很长很长的摘要";  // wider than any screen column
    GridExport options = this->options();
    options.numberFormats = {"", "", "0.00"};
    options.columnWidths = {0, 0, 0, 30};
    options.titleColumn = 3;
    const fs::path file = folder_ / "list.xlsx";
    writeGridXlsx(file, table, options);

    const XlsxSheet sheet = readXlsxSheet(file);
    EXPECT_EQ(sheet.text("D1"), "科目汇总表");
    EXPECT_EQ(sheet.cell("D1").font.name, "楷体_GB2312");
    EXPECT_FALSE(sheet.cells.contains("B1"));
    EXPECT_EQ(sheet.cell("C4").numberFormat, "0.00");
    EXPECT_EQ(sheet.cell("C4").text, "1234567.89");
    EXPECT_EQ(sheet.cell("D4").numberFormat, "0");  // missing entries fall back to the kind

    // Stored widths carry a little padding over the requested characters.
    ASSERT_EQ(sheet.columnWidths.size(), 5u);
    EXPECT_NEAR(sheet.columnWidths.at(4), 30, 1);
    // The long summary measures 40 + 7×2 = 54 screen columns, and the stored width is capped at
    // about 50.
    EXPECT_NEAR(sheet.columnWidths.at(2), 50, 1);  // capped
    // Measured from the shown text: "1,234,567.89" and "2024-01-05", and the
    // caption "借方金额", whose Chinese characters take two columns each.
    EXPECT_GE(sheet.columnWidths.at(3), 12);
    EXPECT_GE(sheet.columnWidths.at(1), 10);
    EXPECT_LT(sheet.columnWidths.at(1), 20);
}

// The second write has an empty table and only a title, and it replaces the whole file: nothing is
// left from row 4. Temp ends up holding only temp.xlsx, so no side files remain.
TEST_F(GridExportTest, ReplacesThePreviousFileAndLeavesNothingBehind) {
    const fs::path file = gridExportFile(folder_);
    writeGridXlsx(file, vouchers(), options());
    GridExport second;
    second.title = "上机日志";
    writeGridXlsx(file, DataTable{}, second);

    const XlsxSheet sheet = readXlsxSheet(file);
    EXPECT_EQ(sheet.text("B1"), "上机日志");
    EXPECT_FALSE(sheet.cells.contains("A4"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(GridExportTest, FailureThrowsAndRemovesThePartialFile) {
    // A folder where the file should go: the workbook is written, the
    // replacement fails.
    const fs::path blocked = folder_ / "Temp" / "temp.xlsx";
    // The target path is a directory. The write throws runtime_error, and Temp still holds just
    // that directory, so the written workbook does not remain.
    fs::create_directories(blocked / "inside");
    EXPECT_THROW(writeGridXlsx(blocked, vouchers(), options()), std::runtime_error);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "Temp")) ++entries;
    EXPECT_EQ(entries, 1);

    // A file where the folder should go.
    std::ofstream(folder_ / "plain") << "x";
    // The parent of the target is a plain file, so the folder cannot be made and the write throws.
    EXPECT_THROW(writeGridXlsx(folder_ / "plain" / "temp.xlsx", vouchers(), options()),
                 std::runtime_error);
}

// The desktop program runs in the user's locale; a decimal comma must not
// reach the file.
TEST_F(GridExportTest, NumbersIgnoreADecimalCommaLocale) {
    // The locale's name is copied, because a later setlocale call may overwrite the returned text.
    // The test skips when none of the decimal-comma locales is installed.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    if (!commaLocale) GTEST_SKIP() << "no decimal-comma locale installed";

    const fs::path file = folder_ / "comma.xlsx";
    writeGridXlsx(file, vouchers(), options());
    // The locale is put back before the file is read, so the reader runs under the earlier setting
    // and only the writer saw the comma locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    const XlsxSheet sheet = readXlsxSheet(file);
    EXPECT_EQ(sheet.text("C4"), "1234567.89") << commaLocale;
    EXPECT_EQ(sheet.text("E4"), "6.5") << commaLocale;
}

}  // namespace
}  // namespace chenglan
