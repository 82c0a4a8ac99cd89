#pragma once
// Lays a result set out on pages by a print layout: the display list that the
// preview, the printer and the PDF writer draw. Deterministic: the same layout,
// rows, variables and print date always give the same pages.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_page.h"

namespace chenglan {

// Named values for {name} in titles, headers and footers, in lookup order:
// "帐套名称" and the parameters of the print request, each value as shown.
using ReportVariables = std::vector<std::pair<std::string, std::string>>;

// Built-in variables; they take precedence over equally named parameters.
inline constexpr std::string_view kPageNumberVariable = "页码";
inline constexpr std::string_view kPageCountVariable = "总页数";
inline constexpr std::string_view kPrintDateVariable = "打印日期";
inline constexpr std::string_view kAccountSetNameVariable = "帐套名称";

// Replaces each {name} found in `variables` by its value (the first match), inserted verbatim and
// not scanned again; an unknown {name} and a lone brace stay as written.
std::string substituteVariables(std::string_view text, const ReportVariables& variables);

// Display patterns for whole numbers and quantities, read as Money::format
// reads them (sections "pos;neg;zero", 0 # , . and literal text, halves away
// from zero) but with any number of decimals. A double is taken at 15
// significant digits, so 2.675 with "0.00" gives "2.68". Empty = "0.##".
std::string formatNumber(std::int64_t value, std::string_view pattern);
std::string formatNumber(double value, std::string_view pattern);

// A cell as a column prints it: amounts by Money::format, numbers by
// formatNumber, texts unchanged; an empty pattern gives cellText().
std::string formatCell(const Cell& cell, std::string_view pattern);

// The sum of a result-set column over all rows by its kind (amounts, whole
// numbers, quantities); empty for texts, dates and a missing column (-1).
// Throws MoneyOverflow or std::overflow_error when it does not fit.
Cell columnTotal(const DataTable& data, int index);

// Pages of the report. Title (first page only unless titleOnEveryPage),
// header lines, the column headings (first page, or every page with
// repeatColumnHeaders), the rows, the total row (last page) and the footer
// lines at the bottom of the printable area. Columns whose condition fails
// are left out, and a fitted layout is first fitted to the rows (fitLayout).
// Other columns whose field the data lacks print empty; columns wider together than the printable width are
// narrowed in proportion. Always at least one page. Throws
// std::invalid_argument for an invalid layout or one that leaves no room for a
// row, MoneyOverflow when a total does not fit.
RenderedReport composeReport(const ReportLayout& layout, const DataTable& data,
                             const ReportVariables& variables, std::string_view printDate);

}  // namespace chenglan
