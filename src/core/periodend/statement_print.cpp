/*
 * Turns a sheet's shown values into a print layout and a table. statementPrint indexes the values
 * by position, decides per column whether its numbers print as line numbers, money or text, skips
 * leading empty rows and a row holding only the title, and takes the first row filled in every
 * column as the captions, with the rows above it as page header lines when they fit. The remaining
 * rows become table rows through the same cellOf conversion.
 */
#include "core/periodend/statement_print.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/ledgerdb/text_measure.h"
#include "core/periodend/xlsx_workbook.h"

namespace chenglan {
namespace {

// Thousands separators, two decimals and a minus for negatives; used both for money shown in
// header text and for money columns.
constexpr const char* kAmountPattern = "#,##0.00;-#,##0.00";
// Room for the screen and printer fonts, whose metrics differ a little from
// the ones measured here.
constexpr double kHeaderSlackMm = 2;

// The whole text must be the number: "12" passes, while "12.0", "0" and "1000" do not.
std::optional<std::int64_t> lineNumber(const std::string& text) {
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (error != std::errc{} || stop != end || n < 1 || n > 999) return std::nullopt;
    return n;
}

// 行次: whole numbers from 1 to 999, none twice.
bool isLineNumberColumn(const std::vector<const SheetValue*>& numbers) {
    // A column with no numbers is never a line-number column, and one repeat, such as two 5s,
    // makes it money or text instead.
    if (numbers.empty()) return false;
    std::set<std::int64_t> seen;
    for (const SheetValue* v : numbers) {
        const auto n = lineNumber(v->text);
        if (!n || !seen.insert(*n).second) return false;
    }
    return true;
}

}  // namespace

std::string statementAmountText(const std::string& shortest) {
    const bool negative = !shortest.empty() && shortest[0] == '-';
    const std::string digits = negative ? shortest.substr(1) : shortest;
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    // More than two decimals are kept as given: "1.234" is returned unchanged.
    if (decimals.size() > 2) return shortest;
    decimals.resize(2, '0');
    // Commas go in from the right: for "1234567.5" they land at index 4 and then 1, giving
    // "1,234,567.50".
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), 1, ',');
    return (negative ? "-" : "") + whole + "." + decimals;
}

