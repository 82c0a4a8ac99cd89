/*
 * Fits a layout's columns to the rows it prints. fitLayout drops columns whose condition fails
 * (columnWanted) and, when fitting, those whose field the data lacks. widestTexts measures each
 * remaining column's heading, values and total once at the body font. The candidate orientations
 * and sizes are then tried in order, scaling those widths linearly, until the columns fit across
 * the page. Spare width widens the prose columns that givesWay picks; when nothing fits, those
 * columns are cut to a common cap instead.
 */
#include "core/ledgerdb/report_fit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/ledgerdb/text_measure.h"

namespace chenglan {
namespace {

constexpr double kFontStep = 0.5;
// Room for the screen and printer fonts of the preview, whose metrics differ
// a little from the ones measured here.
constexpr double kSlackFactor = 1.04, kSlackMm = 0.4;

// Widths measured once per text and font.
class Measure {
  public:
    // Empty text measures 0 without a lookup. The cache key is only the text and the bold flag, so
    // one Measure serves one family and size, as in widestTexts.
    double operator()(const std::string& text, const PageFont& font) {
        if (text.empty()) return 0;
        auto& cache = font.bold ? bold_ : plain_;
        const auto [it, added] = cache.try_emplace(text, 0);
        if (added) it->second = textWidthMm(text, font);
        return it->second;
    }

