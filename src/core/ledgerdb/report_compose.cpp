/*
 * Turns a report layout and a result set into positioned texts and lines on pages. composeReport
 * validates and fits the layout. Composer then scales the column widths to the printable width and
 * splits the rows into page plans by how many rows each page holds. It renders each page top to
 * bottom: title, headers, column headings, rows, an optional total row, grid lines and footers.
 * Braced variables in the title, header, footer and total text are filled by substituteVariables.
 * Their values are the page number, page count, print date, caller variables and the page's first
 * row. formatCell and formatNumber turn cells into text by a pattern.
 */
#include "core/ledgerdb/report_compose.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "core/ledgerdb/number_format.h"
#include "core/ledgerdb/report_fit.h"

namespace chenglan {
namespace {

constexpr double kCellPadding = kCellPaddingMm;

}  // namespace

Cell columnTotal(const DataTable& data, int index) {
    // A layout column with no data field (-1) has no total and gives an empty cell.
    if (index < 0) return {};
    const auto at = static_cast<std::size_t>(index);
    // index must lie inside data.columns; rows shorter than the index, or cells of another type,
    // are skipped below.
    switch (data.columns[at].kind) {
        case CellKind::Money: {
            Money sum;
            for (const auto& row : data.rows)
                if (at < row.size())
                    if (const auto* m = std::get_if<Money>(&row[at])) sum += *m;
            return sum;
        }
        case CellKind::Integer: {
            std::int64_t sum = 0;
            for (const auto& row : data.rows)
                if (at < row.size())
                    if (const auto* v = std::get_if<std::int64_t>(&row[at]))
                        if (__builtin_add_overflow(sum, *v, &sum))
                            throw std::overflow_error("total of a whole-number column overflows");
            return sum;
        }
        case CellKind::Real: {
            double sum = 0;
            for (const auto& row : data.rows) {
                if (at >= row.size()) continue;
                if (const auto* d = std::get_if<double>(&row[at])) sum += *d;
                // Whole numbers in a real column also count, converted to double.
                if (const auto* v = std::get_if<std::int64_t>(&row[at]))
                    sum += static_cast<double>(*v);
            }
            return sum;
        }
        case CellKind::Text:
        case CellKind::Date:
            // Text and date columns have no total and give an empty cell.
            break;
    }
    return {};
}

namespace {

// ---- pages ----

struct PagePlan {
    // A page prints data rows firstRow to firstRow + rowCount - 1; total says whether the total
    // row follows them.
    std::size_t firstRow = 0, rowCount = 0;
    bool total = false;
};

class Composer {
  public:
    Composer(const ReportLayout& layout, const DataTable& data, const ReportVariables& variables,
             std::string_view printDate)
        : layout_(layout), data_(data), variables_(variables), printDate_(printDate) {
        // Checks the fitted layout it is given, which may differ from the one composeReport
        // validated.
        validateLayout(layout_);
        rowHeight_ = lineHeight(layout_.bodyFont);
        // An empty title takes no height, so titleOn is false on every page.
        titleHeight_ = layout_.title.text.empty() ? 0 : lineHeight(layout_.title.font);
        for (const auto& h : layout_.headers) headersHeight_ += lineHeight(h.font);
        for (const auto& f : layout_.footers) footersHeight_ += lineHeight(f.font);

        double total = 0;
        for (const auto& c : layout_.columns) total += c.width;
        // Widths only shrink, never grow: columns totalling 200 on a printable width of 180 scale
        // by 0.9, while a total of 150 stays as set.
        const double scale =
            total > layout_.printableWidth() ? layout_.printableWidth() / total : 1;
        double x = layout_.margins.left;
        for (const auto& c : layout_.columns) {
            columnX_.push_back(x);
            columnWidth_.push_back(c.width * scale);
            // Columns whose field the data lacks get -1 here and print blank.
            fieldIndex_.push_back(data_.columnIndex(c.field));
            x += c.width * scale;
        }
        // The extra right edge lets column c span columnX_[c] to columnX_[c + 1] and gives the
        // grid its last vertical line.
        columnX_.push_back(x);
    }

    RenderedReport run() {
        // All pages are planned before any is rendered, because each page needs the page count for
        // its variables.
        const auto plans = paginate();
        RenderedReport report;
        for (std::size_t p = 0; p < plans.size(); ++p)
            report.pages.push_back(renderPage(p, plans.size(), plans[p]));
        return report;
    }

  private:
    bool titleOn(std::size_t page) const {
        return titleHeight_ > 0 && (page == 0 || layout_.titleOnEveryPage);
    }
    bool headingsOn(std::size_t page) const {
        return !layout_.columns.empty() && (page == 0 || layout_.repeatColumnHeaders);
    }

