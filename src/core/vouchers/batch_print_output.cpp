// The printed pages of batch printing, once as spreadsheet rows and once as
// a composed report: both walk the same list of sheet rows.

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/xlsx_support.h"
#include "core/vouchers/batch_print.h"

namespace chenglan {
namespace {

constexpr double kTitleHeight = 30;    // points
constexpr double kTextRowHeight = 18;  // header, captions, totals and footer rows
constexpr double kTitlePoints = 18;
constexpr double kTextPoints = 10;
constexpr const char* kTitleFont = "楷体_GB2312";
constexpr const char* kBodyFont = "宋体";
// Three format sections (positive; negative; zero): the zero section is empty, so a zero amount
// shows as a blank cell.
constexpr const char* kAmountFormat = "#,##0.00;-#,##0.00;";
// A sheet holds at most this many printed pages: the file format keeps
// at most 1023 manual page breaks per sheet.
constexpr std::size_t kPagesPerSheet = 1000;

// The kinds of printed row, in the order a group lays them out below its optional spacer.
enum class RowKind { Spacer, Title, Header, Captions, Line, Totals, Footer };

// One printed row, shared by the spreadsheet writer and the page composer so that both give the
// same pages.
struct SheetRow {
    RowKind kind;
    double height;            // points
    // For rows other than Line, the group's first work row, whose header values and voucher totals
    // the row prints.
    std::size_t workRow = 0;  // Line: the work row; others: a row of the group
    std::string text;         // Title, Header, Totals, Footer
};

// The rows of one printed page.
struct SheetPage {
    std::vector<SheetRow> rows;
};

// Keeps enum order, so a column's position in this list is its spreadsheet column index and its
// left edge index in composed pages.
std::vector<BatchColumn> shownColumns(const BatchPrintSettings& s) {
    std::vector<BatchColumn> shown;
    for (std::size_t i = 0; i < kBatchColumnCount; ++i)
        if (s.columns[i].shown) shown.push_back(static_cast<BatchColumn>(i));
    return shown;
}

std::vector<SheetPage> layOut(const std::vector<BatchRow>& rows, const BatchPrintSettings& s) {
    // Both checks run before planning, so an empty list or a form with no columns fails with its
    // own message rather than a planning error.
    if (rows.empty()) throw std::runtime_error("没有要导出的凭证");
    if (shownColumns(s).empty()) throw std::runtime_error("没有要显示的列");
    const BatchPlan plan = planBatchPages(rows, s);
    std::vector<SheetPage> pages;
    for (const BatchGroup& g : plan.groups) {
        // A page opens at each group marked first on its page; later groups append to the last
        // page opened.
        if (g.firstOnPage) pages.emplace_back();
        auto& out = pages.back().rows;
        const BatchRow& first = rows[g.firstRow];
        if (!g.firstOnPage) out.push_back({RowKind::Spacer, s.voucherGap, g.firstRow, {}});
        out.push_back({RowKind::Title, kTitleHeight, g.firstRow, kBatchTitle});
        out.push_back({RowKind::Header, kTextRowHeight, g.firstRow,
                       batchHeaderText(first, g, plan.totalPages, s.company)});
        out.push_back({RowKind::Captions, kTextRowHeight, g.firstRow, {}});
        // The group's line rows are `lines` consecutive work rows, blank fill rows included.
        for (int i = 0; i < s.lines; ++i)
            out.push_back(
                {RowKind::Line, s.rowHeight, g.firstRow + static_cast<std::size_t>(i), {}});
        out.push_back({RowKind::Totals, kTextRowHeight, g.firstRow, batchTotalsText(first)});
        out.push_back(
            {RowKind::Footer, kTextRowHeight, g.firstRow, batchFooterText(first, s.supervisor)});
    }
    return pages;
}

// The shown columns before the first amount column carry the totals text.
std::size_t labelSpan(const std::vector<BatchColumn>& shown) {
    // Counts the leading non-amount columns. With all seven shown this gives 5; when Debit is the
    // first shown column it gives 0, and the totals row then has no label cell.
    std::size_t n = 0;
    while (n < shown.size() && !isAmountColumn(shown[n])) ++n;
    return n;
}

// The text of a non-amount cell of a line row.
std::string lineText(const BatchRow& r, BatchColumn c) {
    // Blank fill rows print every cell empty, but the row is still framed.
    if (r.blank()) return {};
    switch (c) {
        case BatchColumn::LineNo:
            // writeLine only tests this text for emptiness and writes the line number as a number.
            return std::to_string(r.line);
        case BatchColumn::Date:
            return r.date;
        case BatchColumn::Summary:
            return r.summary;
        case BatchColumn::Code:
            return r.code;
        case BatchColumn::Name:
            return r.name;
        case BatchColumn::Debit:
        case BatchColumn::Credit:
            break;
    }
    return {};
}

std::optional<Money> lineAmount(const BatchRow& r, BatchColumn c) {
    if (r.blank()) return std::nullopt;
    // Only Debit selects the debit; any other column reads the credit, so callers pass amount
    // columns only.
    const std::optional<Money> m = c == BatchColumn::Debit ? r.debit : r.credit;
    // A zero becomes absent, so the composed page leaves it blank exactly as the spreadsheet
    // format does.
    if (!m || m->isZero()) return std::nullopt;  // as "#,##0.00;-#,##0.00;" shows it
    return m;
}

// ---- spreadsheet ----

void check(lxw_error error) {
    // Every library call's result passes through here, so the first failure aborts the whole write
    // with the library's message.
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// Created once per workbook by makeFormats; the pointers belong to the workbook and are valid
// until it is closed.
struct Formats {
    lxw_format *title, *header, *caption, *captionRight, *text, *wrap, *amount, *totalsText,
        *totalsAmount, *footer;
};

// Every format starts black and vertically centred; callers add alignment, borders and number
// formats on top.
lxw_format* font(lxw_workbook* wb, const char* name, double size, bool bold = false) {
    lxw_format* f = workbook_add_format(wb);
    format_set_font_name(f, name);
    format_set_font_size(f, size);
    format_set_font_color(f, LXW_COLOR_BLACK);
    if (bold) format_set_bold(f);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

// Thin border on all four sides; returns the same format so it can wrap a font call.
lxw_format* framed(lxw_format* f) {
    format_set_border(f, LXW_BORDER_THIN);
    return f;
}

// Only the line-row formats (text, wrap, amount) take the configured font size; title, header,
// captions, totals and footer keep fixed sizes.
Formats makeFormats(lxw_workbook* wb, const BatchPrintSettings& s) {
    Formats f{};
    f.title = font(wb, kTitleFont, kTitlePoints, true);
    format_set_align(f.title, LXW_ALIGN_CENTER);
    f.header = font(wb, kBodyFont, kTextPoints);
    f.caption = framed(font(wb, kBodyFont, kTextPoints));
    format_set_align(f.caption, LXW_ALIGN_CENTER);
    f.captionRight = framed(font(wb, kBodyFont, kTextPoints));
    format_set_align(f.captionRight, LXW_ALIGN_RIGHT);
    f.text = framed(font(wb, kBodyFont, s.fontSize));
    f.wrap = framed(font(wb, kBodyFont, s.fontSize));
    format_set_text_wrap(f.wrap);
    f.amount = framed(font(wb, kBodyFont, s.fontSize));
    format_set_num_format(f.amount, kAmountFormat);
    f.totalsText = framed(font(wb, kBodyFont, kTextPoints));
    f.totalsAmount = framed(font(wb, kBodyFont, kTextPoints));
    format_set_num_format(f.totalsAmount, kAmountFormat);
    f.footer = font(wb, kBodyFont, kTextPoints);
    return f;
}

void mergedText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t last, const std::string& text,
                lxw_format* format) {
    // With a single shown column (last is 0) the text goes into that one cell instead of a merged
    // range.
    if (last == 0)
        check(worksheet_write_string(sheet, row, 0, text.c_str(), format));
    else
        check(worksheet_merge_range(sheet, row, 0, row, last, text.c_str(), format));
}

void writeAmount(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::optional<Money> m,
                 lxw_format* format) {
    // Cents divided by 100, e.g. 123456 cents is written as 1234.56. An absent amount still gets a
    // blank cell with the format, so its frame is drawn.
    if (m)
        check(worksheet_write_number(sheet, row, col, static_cast<double>(m->cents()) / 100.0,
                                     format));
    else
        check(worksheet_write_blank(sheet, row, col, format));
}

// Keeps references to the rows, settings and progress callback, so it must not outlive them;
// writeBatchXlsx builds and uses it in one expression.
class SheetWriter {
  public:
    SheetWriter(lxw_workbook* wb, const std::vector<BatchRow>& rows, const BatchPrintSettings& s,
                const BatchProgress& progress)
        : wb_(wb),
          rows_(rows),
          s_(s),
          progress_(progress),
          shown_(shownColumns(s)),
          formats_(makeFormats(wb, s)) {}

    void write(const std::vector<SheetPage>& pages) {
        // Pages are split into sheets of kPagesPerSheet. For example, 2500 pages give Sheet1
        // (pages 0–999), Sheet2 (1000–1999) and Sheet3 (2000–2499), and row numbering restarts at
        // 0 on each sheet.
        for (std::size_t first = 0; first < pages.size(); first += kPagesPerSheet) {
            const std::string name = "Sheet" + std::to_string(first / kPagesPerSheet + 1);
            lxw_worksheet* sheet = workbook_add_worksheet(wb_, name.c_str());
            if (!sheet) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
            setUpPage(sheet);
            const std::size_t end = std::min(pages.size(), first + kPagesPerSheet);
            std::vector<lxw_row_t> breaks;
            lxw_row_t row = 0;
            for (std::size_t p = first; p < end; ++p) {
                // A break goes before every page but a sheet's first, at that page's first row. A
                // full sheet therefore holds 999 breaks.
                if (p > first) breaks.push_back(row);
                for (const SheetRow& r : pages[p].rows) writeRow(sheet, row++, r);
            }
            if (!breaks.empty()) {
                // The library reads the break list up to a terminating 0.
                breaks.push_back(0);
                check(worksheet_set_h_pagebreaks(sheet, breaks.data()));
            }
        }
    }

  private:
    void setUpPage(lxw_worksheet* sheet) {
        worksheet_set_paper(sheet, 9);  // A4
        worksheet_set_margins(sheet, 0, 0, 0, 0);
        worksheet_center_horizontally(sheet);
        worksheet_center_vertically(sheet);
        worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
        // Widths are set in pixels, rounded to whole pixels.
        for (std::size_t c = 0; c < shown_.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const double px = s_.column(shown_[c]).width;
            check(worksheet_set_column_pixels(
                sheet, col, col, static_cast<std::uint32_t>(std::lround(px)), nullptr));
        }
    }

    void writeRow(lxw_worksheet* sheet, lxw_row_t row, const SheetRow& r) {
        // shown_ is never empty here because layOut rejects forms with no shown column, so this
        // cannot wrap around.
        const auto last = static_cast<lxw_col_t>(shown_.size() - 1);
        switch (r.kind) {
            case RowKind::Spacer:
                check(worksheet_set_row(sheet, row, r.height, nullptr));
                return;
            case RowKind::Title:
                check(worksheet_set_row(sheet, row, r.height, nullptr));
                mergedText(sheet, row, last, r.text, formats_.title);
                return;
            case RowKind::Header:
                check(worksheet_set_row(sheet, row, r.height, nullptr));
                mergedText(sheet, row, last, r.text, formats_.header);
                return;
            case RowKind::Footer:
                check(worksheet_set_row(sheet, row, r.height, nullptr));
                mergedText(sheet, row, last, r.text, formats_.footer);
                return;
            case RowKind::Captions:
                check(worksheet_set_row(sheet, row, r.height, nullptr));
                for (std::size_t c = 0; c < shown_.size(); ++c)
                    check(worksheet_write_string(
                        sheet, row, static_cast<lxw_col_t>(c), batchColumnCaption(shown_[c]),
                        isAmountColumn(shown_[c]) ? formats_.captionRight : formats_.caption));
                return;
            case RowKind::Line:
                writeLine(sheet, row, r);
                return;
            case RowKind::Totals:
                writeTotals(sheet, row, r);
                return;
        }
    }

    // Each line row reports progress once. done_ counts across all sheets, so when every work row
    // lies in one group the count ends at rows_.size().
    void writeLine(lxw_worksheet* sheet, lxw_row_t row, const SheetRow& r) {
        check(worksheet_set_row(sheet, row, r.height, nullptr));
        const BatchRow& line = rows_[r.workRow];
        for (std::size_t c = 0; c < shown_.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (isAmountColumn(shown_[c])) {
                writeAmount(sheet, row, col, lineAmount(line, shown_[c]), formats_.amount);
                continue;
            }
            const std::string text = lineText(line, shown_[c]);
            // Only the summary column wraps; other text cells keep one line.
            lxw_format* f = shown_[c] == BatchColumn::Summary ? formats_.wrap : formats_.text;
            if (text.empty())
                check(worksheet_write_blank(sheet, row, col, f));
            else if (shown_[c] == BatchColumn::LineNo)
                check(worksheet_write_number(sheet, row, col, line.line, f));
            else
                check(worksheet_write_string(sheet, row, col, text.c_str(), f));
        }
        if (progress_) progress_(++done_, rows_.size());
    }

    // The label is merged across the leading non-amount columns. The voucher's totals go under
    // Debit and Credit; any text column after the first amount column gets a framed blank.
    void writeTotals(lxw_worksheet* sheet, lxw_row_t row, const SheetRow& r) {
        check(worksheet_set_row(sheet, row, r.height, nullptr));
        const BatchRow& first = rows_[r.workRow];
        const std::size_t span = labelSpan(shown_);
        if (span == 1)
            check(worksheet_write_string(sheet, row, 0, r.text.c_str(), formats_.totalsText));
        else if (span > 1)
            check(worksheet_merge_range(sheet, row, 0, row, static_cast<lxw_col_t>(span - 1),
                                        r.text.c_str(), formats_.totalsText));
        for (std::size_t c = span; c < shown_.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (shown_[c] == BatchColumn::Debit)
                writeAmount(sheet, row, col, first.debitTotal, formats_.totalsAmount);
            else if (shown_[c] == BatchColumn::Credit)
                writeAmount(sheet, row, col, first.creditTotal, formats_.totalsAmount);
            else
                check(worksheet_write_blank(sheet, row, col, formats_.totalsText));
        }
    }

    lxw_workbook* wb_;
    const std::vector<BatchRow>& rows_;
    const BatchPrintSettings& s_;
    const BatchProgress& progress_;
    std::vector<BatchColumn> shown_;
    Formats formats_;
    // Line rows written so far, across all sheets.
    std::size_t done_ = 0;
};

// ---- composed pages ----

constexpr double kMmPerPoint = 25.4 / 72;
// 96 pixels and 72 points to the inch.
constexpr double kMmPerPixel = 25.4 / 96;
// A4 in millimetres.
constexpr double kPageWidth = 210, kPageHeight = 297;

class PageComposer {
  public:
    PageComposer(const std::vector<BatchRow>& rows, const BatchPrintSettings& s)
        : rows_(rows), s_(s), shown_(shownColumns(s)) {}

    RenderedPage compose(const SheetPage& page) const {
        double width = 0, height = 0;
        for (BatchColumn c : shown_) width += s_.column(c).width * kMmPerPixel;
        for (const SheetRow& r : page.rows) height += r.height * kMmPerPoint;
        // Shrunk as a whole when the block does not fit, as a printer would.
        const double scale = std::min({1.0, kPageWidth / width, kPageHeight / height});
        RenderedPage out;
        out.width = kPageWidth;
        out.height = kPageHeight;
        // Column edges, one more than the shown columns, starting from the left margin that
        // centres the scaled block.
        std::vector<double> x{(kPageWidth - width * scale) / 2};
        for (BatchColumn c : shown_)
            x.push_back(x.back() + s_.column(c).width * kMmPerPixel * scale);
        double y = (kPageHeight - height * scale) / 2;
        for (const SheetRow& r : page.rows) {
            const double h = r.height * kMmPerPoint * scale;
            drawRow(out, r, x, y, h, scale);
            y += h;
        }
        return out;
    }

  private:
    static PageFont pageFont(const char* family, double points, double scale, bool bold = false) {
        // Fonts shrink with the block but never below 1 point.
        return PageFont{family, std::max(1.0, points * scale), bold};
    }

    // Width of a text in ems: wide (Chinese) characters one, others about half.
    static double ems(const std::string& t) {
        double n = 0;
        for (std::size_t i = 0; i < t.size();) {
            // The lead byte gives the UTF-8 sequence length. Sequences of 3 or 4 bytes (CJK) count
            // one em and shorter ones 0.56, so "摘要AB" measures 1+1+0.56+0.56 = 3.12 ems.
            const auto lead = static_cast<unsigned char>(t[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            n += length >= 3 ? 1.0 : 0.56;
            i += length;
        }
        return n;
    }

    // A text too long for its cell is set smaller rather than cut off, so that
    // no digit of an amount or word of a summary is lost on paper.
    static void text(RenderedPage& page, double x1, double x2, double y, double h, std::string t,
                     PageFont f, TextAlign align) {
        if (t.empty()) return;
        // Padding is 0.5 mm per side, or a quarter of the cell when the cell is narrower than 2
        // mm.
        const double pad = std::min(0.5, (x2 - x1) / 4);
        const double width = x2 - x1 - 2 * pad;
        const double needed = ems(t) * f.pointSize * kMmPerPoint;
        // For example, "1,234,567.89" at 10 pt needs 6.72 ems × 10 × 0.3528 ≈ 23.7 mm. A 50-px
        // column leaves 13.23 − 1 = 12.23 mm, so the text is set at about 5.2 pt.
        if (needed > width) f.pointSize = std::max(1.0, f.pointSize * width / needed);
        page.texts.push_back({x1 + pad, y, width, h, std::move(t), std::move(f), align});
    }

    // A frame around each cell between the column edges `from`..`to`.
    static void frame(RenderedPage& page, const std::vector<double>& edges, double y, double h) {
        // Top and bottom lines run across all the given edges; a vertical line is drawn at each
        // edge, so the interior edges split the row into cells.
        page.lines.push_back({edges.front(), y, edges.back(), y});
        page.lines.push_back({edges.front(), y + h, edges.back(), y + h});
        for (double e : edges) page.lines.push_back({e, y, e, y + h});
    }

    void drawRow(RenderedPage& out, const SheetRow& r, const std::vector<double>& x, double y,
                 double h, double scale) const {
        const PageFont body = pageFont(kBodyFont, kTextPoints, scale);
        switch (r.kind) {
            // A spacer draws nothing; only its height moves the following rows down.
            case RowKind::Spacer:
                return;
            case RowKind::Title:
                text(out, x.front(), x.back(), y, h, r.text,
                     pageFont(kTitleFont, kTitlePoints, scale, true), TextAlign::Center);
                return;
            case RowKind::Header:
            // Header and footer are unframed and span all shown columns, left-aligned.
            case RowKind::Footer:
                text(out, x.front(), x.back(), y, h, r.text, body, TextAlign::Left);
                return;
            case RowKind::Captions:
                frame(out, x, y, h);
                for (std::size_t c = 0; c < shown_.size(); ++c)
                    text(out, x[c], x[c + 1], y, h, batchColumnCaption(shown_[c]), body,
                         isAmountColumn(shown_[c]) ? TextAlign::Right : TextAlign::Center);
                return;
            case RowKind::Line: {
                frame(out, x, y, h);
                const BatchRow& line = rows_[r.workRow];
                const PageFont f = pageFont(kBodyFont, s_.fontSize, scale);
                for (std::size_t c = 0; c < shown_.size(); ++c) {
                    if (isAmountColumn(shown_[c])) {
                        // Absent or zero amounts draw nothing, just as the spreadsheet's blank
                        // cells show nothing.
                        if (auto m = lineAmount(line, shown_[c]))
                            text(out, x[c], x[c + 1], y, h, m->format("#,##0.00"), f,
                                 TextAlign::Right);
                    } else {
                        text(out, x[c], x[c + 1], y, h, lineText(line, shown_[c]), f,
                             TextAlign::Left);
                    }
                }
                return;
            }
            case RowKind::Totals: {
                const std::size_t span = labelSpan(shown_);
                std::vector<double> edges{x.front()};
                // The label area becomes one framed cell over the first `span` columns, followed
                // by one cell per remaining column. With 7 columns and span 5 the edges are x0,
                // x5, x6, x7; with span 0 every column keeps its own cell.
                for (std::size_t c = std::max<std::size_t>(span, 1); c <= shown_.size(); ++c)
                    edges.push_back(x[c]);
                frame(out, edges, y, h);
                if (span > 0) text(out, x.front(), x[span], y, h, r.text, body, TextAlign::Left);
                const BatchRow& first = rows_[r.workRow];
                for (std::size_t c = span; c < shown_.size(); ++c) {
                    const Money m = shown_[c] == BatchColumn::Debit    ? first.debitTotal
                                    : shown_[c] == BatchColumn::Credit ? first.creditTotal
                                                                       : Money();
                    // Zero totals are left blank, matching the spreadsheet's empty zero section.
                    if (isAmountColumn(shown_[c]) && !m.isZero())
                        text(out, x[c], x[c + 1], y, h, m.format("#,##0.00"), body,
                             TextAlign::Right);
                }
                return;
            }
        }
    }

    const std::vector<BatchRow>& rows_;
    const BatchPrintSettings& s_;
    std::vector<BatchColumn> shown_;
};

}  // namespace

void writeBatchXlsx(const std::filesystem::path& file, const std::vector<BatchRow>& rows,
                    const BatchPrintSettings& settings, const BatchProgress& progress) {
    // Laying out first means empty input, no shown columns or unplannable rows fail before any
    // folder or file is created.
    const std::vector<SheetPage> pages = layOut(rows, settings);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const ClassicNumbers classicNumbers;
    // The workbook is written to the private path the callback receives, and only that path.
    writeOutputFile(file, [&](const std::filesystem::path& partial) {
        WorkbookOwner owner{workbook_new(partial.string().c_str())};
        if (!owner.workbook) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        SheetWriter(owner.workbook, rows, settings, progress).write(pages);
        lxw_workbook* workbook = owner.workbook;
        owner.workbook = nullptr;  // closing frees it, whether or not saving succeeds
        check(workbook_close(workbook));
    });
}

RenderedReport composeBatchPages(const std::vector<BatchRow>& rows,
                                 const BatchPrintSettings& settings) {
    const PageComposer composer(rows, settings);
    RenderedReport report;
    // The same layOut as the spreadsheet, so both outputs break pages identically and fail on the
    // same input.
    for (const SheetPage& page : layOut(rows, settings))
        report.pages.push_back(composer.compose(page));
    return report;
}

}  // namespace chenglan
