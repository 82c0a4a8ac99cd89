#pragma once
// Reads back the first sheet of an .xlsx file the way a spreadsheet program
// would see it: cell values by "A1" reference, with each cell's font and
// number format, so that tests can check what the user gets.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace chenglan::testing {

struct XlsxFont {
    std::string name;
    double size = 0;
    bool bold = false;
    std::string color;  // ARGB as stored, e.g. "FF0000FF"; empty when not set
};

struct XlsxCell {
    std::string text;  // the string, or the number exactly as stored ("1234567.89")
    bool isNumber = false;
    bool hasValue = false;     // false for a blank (formatted but empty) cell
    std::string numberFormat;  // "General", "#,##0.00", "@", ...
    XlsxFont font;
    bool wrap = false;    // the text wraps in its cell
    std::string formula;  // a spreadsheet formula as stored, without "="
};

struct XlsxSheet {
    std::string name;                       // as listed in the workbook
    std::map<std::string, XlsxCell> cells;  // "B1" -> cell; empty cells are absent
    std::map<int, double> columnWidths;     // 1-based column -> stored width
    std::map<int, double> rowHeights;       // 1-based row -> height in points, when set
    std::vector<std::string> merged;        // merged ranges, "A1:G1"
    std::vector<int> rowBreaks;             // page break below this 1-based row
    std::map<std::string, double> margins;  // "left", "top", "header" ... as stored
    bool centredHorizontally = false, centredVertically = false;

    // The cell, or an empty one (no value, no style) when the sheet has none.
    XlsxCell cell(const std::string& ref) const;
    std::string text(const std::string& ref) const { return cell(ref).text; }
};

// The `number`-th sheet (from 1) of a workbook written by this program.
// Throws std::runtime_error when the file or one of its parts cannot be read.
XlsxSheet readXlsxSheet(const std::filesystem::path& file, int number = 1);
// How many sheets the workbook lists.
int xlsxSheetCount(const std::filesystem::path& file);

}  // namespace chenglan::testing