    std::size_t capacity(std::size_t page) const {
        // Room left for rows is the printable height minus the title and heading row where shown,
        // and minus all headers and footers.
        const double free = layout_.printableHeight() - (titleOn(page) ? titleHeight_ : 0) -
                            headersHeight_ - footersHeight_ - (headingsOn(page) ? rowHeight_ : 0);
        // The epsilon keeps a row that fits exactly from being lost to rounding.
        const double rows = std::floor(free / rowHeight_ + 1e-9);
        // A layout whose fixed parts fill the page throws here; otherwise paginate would add empty
        // pages without end.
        if (rows < 1)
            throw std::invalid_argument("report layout: the page leaves no room for a row");
        return static_cast<std::size_t>(rows);
    }

    // The total row goes with the last rows when it fits, else on a page of
    // its own; an empty result still gives one page.
    std::vector<PagePlan> paginate() const {
        std::vector<PagePlan> plans;
        const std::size_t rows = data_.rows.size();
        std::size_t next = 0;
        for (std::size_t page = 0;; ++page) {
            const std::size_t cap = capacity(page);
            const std::size_t remaining = rows - next;
            // E.g. capacity 30 with the total row on: 65 rows give pages of 30, 30, then 5 plus
            // the total; 60 rows give 30, 30, then a page holding only the total.
            if (remaining + (layout_.totalRow ? 1 : 0) <= cap) {
                plans.push_back({next, remaining, layout_.totalRow});
                return plans;
            }
            // take never exceeds remaining, so next stays within the row count and remaining
            // cannot wrap.
            const std::size_t take = std::min(remaining, cap);
            plans.push_back({next, take, false});
            next += take;
        }
    }

    // Fields of the result set come last, from the page's first row (the
    // last row of all on a page that has none).
    std::string expand(std::string_view text, std::size_t page, std::size_t pageCount,
                       const PagePlan& plan) const {
        // Text with no opening brace skips building the variable list.
        if (text.find('{') == std::string_view::npos) return std::string(text);
        ReportVariables all{{std::string(kPageNumberVariable), std::to_string(page + 1)},
                            {std::string(kPageCountVariable), std::to_string(pageCount)},
                            {std::string(kPrintDateVariable), std::string(printDate_)}};
        // Page variables come first and lookup takes the first match, so a caller variable with a
        // page variable's name is ignored, and caller variables win over row fields.
        all.insert(all.end(), variables_.begin(), variables_.end());
        const std::vector<Cell>* row = plan.rowCount > 0    ? &data_.rows[plan.firstRow]
                                       : data_.rows.empty() ? nullptr
                                                            : &data_.rows.back();
        if (row)
            for (std::size_t c = 0; c < data_.columns.size() && c < row->size(); ++c) {
                const std::string value = cellText((*row)[c]);
                // A field can be named either by its caption or by its name.
                if (!data_.columns[c].caption.empty())
                    all.emplace_back(data_.columns[c].caption, value);
                all.emplace_back(data_.columns[c].name, value);
            }
        return substituteVariables(text, all);
    }

    static void addText(RenderedPage& page, double x, double y, double width, double height,
                        std::string text, const PageFont& font, TextAlign align) {
        // Empty text adds nothing, so blank cells leave no entry on the page.
        if (text.empty()) return;
        page.texts.push_back({x, y, width, height, std::move(text), font, align});
    }

    void addCell(RenderedPage& page, std::size_t column, double y, std::string text,
                 const PageFont& font, TextAlign align) const {
        const double w = columnWidth_[column];
        // Columns narrower than twice the padding drop the padding so the text box width does not
        // go negative.
        const double pad = w > 2 * kCellPadding ? kCellPadding : 0;
        addText(page, columnX_[column] + pad, y, w - 2 * pad, rowHeight_, std::move(text), font,
                align);
    }

