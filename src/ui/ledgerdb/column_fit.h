#pragma once
// Column widths from what the columns hold: a caption is never cut, a number
// is never cut, and text gets room up to a cap so that a long summary does
// not push the amounts out of sight. Values are measured on the first rows
// and the last one (where books keep their totals), never on the whole of a
// large model.

#include <vector>

class QTableView;

namespace chenglan::ui {

// The widest text column that fitting makes; wider text is shown cut.
inline constexpr int kFittedTextWidthCap = 260;

// Whether the column holds numbers (its values are right-aligned).
bool holdsNumbers(const QTableView& view, int column);
// The width below which the column cuts its caption or, for numbers, a value.
int minimumColumnWidth(const QTableView& view, int column);
// The width that shows the column's contents: the minimum, and its text up
// to kFittedTextWidthCap.
int contentsColumnWidth(const QTableView& view, int column);

// Columns not yet `settled` take their contents' width once there are rows
// and count as settled from then on; the others keep their width (given by
// the user or kept in Config.ini) but are widened to their minimum.
void fitColumns(QTableView& view, std::vector<bool>& settled);
// Lists filled item by item: after every change, once control returns to the
// event loop, each interactive column is widened to its contents.
void keepColumnsFitted(QTableView* view);

}  // namespace chenglan::ui