StatementPrint statementPrint(const StatementSheet& sheet, std::string_view title) {
    int rows = 0, columns = 0;
    std::map<std::pair<int, int>, const SheetValue*> at;
    for (const SheetValue& v : sheet.values) {
        if (v.row < 1 || v.column < 1) continue;
        rows = std::max(rows, v.row);
        columns = std::max(columns, v.column);
        at[{v.row, v.column}] = &v;
    }
    const auto valueAt = [&](int r, int c) -> const SheetValue* {
        const auto it = at.find({r, c});
        return it == at.end() ? nullptr : it->second;
    };

    // How each column prints its numbers.
    std::vector<CellKind> kinds(static_cast<std::size_t>(columns), CellKind::Text);
    for (int c = 1; c <= columns; ++c) {
        std::vector<const SheetValue*> numbers;
        for (int r = 1; r <= rows; ++r)
            if (const SheetValue* v = valueAt(r, c); v && v->isNumber) numbers.push_back(v);
        CellKind& kind = kinds[static_cast<std::size_t>(c - 1)];
        // Line numbers win over money; a column is money when any one of its numbers reads as an
        // exact amount.
        if (isLineNumberColumn(numbers))
            kind = CellKind::Integer;
        else if (std::any_of(numbers.begin(), numbers.end(), [](const SheetValue* v) {
                     return Money::parseExact(v->text).has_value();
                 }))
            kind = CellKind::Money;
    }
    const auto cellOf = [&](int r, int c) -> Cell {
        const SheetValue* v = valueAt(r, c);
        if (!v) return std::monostate{};
        if (!v->isNumber) return v->text;
        switch (kinds[static_cast<std::size_t>(c - 1)]) {
            case CellKind::Integer:
                // Every number in an Integer column passed lineNumber when the kind was chosen, so
                // the optional holds a value.
                return *lineNumber(v->text);
            case CellKind::Money:
                if (const auto m = Money::parseExact(v->text)) return *m;
                break;
            default:
                break;
        }
        // Numbers in text columns, and those a money column cannot read exactly, print through
        // statementAmountText.
        return statementAmountText(v->text);
    };
    const auto shown = [&](int r, int c) {
        const Cell cell = cellOf(r, c);
        if (const auto* m = std::get_if<Money>(&cell)) return m->format(kAmountPattern);
        return cellText(cell);
    };

    int first = 1;
    while (first <= rows && at.lower_bound({first, 0})->first.first > first) ++first;
    {
        int count = 0;
        const SheetValue* only = nullptr;
        for (int c = 1; c <= columns; ++c)
            if (const SheetValue* v = valueAt(first, c)) {
                ++count;
                only = v;
            }
        // A first row holding nothing but the title text is not repeated under the layout's title.
        if (count == 1 && !only->isNumber && only->text == title) ++first;
    }

    StatementPrint out;
    ReportLayout& layout = out.layout;
    layout.title.text = std::string(title);
    layout.footers.push_back({"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}});
    layout.fitColumns = true;

    // The headings, and the rows above them as header lines.
    int headingRow = 0;
    // The heading row is the first with a value in every column; without one the columns get empty
    // captions.
    for (int r = first; r <= rows && headingRow == 0; ++r) {
        bool full = columns > 0;
        for (int c = 1; c <= columns && full; ++c) full = valueAt(r, c) != nullptr;
        if (full) headingRow = r;
    }
    if (headingRow > 0) {
        std::vector<LayoutText> headers;
        bool fits = true;
        for (int r = first; r < headingRow && fits; ++r) {
            std::vector<std::pair<int, std::string>> parts;
            for (int c = 1; c <= columns; ++c)
                if (valueAt(r, c)) parts.emplace_back(c, shown(r, c));
            if (parts.empty()) continue;
            LayoutText line{"", TextAlign::Left, PageFont{}};
            if (parts.size() == 1) {
                line.text = parts[0].second;
                // A lone part aligns by its column: first column left, last column right, any
                // other centred.
                line.align = parts[0].first == 1         ? TextAlign::Left
                             : parts[0].first == columns ? TextAlign::Right
                                                         : TextAlign::Center;
            } else {
                for (std::size_t i = 0; i < parts.size(); ++i)
                    line.text += (i ? "\t" : "") + parts[i].second;
            }
            // Tab parts share the width in equal boxes; the portrait page is
            // the narrower one.
            const double box = layout.printableWidth() / static_cast<double>(parts.size());
            // Each part must fit its equal share of the printable width with the slack added; one
            // part too wide drops every header line.
            for (const auto& [c, text] : parts)
                fits = fits && textWidthMm(text, line.font) + kHeaderSlackMm <= box;
            headers.push_back(std::move(line));
        }
        if (fits && headers.size() <= kMaxHeaderLines) {
            layout.headers = std::move(headers);
            first = headingRow + 1;
        } else {
            // Without header lines the heading row is dropped too, so the rows above it and the
            // headings themselves print as ordinary table rows.
            headingRow = 0;
        }
    }

    for (int c = 1; c <= columns; ++c) {
        const CellKind kind = kinds[static_cast<std::size_t>(c - 1)];
        // Fields are named by column letters, so each table column and its layout column match by
        // name.
        const std::string field = columnLetters(c);
        std::string caption;
        if (headingRow > 0) caption = shown(headingRow, c);
        out.table.columns.push_back({field, caption, kind});
        LayoutColumn column;
        column.field = field;
        column.caption = caption;
        column.width = kFittedMinWidthMm;
        column.align = kind == CellKind::Money     ? TextAlign::Right
                       : kind == CellKind::Integer ? TextAlign::Center
                                                   : TextAlign::Left;
        if (kind == CellKind::Money) column.format = kAmountPattern;
        layout.columns.push_back(std::move(column));
    }
    for (int r = first; r <= rows; ++r) {
        std::vector<Cell> cells;
        for (int c = 1; c <= columns; ++c) cells.push_back(cellOf(r, c));
        out.table.rows.push_back(std::move(cells));
    }
    return out;
}

}  // namespace chenglan
