/*
 * Exercises XlsxWorkbook against a template package that the workbook fixture writes with
 * libxlsxwriter into a temporary folder of its own for each test. The tests open the package, read
 * sheet names, cells and merged ranges, copy the template sheet under a new name, write numbers
 * and text, save, and reopen to check what was kept. Helpers follow a sheet name through
 * workbook.xml and its relationships to the stored part, so that the saved XML can be compared
 * with the template's XML byte for byte. Other tests feed damaged or invalid packages and expect
 * only XlsxError, check how sheetValues computes the sheet's own formulas, and cover
 * cell-reference parsing.
 */
#include "core/periodend/xlsx_workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "core/periodend/sheet_formula.h"
#include "core/periodend/statement_workbook_fixture.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using testing::TemplateCell;

// Gives each test its own folder holding a freshly written template, bs.xlsx, and removes the
// folder afterwards.
class XlsxWorkbookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and different tests out of each
        // other's files.
        folder_ = fs::temp_directory_path() /
                  ("chenglan-xlsx-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier aborted run left behind, so that the folder starts empty.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "bs.xlsx";
        // Rows and columns here are 0-based: the heading goes to A1, and B3 holds a formula call
        // stored as text. B4 is the number 12.5, and B5 and B6 hold real sheet formulas.
        testing::writeTemplateWorkbook(file_, {{0, 0, "资产负债表"},
                                               {1, 0, "2013-12-31"},
                                               {2, 0, "货币资金"},
                                               {2, 1, R"(ASC("ZW,1001,期末余额"))"},
                                               {3, 1, "12.5", TemplateCell::Number},
                                               {4, 1, "B3+B4", TemplateCell::Formula},
                                               {5, 1, "SUM(B3:B5)", TemplateCell::Formula}});
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_, file_;
};

// Looks the cell up by 1-based row and column, as XlsxWorkbook reports them. A formula cell reads
// as "=" plus its formula; a cell that is absent reads as "(none)".
std::string cellValue(const XlsxWorkbook& book, const std::string& sheet, int row, int column) {
    for (const XlsxCell& c : book.cells(sheet))
        if (c.row == row && c.column == column)
            return c.formula.empty() ? c.value : "=" + c.formula;
    return "(none)";
}

// The sheet part of a workbook named in its relationships, e.g. xl/worksheets/sheet3.xml.
std::string sheetPart(const fs::path& file, const std::string& name) {
    // Finds the sheet's r:id in workbook.xml, finds the relationship with that Id, and returns its
    // Target under "xl/". For example, Target "worksheets/sheet3.xml" gives
    // "xl/worksheets/sheet3.xml".
    const std::string workbook = testing::zipEntry(file, "xl/workbook.xml");
    const std::string rels = testing::zipEntry(file, "xl/_rels/workbook.xml.rels");
    const std::size_t at = workbook.find("name=\"" + name + "\"");
    if (at == std::string::npos) return {};
    // The 6 skips the characters of `r:id="`, just as 8 later skips `Target="`.
    const std::size_t idAt = workbook.find("r:id=\"", at) + 6;
    const std::string id = workbook.substr(idAt, workbook.find('"', idAt) - idAt);
    const std::size_t rel = rels.find("Id=\"" + id + "\"");
    // Backs up to the start of the Relationship element, so that Target is found whether it comes
    // before or after Id.
    const std::size_t relStart = rels.rfind('<', rel);
    const std::string relText = rels.substr(relStart, rels.find('>', rel) - relStart);
    const std::size_t t = relText.find("Target=\"") + 8;
    return "xl/" + relText.substr(t, relText.find('"', t) - t);
}

TEST_F(XlsxWorkbookTest, ReadsSheetsAndCellsOfEveryKind) {
    XlsxWorkbook book = XlsxWorkbook::open(file_);
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"说明", "报表公式"}));
    EXPECT_EQ(cellValue(book, "报表公式", 1, 1), "资产负债表");
    // A formula call written as text is read back as text, not as a formula.
    EXPECT_EQ(cellValue(book, "报表公式", 3, 2), R"(ASC("ZW,1001,期末余额"))");
    EXPECT_EQ(cellValue(book, "报表公式", 4, 2), "12.5");
    EXPECT_EQ(cellValue(book, "报表公式", 5, 2), "=B3+B4");
    EXPECT_EQ(book.mergedRanges("报表公式"), std::vector<std::string>{"A1:C1"});
}

