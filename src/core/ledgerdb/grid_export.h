#pragma once
// Grid export: a window's result table as a spreadsheet file that the desktop's
// spreadsheet program then opens. Title and sub-title rows sit above the column
// captions; cells keep their types so that amounts can be summed there.

#include <filesystem>
#include <string>
#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {

struct GridExport {
    std::string title;                   // row 1, column 2 (B1) unless titleColumn says
    int titleColumn = 1;                 // 0-based column of the title
    std::vector<std::string> subtitles;  // row 2 from column 1; "" leaves a cell empty
    // Spreadsheet number format per column, e.g. "#,##0.00"; a missing or empty
    // entry takes the column kind's: Money "#,##0.00", Real "0.00####",
    // Integer "0", Text and Date "@" (dates are written as their text).
    std::vector<std::string> numberFormats;
    // Width per column in characters; a missing or non-positive entry is
    // measured from the caption and the contents, within sensible bounds.
    std::vector<double> columnWidths;
};

// Writes the table to an .xlsx file with a single sheet "Sheet1": row 1 the
// title, row 2 the sub-titles, row 3 the captions, the data rows below. The
// folder is created when missing and an existing file is replaced only once
// the new one is complete. Throws std::runtime_error when writing fails.
void writeGridXlsx(const std::filesystem::path& file, const DataTable& table,
                   const GridExport& options);

// One sheet of a workbook: its tab name (made safe and unique when written)
// and its rows laid out as writeGridXlsx lays out its single sheet.
struct GridSheet {
    std::string name;
    DataTable table;
    GridExport options;
};
// Several grids in one .xlsx file, one sheet each, in order; at least one.
// Same file handling and failures as writeGridXlsx.
void writeGridWorkbook(const std::filesystem::path& file, const std::vector<GridSheet>& sheets);

// The scratch file every grid export overwrites: <programFolder>/Temp/temp.xlsx.
std::filesystem::path gridExportFile(const std::filesystem::path& programFolder);

}  // namespace chenglan