    // Tab-separated parts share the width in equal boxes.
    void addLine(RenderedPage& page, const LayoutText& line, double y, std::size_t pageIndex,
                 std::size_t pageCount, const PagePlan& plan) const {
        const std::string text = expand(line.text, pageIndex, pageCount, plan);
        std::vector<std::string> parts;
        for (std::size_t start = 0;;) {
            const auto tab = text.find('\t', start);
            // substr with npos takes the rest, so "a\tb\tc" gives three parts and a trailing tab
            // gives an empty last part.
            parts.push_back(text.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        const double height = lineHeight(line.font);
        if (parts.size() == 1) {
            addText(page, layout_.margins.left, y, layout_.printableWidth(), height,
                    std::move(parts[0]), line.font, line.align);
            return;
        }
        const double width = layout_.printableWidth() / static_cast<double>(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // With two or more parts the line's own align is ignored: the first part is left, the
            // last right, the middle ones centered.
            const TextAlign align = i == 0                  ? TextAlign::Left
                                    : i + 1 == parts.size() ? TextAlign::Right
                                                            : TextAlign::Center;
            addText(page, layout_.margins.left + width * static_cast<double>(i), y, width, height,
                    std::move(parts[i]), line.font, align);
        }
    }

    RenderedPage renderPage(std::size_t index, std::size_t pageCount, const PagePlan& plan) const {
        RenderedPage page;
        page.width = layout_.pageWidth();
        page.height = layout_.pageHeight();
        // y moves down from the top margin; each block advances it by its own height.
        double y = layout_.margins.top;
        if (titleOn(index)) {
            addLine(page, layout_.title, y, index, pageCount, plan);
            y += titleHeight_;
        }
        for (const auto& h : layout_.headers) {
            addLine(page, h, y, index, pageCount, plan);
            y += lineHeight(h.font);
        }

        PageFont bold = layout_.bodyFont;
        bold.bold = true;
        const double tableTop = y;
        if (headingsOn(index)) {
            for (std::size_t c = 0; c < layout_.columns.size(); ++c)
                addCell(page, c, y, layout_.columns[c].caption, bold, TextAlign::Center);
            y += rowHeight_;
        }
        for (std::size_t r = plan.firstRow; r < plan.firstRow + plan.rowCount; ++r) {
            const auto& row = data_.rows[r];
            for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
                const int field = fieldIndex_[c];
                // A layout column without a data field, or a row too short for it, leaves that
                // cell blank.
                if (field < 0 || static_cast<std::size_t>(field) >= row.size()) continue;
                const auto& col = layout_.columns[c];
                addCell(page, c, y, formatCell(row[static_cast<std::size_t>(field)], col.format),
                        layout_.bodyFont, col.align);
            }
            y += rowHeight_;
        }
        std::optional<double> totalTop;
        if (plan.total) {
            totalTop = y;
            addTotalRow(page, y, bold, index, pageCount, plan);
            y += rowHeight_;
        }
        if (layout_.gridLines && !layout_.columns.empty()) addGrid(page, tableTop, y, totalTop);

        // Footers either follow the last row directly or sit at the bottom of the printable area,
        // their combined height up from the bottom margin.
        double fy = layout_.footersAfterRows
                        ? y
                        : layout_.margins.top + layout_.printableHeight() - footersHeight_;
        for (const auto& f : layout_.footers) {
            addLine(page, f, fy, index, pageCount, plan);
            fy += lineHeight(f.font);
        }
        return page;
    }

    // The columns the total caption spans: up to the first summed column, at
    // least one.
    std::size_t captionSpan() const {
        std::size_t n = 0;
        while (n < layout_.columns.size() && !layout_.columns[n].sum) ++n;
        return std::max<std::size_t>(n, 1);
    }

    // The caption stands in the first column that is not summed, or, with
    // totalSpan, across the columns before the first summed one.
    void addTotalRow(RenderedPage& page, double y, const PageFont& font, std::size_t index,
                     std::size_t pageCount, const PagePlan& plan) const {
        const std::string caption = expand(layout_.totalCaption, index, pageCount, plan);
        bool captionPlaced = false;
        if (layout_.totalSpan && !layout_.columns.empty()) {
            const std::size_t span = captionSpan();
            // columnX_[span] is the right edge of the last spanned column; span never exceeds the
            // column count, so the index stays inside columnX_.
            const double x = columnX_[0], w = columnX_[span] - columnX_[0];
            const double pad = w > 2 * kCellPadding ? kCellPadding : 0;
            addText(page, x + pad, y, w - 2 * pad, rowHeight_, caption, font, TextAlign::Left);
            captionPlaced = true;
        }
        // Without totalSpan the caption goes in the first non-summed column and later non-summed
        // columns stay blank.
        for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
            const auto& col = layout_.columns[c];
            if (col.sum) {
                // Totals cover all data rows, not only the rows on this page.
                addCell(page, c, y, formatCell(columnTotal(data_, fieldIndex_[c]), col.format),
                        font, col.align);
            } else if (!captionPlaced) {
                addCell(page, c, y, caption, font, TextAlign::Center);
                captionPlaced = true;
            }
        }
    }