TEST_F(XlsxWorkbookTest, ACopyKeepsLayoutAndTakesValuesInPlace) {
    {
        XlsxWorkbook book = XlsxWorkbook::open(file_);
        book.copySheet("报表公式", "一季度");
        // B3 changes from the template's text to a number, and A2's surrounding spaces must
        // survive the round trip.
        book.setNumber("一季度", 3, 2, "1480");
        book.setText("一季度", 2, 1, " 2026年一季度 ");
        // D9 is a row and cell that the sheet did not have, so both must be created.
        book.setText("一季度", 9, 4, "新单元格");  // a row and cell the sheet did not have
        book.recalculateOnOpen();
        book.save(file_);
    }
    XlsxWorkbook book = XlsxWorkbook::open(file_);
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"说明", "报表公式", "一季度"}));
    EXPECT_EQ(cellValue(book, "一季度", 3, 2), "1480");
    EXPECT_EQ(cellValue(book, "一季度", 2, 1), " 2026年一季度 ");
    EXPECT_EQ(cellValue(book, "一季度", 9, 4), "新单元格");
    EXPECT_EQ(cellValue(book, "一季度", 5, 2), "=B3+B4");  // the sheet's formula stays
    EXPECT_EQ(cellValue(book, "报表公式", 3, 2),
              R"(ASC("ZW,1001,期末余额"))");  // template untouched
    EXPECT_EQ(book.mergedRanges("一季度"), std::vector<std::string>{"A1:C1"});

    // Widths, heights and styles are the template's, byte for byte.
    const std::string templ = testing::zipEntry(file_, sheetPart(file_, "报表公式"));
    const std::string copy = testing::zipEntry(file_, sheetPart(file_, "一季度"));
    ASSERT_FALSE(copy.empty());
    for (const char* tag : {"cols", "mergeCells", "row r=\"1\"", "pageMargins"})
        EXPECT_EQ(testing::xmlElement(copy, tag), testing::xmlElement(templ, tag)) << tag;
    // B3 changed from text to a number, yet its tag must still carry a style attribute in the same
    // place as the template's B3.
    const std::size_t b3 = copy.find("<c r=\"B3\"");
    const std::size_t b3t = templ.find("<c r=\"B3\"");
    EXPECT_EQ(copy.substr(b3, copy.find('>', b3) - b3).find(" s=\""),
              templ.substr(b3t, templ.find('>', b3t) - b3t).find(" s=\""));
    EXPECT_NE(copy.find("<c r=\"B3\" s=\""), std::string::npos);
    // The content types list part names with a leading slash, so dropping "xl" from
    // "xl/worksheets/…" leaves "/worksheets/…", which must be registered.
    EXPECT_NE(
        testing::zipEntry(file_, "[Content_Types].xml").find(sheetPart(file_, "一季度").substr(2)),
        std::string::npos);
    // recalculateOnOpen is stored as fullCalcOnLoad in workbook.xml.
    EXPECT_NE(testing::zipEntry(file_, "xl/workbook.xml").find("fullCalcOnLoad=\"1\""),
              std::string::npos);
    // A copy is not selected along with the template.
    EXPECT_EQ(copy.find("tabSelected"), std::string::npos);
}

// A second copy onto "一季度" must reset B3 to the template's call and drop row 20, without adding a
// fourth sheet.
TEST_F(XlsxWorkbookTest, CopyingOntoAnExistingSheetReplacesItsContent) {
    {
        XlsxWorkbook book = XlsxWorkbook::open(file_);
        book.copySheet("报表公式", "一季度");
        book.setNumber("一季度", 3, 2, "1");
        book.setText("一季度", 20, 1, "旧内容");
        book.save(file_);
    }
    XlsxWorkbook book = XlsxWorkbook::open(file_);
    book.copySheet("报表公式", "一季度");
    book.save(file_);
    XlsxWorkbook again = XlsxWorkbook::open(file_);
    EXPECT_EQ(again.sheetNames().size(), 3u);
    EXPECT_EQ(cellValue(again, "一季度", 3, 2), R"(ASC("ZW,1001,期末余额"))");
    EXPECT_EQ(cellValue(again, "一季度", 20, 1), "(none)");
}