  private:
    std::unordered_map<std::string, double> plain_, bold_;
};

double roundUpTenth(double mm) {
    // Rounds up to a tenth, with a 1e-6 tolerance so float error does not push an exact tenth up:
    // 12.34 gives 12.4, while 12.3000000001 stays 12.3.
    return std::ceil(mm * 10 - 1e-6) / 10;
}

// The widest text of each column at the body font's size, unpadded.
std::vector<double> widestTexts(const ReportLayout& layout, const DataTable& data) {
    Measure measure;
    PageFont bold = layout.bodyFont;
    bold.bold = true;
    std::vector<double> widest;
    bool captionPlaced = false;
    for (const LayoutColumn& c : layout.columns) {
        const int field = data.columnIndex(c.field);
        // Headings and totals are measured bold and values in the plain body font; a missing field
        // leaves the caption's width.
        double w = measure(c.caption, bold);
        for (const auto& row : data.rows)
            if (field >= 0 && static_cast<std::size_t>(field) < row.size())
                w = std::max(w, measure(formatCell(row[static_cast<std::size_t>(field)], c.format),
                                        layout.bodyFont));
        if (layout.totalRow && c.sum) {
            w = std::max(w, measure(formatCell(columnTotal(data, field), c.format), bold));
        } else if (layout.totalRow && !layout.totalSpan && !captionPlaced) {
            // The total caption stands in the first column that is not summed.
            w = std::max(w, measure(layout.totalCaption, bold));
            captionPlaced = true;
        }
        widest.push_back(w);
    }
    return widest;
}

struct Candidate {
    Orientation orientation;
    double points;
};

std::vector<Candidate> candidates(const ReportLayout& layout) {
    const double body = layout.bodyFont.pointSize;
    const double floor = std::min(body, kMinFitFontPoints);
    std::vector<Candidate> out;
    const auto add = [&](Orientation o, double lowest) {
        for (double p = body; p >= lowest - 1e-9; p -= kFontStep) out.push_back({o, p});
    };
    // A portrait layout tries portrait down by at most one point, then landscape from the body
    // size down to the floor; a landscape layout tries only landscape. At 10 pt portrait the order
    // is 10, 9.5, 9 portrait, then 10 … 5 landscape.
    if (layout.orientation == Orientation::Portrait)
        add(Orientation::Portrait, std::max(floor, body - 1));
    add(Orientation::Landscape, floor);
    return out;
}

// Prose (summaries, names) may give way at the last; codes, amounts,
// numbers and dates never do.
bool givesWay(const LayoutColumn& c, const DataTable& data) {
    // Only a text column with no pattern gives way, and only when some row holds a byte of 0x80 or
    // above, that is non-ASCII text; ASCII-only codes keep their width.
    const int field = data.columnIndex(c.field);
    if (field < 0 || data.columns[static_cast<std::size_t>(field)].kind != CellKind::Text ||
        !c.format.empty())
        return false;
    for (const auto& row : data.rows)
        if (const auto* text = std::get_if<std::string>(&row[static_cast<std::size_t>(field)]))
            for (unsigned char ch : *text)
                if (ch >= 0x80) return true;
    return false;
}

}  // namespace

bool columnWanted(const LayoutColumn& column, const ReportVariables& variables) {
    const auto eq = column.when.find('=');
    if (eq == std::string::npos) return true;
    const std::string name = column.when.substr(0, eq);
    const auto it = std::find_if(variables.begin(), variables.end(),
                                 [&](const auto& v) { return v.first == name; });
    if (it == variables.end()) return true;
    const std::string_view values = std::string_view(column.when).substr(eq + 1);
    for (std::size_t start = 0;;) {
        const auto bar = values.find('|', start);
        // Each '|'-separated alternative is compared whole with the value of the first variable of
        // that name: "dir=A|B" prints for A or for B.
        if (values.substr(start, bar - start) == it->second) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

ReportLayout fitLayout(const ReportLayout& layout, const DataTable& data,
                       const ReportVariables& variables) {
    ReportLayout out = layout;
    std::erase_if(out.columns, [&](const LayoutColumn& c) {
        return !columnWanted(c, variables) || (layout.fitColumns && data.columnIndex(c.field) < 0);
    });
    if (!layout.fitColumns || out.columns.empty()) return out;
    out.fitColumns = false;

    const std::vector<double> widest = widestTexts(out, data);
    const double base = out.bodyFont.pointSize;
    // Widths grow with the font size: unhinted text scales linearly.
    const auto widthsAt = [&](double points) {
        std::vector<double> w;
        for (std::size_t i = 0; i < out.columns.size(); ++i) {
            // Example: 20 mm measured at 10 pt and tried at 9 pt is 18 mm; 18 × 1.04 + 0.4 + 2 ×
            // 1.0 = 21.12, rounded up to 21.2, and never below the stored width.
            const double text = widest[i] * points / base;
            w.push_back(std::max(out.columns[i].width, roundUpTenth(text * kSlackFactor + kSlackMm +
                                                                    2 * kCellPaddingMm)));
        }
        return w;
    };
    const auto sum = [](const std::vector<double>& w) {
        double s = 0;
        for (double x : w) s += x;
        return s;
    };

    std::vector<double> widths;
    bool fits = false;
    // The first candidate that fits wins; if none does, out and widths keep the last one,
    // landscape at the floor size.
    for (const Candidate& c : candidates(layout)) {
        out.orientation = c.orientation;
        out.bodyFont.pointSize = c.points;
        widths = widthsAt(c.points);
        if (sum(widths) <= out.printableWidth() + 1e-9) {
            fits = true;
            break;
        }
    }

    double spare = out.printableWidth() - sum(widths);
    std::vector<std::size_t> flexible;
    for (std::size_t i = 0; i < out.columns.size(); ++i)
        if (givesWay(out.columns[i], data)) flexible.push_back(i);
    if (!fits && !flexible.empty()) {
        // The widest prose columns are cut down to one common width, so that
        // narrow ones (a direction, a short name) stay whole.
        double fixed = 0;
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (!givesWay(out.columns[i], data)) fixed += widths[i];
        const double room = std::max(0.0, out.printableWidth() - fixed);
        std::vector<double> sorted;
        for (std::size_t i : flexible) sorted.push_back(widths[i]);
        std::sort(sorted.begin(), sorted.end());
        double cap = 0, used = 0;
        // Water-filling: sorted ascending, a prose column narrower than an equal share of the
        // remaining room keeps its width, and the rest share what is left. Room 100 for 20, 50,
        // 70: 100/3 exceeds 20, so 20 stays; 80/2 = 40 is not above 50, so 50 and 70 both become
        // 40.
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            const double rest = static_cast<double>(sorted.size() - k);
            cap = (room - used) / rest;
            if (cap <= sorted[k]) break;
            used += sorted[k];
            cap = sorted[k];
        }
        cap = std::max(0.1, std::floor(cap * 10) / 10);
        for (std::size_t i : flexible) widths[i] = std::min(widths[i], cap);
        spare = 0;
    }
    if (spare > 0) {
        // Left-over width widens the text columns (else all) in proportion,
        // so that the table spans the page.
        std::vector<std::size_t> to = flexible;
        if (to.empty())
            for (std::size_t i = 0; i < widths.size(); ++i) to.push_back(i);
        double total = 0;
        for (std::size_t i : to) total += widths[i];
        // Each share is floored to a tenth so the shares never add up to more than spare: spare 10
        // over widths 30 and 50 adds 3.7 and 6.2.
        for (std::size_t i : to) widths[i] += std::floor(spare * widths[i] / total * 10) / 10;
    }
    for (std::size_t i = 0; i < widths.size(); ++i)
        out.columns[i].width = std::min(widths[i], kMaxColumnWidthMm);
    return out;
}

}  // namespace chenglan