    // Inside a spanned total caption the column lines stop above the total row.
    void addGrid(RenderedPage& page, double top, double bottom,
                 std::optional<double> totalTop) const {
        if (bottom <= top) return;
        const double left = columnX_.front(), right = columnX_.back();
        // The row count is rounded from the table height, so drift in y neither adds nor loses a
        // line.
        const auto rows = static_cast<std::size_t>(std::lround((bottom - top) / rowHeight_));
        for (std::size_t i = 0; i <= rows; ++i) {
            const double y = top + static_cast<double>(i) * rowHeight_;
            page.lines.push_back({left, y, right, y});
        }
        // span is 0 when the caption is not spanned, so every vertical line then runs to the
        // bottom.
        const std::size_t span = layout_.totalSpan && totalTop ? captionSpan() : 0;
        for (std::size_t c = 0; c < columnX_.size(); ++c) {
            // Only the lines between spanned columns stop at the total row; the left edge (c = 0)
            // and the line at index span run full height.
            const bool inside = c > 0 && c < span;
            page.lines.push_back({columnX_[c], top, columnX_[c], inside ? *totalTop : bottom});
        }
    }

    // These are references to the caller's objects; a Composer must not outlive the layout, data
    // and variables it was built from.
    const ReportLayout& layout_;
    const DataTable& data_;
    const ReportVariables& variables_;
    std::string_view printDate_;
    double rowHeight_ = 0, titleHeight_ = 0, headersHeight_ = 0, footersHeight_ = 0;
    std::vector<double> columnX_;  // left edges, then the right edge of the last column
    std::vector<double> columnWidth_;
    std::vector<int> fieldIndex_;  // data column of each layout column, -1 = none
};

}  // namespace

std::string substituteVariables(std::string_view text, const ReportVariables& variables) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('{', i);
        if (open == std::string_view::npos) break;
        out += text.substr(i, open - i);
        // The next brace of either kind is sought, so in "{a{b}" the "{a" is kept as text and
        // "{b}" is substituted.
        const auto close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || text[close] == '{') {
            // A brace without its partner is text; rescan from the next brace.
            out += text.substr(open, close - open);
            // With no later brace close is npos, so the rest of the text is copied and the loop
            // ends.
            i = close;
            continue;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto it = std::find_if(variables.begin(), variables.end(),
                                     [&](const auto& v) { return v.first == name; });
        if (it != variables.end())
            out += it->second;
        else
            out += text.substr(open, close - open + 1);
        i = close + 1;
    }
    // Copies the text after the last brace.
    if (i < text.size()) out += text.substr(i);
    return out;
}

std::string formatNumber(std::int64_t value, std::string_view pattern) {
    return formatDecimal(value, 0, pattern);
}

// 15 significant digits drop the binary noise of the double (2.675 is stored
// as 2.67499999...), so half-way values round as they are written.
std::string formatNumber(double value, std::string_view pattern) {
    // NaN and infinities skip the pattern and print as fmt renders them.
    if (!std::isfinite(value)) return fmt::format("{}", value);
    char buf[64];
    // %.14e gives one digit before the point and 14 after: 2.675 prints as 2.67500000000000e+00,
    // giving digits 267500000000000 and exponent 0.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const std::string_view text(buf);
    const auto e = text.find_first_of("eE");
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    // scale is the count of digits after the decimal point: exponent 0 gives 14, and 123.4
    // (exponent 2) gives 12.
    const int scale = 14 - std::atoi(buf + e + 1);
    // The sign is passed apart from the absolute digits; -0.0 has its sign bit set but equals 0,
    // so it prints without a minus.
    return formatDecimal(std::signbit(value) && value != 0, digits, scale, pattern);
}

std::string formatCell(const Cell& cell, std::string_view pattern) {
    // An empty pattern gives the plain cell text for every kind.
    if (pattern.empty()) return cellText(cell);
    if (const auto* m = std::get_if<Money>(&cell)) return m->format(pattern);
    if (const auto* v = std::get_if<std::int64_t>(&cell)) return formatNumber(*v, pattern);
    if (const auto* d = std::get_if<double>(&cell)) return formatNumber(*d, pattern);
    // Text and date cells ignore the pattern.
    return cellText(cell);
}

RenderedReport composeReport(const ReportLayout& layout, const DataTable& data,
                             const ReportVariables& variables, std::string_view printDate) {
    validateLayout(layout);
    // The caller's layout is const and stays as given; pages are composed from the fitted copy,
    // which depends on the data and variables.
    const ReportLayout fitted = fitLayout(layout, data, variables);
    return Composer(fitted, data, variables, printDate).run();
}

}  // namespace chenglan