TEST_F(XlsxWorkbookTest, BadFilesAndMissingSheetsAreRefusedAndTheFileStaysAsItWas) {
    const fs::path junk = folder_ / "junk.xlsx";
    // One file is not a zip at all and the other does not exist; each must be refused with an
    // error naming its path.
    std::ofstream(junk) << "not a zip at all";
    for (const fs::path& bad : {junk, folder_ / "missing.xlsx"}) {
        try {
            XlsxWorkbook::open(bad);
            ADD_FAILURE() << bad;
        } catch (const XlsxError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
    // Opening a bad file must not rewrite it.
    EXPECT_EQ(testing::fileBytes(junk), "not a zip at all");

    const std::string before = testing::fileBytes(file_);
    XlsxWorkbook book = XlsxWorkbook::open(file_);
    EXPECT_THROW(book.copySheet("没有这页", "一季度"), XlsxError);
    EXPECT_THROW(book.cells("没有这页"), XlsxError);
    // A sheet name containing a slash and text containing a control character are both refused.
    EXPECT_THROW(book.copySheet("报表公式", "a/b"), XlsxError);
    EXPECT_THROW(book.setText("报表公式", 1, 1, std::string("a\x01")), XlsxError);
    book.copySheet("报表公式", "一季度");
    // The folder the file should go to is gone: refused, nothing left behind.
    EXPECT_THROW(book.save(folder_ / "gone" / "bs.xlsx"), XlsxError);
    // The target is a folder: the temporary file is removed again.
    fs::create_directories(folder_ / "dir.xlsx");
    EXPECT_THROW(book.save(folder_ / "dir.xlsx"), XlsxError);
    // Neither failed save touched the opened file, and the count of three entries shows that no
    // temporary file was left in the folder.
    EXPECT_EQ(testing::fileBytes(file_), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 3u);  // bs.xlsx, junk.xlsx, dir.xlsx

    // A package without a workbook part.
    const fs::path empty = folder_ / "empty.xlsx";
    {
        // A valid zip whose only part is a.txt has no workbook part at all.
        int error = 0;
        zip_t* z = zip_open(empty.c_str(), ZIP_CREATE, &error);
        const std::string text = "x";
        zip_file_add(z, "a.txt", zip_source_buffer(z, text.data(), text.size(), 0), 0);
        zip_close(z);
    }
    EXPECT_THROW(XlsxWorkbook::open(empty), XlsxError);
}

// sheetValues evaluates the sheet's formulas from the cells. With B3 = 1480 and B4 = 12.5: B5 =
// 1492.5; B6 = SUM(B3:B5) = 2985; B8 = 1480×2 − 12.5/5 = 2957.5; and B11 sums B3, B4 and the empty
// B99 to 1492.5. The unsupported AVERAGE and the self-referring B10 are shown as their formula
// text.
TEST_F(XlsxWorkbookTest, TheSheetsOwnFormulasAreComputedForShowing) {
    const XlsxWorkbook book = XlsxWorkbook::open(file_);
    std::vector<XlsxCell> cells = book.cells("报表公式");
    cells.push_back({3, 2, XlsxCell::Type::Number, "1480", ""});  // as a fill leaves it
    // Removes the template's text call from B3, whose value starts with "A", so that only the
    // filled number 1480 remains there.
    std::erase_if(
        cells, [](const XlsxCell& c) { return c.row == 3 && c.column == 2 && c.value[0] == 'A'; });
    cells.push_back({8, 2, XlsxCell::Type::Number, "", "$B$3*2-B4/5"});
    cells.push_back({9, 2, XlsxCell::Type::Number, "", "AVERAGE(B3:B4)"});
    cells.push_back({10, 2, XlsxCell::Type::Number, "", "B10+1"});  // circular
    cells.push_back({11, 2, XlsxCell::Type::Number, "", "SUM(B3,B4, B99)"});
    std::map<std::string, std::string> shown;
    for (const SheetValue& v : sheetValues(cells)) shown[cellRef(v.row, v.column)] = v.text;
    EXPECT_EQ(shown["B5"], "1492.5");
    EXPECT_EQ(shown["B6"], "2985");
    EXPECT_EQ(shown["B8"], "2957.5");
    EXPECT_EQ(shown["B9"], "=AVERAGE(B3:B4)");
    EXPECT_EQ(shown["B10"], "=B10+1");
    EXPECT_EQ(shown["B11"], "1492.5");
    EXPECT_EQ(shown["A2"], "2013-12-31");
}

// Every part of a package, as stored.
std::vector<std::pair<std::string, std::string>> zipEntries(const fs::path& file) {
    // Reads every part, in package order, by reopening the file by name for each one.
    std::vector<std::pair<std::string, std::string>> out;
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        out.emplace_back(name, testing::zipEntry(file, name));
    }
    zip_discard(z);
    return out;
}

// Rebuilds a package from the given parts, removing the old file first so that ZIP_CREATE starts
// empty instead of opening it. The buffer sources do not copy their data, which therefore has to
// stay alive until zip_close.
void writeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& parts) {
    fs::remove(file);
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE, &error);
    for (const auto& [name, data] : parts)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), 0);
    zip_close(z);
}

