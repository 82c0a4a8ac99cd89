#include "core/ledgerdb/report_compose.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/ledgerdb/number_format.h"

namespace chenglan {
namespace {

constexpr double kCellPadding = 1.0;  // mm between a cell's border and its text

// ---- totals ----

// The sum of one column over all rows, by the kind of its data column.
Cell columnTotal(const DataTable& data, int index) {
    if (index < 0) return {};
    const auto at = static_cast<std::size_t>(index);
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
                if (const auto* v = std::get_if<std::int64_t>(&row[at]))
                    sum += static_cast<double>(*v);
            }
            return sum;
        }
        case CellKind::Text:
        case CellKind::Date:
            break;
    }
    return {};
}

// ---- pages ----

struct PagePlan {
    std::size_t firstRow = 0, rowCount = 0;
    bool total = false;
};

class Composer {
  public:
    Composer(const ReportLayout& layout, const DataTable& data, const ReportVariables& variables,
             std::string_view printDate)
        : layout_(layout), data_(data), variables_(variables), printDate_(printDate) {
        validateLayout(layout_);
        rowHeight_ = lineHeight(layout_.bodyFont);
        titleHeight_ = layout_.title.text.empty() ? 0 : lineHeight(layout_.title.font);
        for (const auto& h : layout_.headers) headersHeight_ += lineHeight(h.font);
        for (const auto& f : layout_.footers) footersHeight_ += lineHeight(f.font);

        double total = 0;
        for (const auto& c : layout_.columns) total += c.width;
        const double scale =
            total > layout_.printableWidth() ? layout_.printableWidth() / total : 1;
        double x = layout_.margins.left;
        for (const auto& c : layout_.columns) {
            columnX_.push_back(x);
            columnWidth_.push_back(c.width * scale);
            fieldIndex_.push_back(data_.columnIndex(c.field));
            x += c.width * scale;
        }
        columnX_.push_back(x);
    }

    RenderedReport run() {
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
        const double free = layout_.printableHeight() - (titleOn(page) ? titleHeight_ : 0) -
                            headersHeight_ - footersHeight_ - (headingsOn(page) ? rowHeight_ : 0);
        // The epsilon keeps a row that fits exactly from being lost to rounding.
        const double rows = std::floor(free / rowHeight_ + 1e-9);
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
            if (remaining + (layout_.totalRow ? 1 : 0) <= cap) {
                plans.push_back({next, remaining, layout_.totalRow});
                return plans;
            }
            const std::size_t take = std::min(remaining, cap);
            plans.push_back({next, take, false});
            next += take;
        }
    }

    std::string expand(std::string_view text, std::size_t page, std::size_t pageCount) const {
        ReportVariables all{{std::string(kPageNumberVariable), std::to_string(page + 1)},
                            {std::string(kPageCountVariable), std::to_string(pageCount)},
                            {std::string(kPrintDateVariable), std::string(printDate_)}};
        all.insert(all.end(), variables_.begin(), variables_.end());
        return substituteVariables(text, all);
    }

    static void addText(RenderedPage& page, double x, double y, double width, double height,
                        std::string text, const PageFont& font, TextAlign align) {
        if (text.empty()) return;
        page.texts.push_back({x, y, width, height, std::move(text), font, align});
    }

    void addCell(RenderedPage& page, std::size_t column, double y, std::string text,
                 const PageFont& font, TextAlign align) const {
        const double w = columnWidth_[column];
        const double pad = w > 2 * kCellPadding ? kCellPadding : 0;
        addText(page, columnX_[column] + pad, y, w - 2 * pad, rowHeight_, std::move(text), font,
                align);
    }

    void addLine(RenderedPage& page, const LayoutText& line, double y, std::size_t pageIndex,
                 std::size_t pageCount) const {
        addText(page, layout_.margins.left, y, layout_.printableWidth(), lineHeight(line.font),
                expand(line.text, pageIndex, pageCount), line.font, line.align);
    }

    RenderedPage renderPage(std::size_t index, std::size_t pageCount, const PagePlan& plan) const {
        RenderedPage page;
        page.width = layout_.pageWidth();
        page.height = layout_.pageHeight();
        double y = layout_.margins.top;
        if (titleOn(index)) {
            addLine(page, layout_.title, y, index, pageCount);
            y += titleHeight_;
        }
        for (const auto& h : layout_.headers) {
            addLine(page, h, y, index, pageCount);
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
                if (field < 0 || static_cast<std::size_t>(field) >= row.size()) continue;
                const auto& col = layout_.columns[c];
                addCell(page, c, y, formatCell(row[static_cast<std::size_t>(field)], col.format),
                        layout_.bodyFont, col.align);
            }
            y += rowHeight_;
        }
        if (plan.total) {
            addTotalRow(page, y, bold);
            y += rowHeight_;
        }
        if (layout_.gridLines && !layout_.columns.empty()) addGrid(page, tableTop, y);

        double fy = layout_.margins.top + layout_.printableHeight() - footersHeight_;
        for (const auto& f : layout_.footers) {
            addLine(page, f, fy, index, pageCount);
            fy += lineHeight(f.font);
        }
        return page;
    }

    // The caption stands in the first column that is not summed.
    void addTotalRow(RenderedPage& page, double y, const PageFont& font) const {
        bool captionPlaced = false;
        for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
            const auto& col = layout_.columns[c];
            if (col.sum) {
                addCell(page, c, y, formatCell(columnTotal(data_, fieldIndex_[c]), col.format),
                        font, col.align);
            } else if (!captionPlaced) {
                addCell(page, c, y, layout_.totalCaption, font, TextAlign::Center);
                captionPlaced = true;
            }
        }
    }

    void addGrid(RenderedPage& page, double top, double bottom) const {
        if (bottom <= top) return;
        const double left = columnX_.front(), right = columnX_.back();
        const auto rows = static_cast<std::size_t>(std::lround((bottom - top) / rowHeight_));
        for (std::size_t i = 0; i <= rows; ++i) {
            const double y = top + static_cast<double>(i) * rowHeight_;
            page.lines.push_back({left, y, right, y});
        }
        for (double x : columnX_) page.lines.push_back({x, top, x, bottom});
    }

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
        const auto close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || text[close] == '{') {
            // A brace without its partner is text; rescan from the next brace.
            out += text.substr(open, close - open);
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
    if (i < text.size()) out += text.substr(i);
    return out;
}

std::string formatNumber(std::int64_t value, std::string_view pattern) {
    return formatDecimal(value, 0, pattern);
}

// 15 significant digits drop the binary noise of the double (2.675 is stored
// as 2.67499999...), so half-way values round as they are written.
std::string formatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const std::string_view text(buf);
    const auto e = text.find_first_of("eE");
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    const int scale = 14 - std::atoi(buf + e + 1);
    return formatDecimal(std::signbit(value) && value != 0, digits, scale, pattern);
}

std::string formatCell(const Cell& cell, std::string_view pattern) {
    if (pattern.empty()) return cellText(cell);
    if (const auto* m = std::get_if<Money>(&cell)) return m->format(pattern);
    if (const auto* v = std::get_if<std::int64_t>(&cell)) return formatNumber(*v, pattern);
    if (const auto* d = std::get_if<double>(&cell)) return formatNumber(*d, pattern);
    return cellText(cell);
}

RenderedReport composeReport(const ReportLayout& layout, const DataTable& data,
                             const ReportVariables& variables, std::string_view printDate) {
    return Composer(layout, data, variables, printDate).run();
}

}  // namespace chenglan
