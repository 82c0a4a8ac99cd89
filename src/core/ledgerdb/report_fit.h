#pragma once
// Fitting a layout's columns to the rows it prints, so that no value is cut:
// what a ready-made layout does (ReportLayout::fitColumns).

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {

// Space between a cell's border and its text, on either side.
inline constexpr double kCellPaddingMm = 1.0;
// The smallest body font a fitted layout shrinks to.
inline constexpr double kMinFitFontPoints = 5;

// Whether a column's condition ("name=value|value") holds for the variables;
// a column without one, or whose variable is not given, always prints.
bool columnWanted(const LayoutColumn& column, const ReportVariables& variables);

// The plain layout a fitted one prints with for these rows: only the columns
// whose field the rows have, each as wide as its widest text (heading, values
// and total) plus its padding, its stored width being the least it takes.
// When they do not fit across the page the body font shrinks by half points
// (at most one point on the chosen orientation), then the page turns to
// landscape and the font shrinks down to kMinFitFontPoints. Width left over
// goes to the text columns. Only when even that is too narrow are the widest
// prose columns (summaries, names) cut down to what the others leave; codes,
// amounts, numbers and dates are never narrowed below their values. A layout without fitColumns comes back with
// only the columns whose condition fails removed.
ReportLayout fitLayout(const ReportLayout& layout, const DataTable& data,
                       const ReportVariables& variables);

}  // namespace chenglan