// Runs 250 rounds from fixed seed 7 so that failures repeat. Each round damages one part by a cut,
// a paste, a changed character or its removal, then drives open, read, copy, write and save;
// XlsxError with a message is the only allowed failure.
TEST_F(XlsxWorkbookTest, DamagedPartsGiveAMessageNeverACrash) {
    const auto parts = zipEntries(file_);
    std::mt19937 rng(7);
    const fs::path damaged = folder_ / "damaged.xlsx";
    int refused = 0;
    for (int round = 0; round < 250; ++round) {
        auto mutated = parts;
        auto& [name, data] = mutated[rng() % mutated.size()];
        // An empty part has no position to damage, and `rng() % data.size()` would divide by zero.
        if (data.empty()) continue;
        switch (rng() % 4) {
            case 0:  // a piece cut out
                data.erase(rng() % data.size(), 1 + rng() % 40);
                break;
            case 1:  // a piece of another part pasted in
                data.insert(rng() % data.size(), parts[rng() % parts.size()].second.substr(0, 60));
                break;
            case 2:  // a digit or letter changed (row numbers among them)
                data[rng() % data.size()] = "0123456789AZrs\"<>/"[rng() % 19];
                break;
            case 3:  // the part gone
                mutated.erase(std::find_if(mutated.begin(), mutated.end(),
                                           [&](const auto& p) { return p.first == name; }));
                break;
        }
        writeZip(damaged, mutated);
        try {
            XlsxWorkbook book = XlsxWorkbook::open(damaged);
            for (const std::string& sheet : book.sheetNames()) {
                (void)book.cells(sheet);
                (void)book.mergedRanges(sheet);
            }
            book.copySheet("报表公式", "一季度");
            for (const XlsxCell& c : book.cells("一季度"))
                book.setNumber("一季度", c.row, c.column, "1");
            book.setText("一季度", 3, 3, "文字");
            book.recalculateOnOpen();
            book.save(damaged);
        } catch (const XlsxError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
            ++refused;
        }
    }
    // At least one round must be refused, which shows that the damage reached the reader.
    EXPECT_GT(refused, 0);
}

// parseCellRef returns {row, column}, both 1-based, so AA is column 27. XFD1048576 is the largest
// cell a sheet allows, and anything malformed or out of range gives {0, 0}. ZZ is column 26 +
// 26×26 = 702, and 703 rolls over to AAA.
TEST(CellRef, ReadsAndWritesReferences) {
    EXPECT_EQ(parseCellRef("B5"), (std::pair{5, 2}));
    EXPECT_EQ(parseCellRef("$AA$10"), (std::pair{10, 27}));
    EXPECT_EQ(parseCellRef("XFD1048576"), (std::pair{1048576, 16384}));
    for (const char* bad : {"", "5", "B", "B0", "b5", "XFE1", "A1048577", "B5C"})
        EXPECT_EQ(parseCellRef(bad), (std::pair{0, 0})) << bad;
    EXPECT_EQ(cellRef(3, 28), "AB3");
    EXPECT_EQ(columnLetters(702), "ZZ");
    EXPECT_EQ(columnLetters(703), "AAA");
}

}  // namespace
}  // namespace chenglan
