#pragma once
// A filled statement sheet on paper, as the sheet window prints it and as
// `statement fill --out FILE.pdf` writes it: the sheet's rows under the
// statement's name, fitted to the page so that no amount and no label is cut.

#include <string>
#include <string_view>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"
#include "core/periodend/statements.h"

namespace chenglan {

// An amount as the books show it: "1,234,567.50"; a figure with more than two
// decimals (a ratio) keeps all of them.
std::string statementAmountText(const std::string& shortest);

// The layout and the rows a sheet prints with. One column per sheet column.
// The sheet's own title row (a row holding only the statement's name) gives
// way to the layout's title. The first row with a value in every column is
// the column headings, on every page; the rows above it become header lines
// (their cells side by side: the first left, the last right) when they fit
// the page, else they print as rows and the headings stay blank. Numbers
// print as amounts ("#,##0.00"), except a column of line numbers (distinct
// whole numbers from 1 to 999), which prints them as they are.
struct StatementPrint {
    ReportLayout layout;
    DataTable table;
};
StatementPrint statementPrint(const StatementSheet& sheet, std::string_view title);

}  // namespace chenglan
