#pragma once
// A print layout: how the rows of one print source are placed on paper. The
// same text is the ".rep" layout file and the `report` blob of an account set.
//
// File format (UTF-8 text, one entry a line):
//
//   CHENGLAN-REPORT 1                first line: magic word and format version
//   paper=A4                         A4 | A5 | B5 | Letter
//   orientation=portrait             portrait | landscape
//   margin.top=15                    margins in mm (also .bottom .left .right)
//   title={帐套名称} 上机日志         text with variables
//   title.align=center               left | center | right
//   title.font.family=Noto Sans CJK SC
//   title.font.size=16               points
//   title.font.bold=1                0 | 1
//   title.everyPage=1                0 = first page only
//   header1=...                      header1..header3, each with .align and
//   footer1=第{页码}页 共{总页数}页    .font.*; footer1..footer2 likewise
//   body.font.family=...             font of the rows (.size, .bold)
//   columnHeaders.repeat=1           column captions on every page
//   total=1                          total row on the last page
//   total.caption=合计               text with variables
//   total.span=0                     1 = the caption spans the columns before
//                                    the first summed one, left-aligned
//   footer.afterRows=0               1 = footer lines follow the rows instead
//                                    of standing at the bottom of the page
//   grid=1                           grid lines around the cells
//   columns.fit=1                    widths follow the rows printed, see
//                                    fitLayout (written only when on)
//   [column]                         one block per column, in print order:
//   field=title                        source field of the result set
//   caption=内容                        column heading
//   width=60                           mm
//   align=left
//   format=#,##0.00                    display format, empty = as is
//   sum=1                              summed in the total row
//   when=格式=外币式|金额数量式          printed only when the variable
//                                      has one of the values; empty = always
//
// Values run from the first '=' to the end of the line, blanks included; a
// backslash escapes "\\", "\n", "\r" and "\t", so any text round-trips. Keys
// are fixed words. Blank lines and lines starting with '#' are skipped, a
// UTF-8 byte-order mark and CRLF line ends are accepted. Missing keys keep
// their defaults; unknown keys and unknown [sections] are ignored so that a
// file of a later 1.x program still opens here. The version may carry a minor
// part ("1.2"); a higher major version is refused.
//
// Variables are written {name}: {帐套名称}, the parameters of the print
// request by their names ({会计年度}, {期间} ...), the built-ins {页码}
// (page number), {总页数} (page count) and {打印日期} (print date), and
// any column of the result set by its caption or name ({凭证号}), which
// gives its value in the first row printed on the page. A title, header or
// footer text split by tabs prints its parts side by side in equal boxes:
// the first left-aligned, the last right-aligned, those between centred.

#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_page.h"

namespace chenglan {

constexpr int kReportFormatVersion = 1;
constexpr std::size_t kMaxHeaderLines = 3;
constexpr std::size_t kMaxFooterLines = 2;
// What a layout may hold, so that every layout that loads can also print.
constexpr double kMinFontPoints = 1, kMaxFontPoints = 72;
constexpr double kMaxMarginMm = 200;
constexpr double kMaxColumnWidthMm = 1000;
constexpr std::size_t kMaxColumns = 200;
constexpr std::size_t kMaxLineChars = 500;  // title, header and footer texts
constexpr std::size_t kMaxNameChars = 100;  // field, caption, format, font family, total caption

enum class PaperSize { A4, A5, B5, Letter };
enum class Orientation { Portrait, Landscape };

struct LayoutMargins {
    double top = 15, bottom = 15, left = 15, right = 15;
    bool operator==(const LayoutMargins&) const = default;
};

// A line of text above or below the rows, with {variables}.
struct LayoutText {
    std::string text;
    TextAlign align = TextAlign::Left;
    PageFont font;
    bool operator==(const LayoutText&) const = default;
};

struct LayoutColumn {
    std::string field;  // column name in the result set
    std::string caption;
    double width = 30;  // mm
    TextAlign align = TextAlign::Left;
    std::string format;  // "#,##0.00", "0.##", "0"; empty prints the value as is
    bool sum = false;    // summed in the total row (amounts, whole numbers, quantities)
    // "name=value|value": the column prints only when the variable {name} is
    // one of the values (a book's format); a variable not given prints it.
    std::string when;
    bool operator==(const LayoutColumn&) const = default;
};

struct ReportLayout {
    int version = kReportFormatVersion;
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    LayoutMargins margins;
    LayoutText title{"", TextAlign::Center, PageFont{.pointSize = 16, .bold = true}};
    bool titleOnEveryPage = true;
    std::vector<LayoutText> headers;  // at most kMaxHeaderLines
    std::vector<LayoutText> footers;  // at most kMaxFooterLines
    PageFont bodyFont;
    std::vector<LayoutColumn> columns;
    bool repeatColumnHeaders = true;
    bool totalRow = false;
    std::string totalCaption = "合计";
    bool totalSpan = false;
    bool footersAfterRows = false;
    bool gridLines = true;
    // The widths follow the rows printed: no value is ever cut (fitLayout).
    bool fitColumns = false;

    // Page size in mm after the orientation is applied.
    double pageWidth() const;
    double pageHeight() const;
    double printableWidth() const { return pageWidth() - margins.left - margins.right; }
    double printableHeight() const { return pageHeight() - margins.top - margins.bottom; }

    bool operator==(const ReportLayout&) const = default;
};

// Portrait width and height of a paper size in mm.
struct PaperDimensions {
    double width, height;
};
PaperDimensions paperDimensions(PaperSize paper);

// Height in mm of one line of text: the font's size in mm times a line factor
// of 1.6, in whole tenths of a millimetre.
double lineHeight(const PageFont& font);

// Throws std::invalid_argument naming the first thing that cannot be printed:
// too many header or footer lines or columns, a width, font size or margin
// outside the limits above, margins that leave no printable area or no room
// for a row beside the title, header and footer lines, a text that
// is not valid UTF-8, holds a control character other than tab and line breaks
// or is too long.
void validateLayout(const ReportLayout& layout);

// The file text; validates first.
std::string serialize(const ReportLayout& layout);
// Throws std::invalid_argument with the line number and the line for a
// malformed file, a bad value or a version this program cannot read, and as
// validateLayout does for a layout that cannot be printed.
ReportLayout parseLayout(std::string_view text);

// The least width of a column in a ready-made layout: the rows decide the rest.
constexpr double kFittedMinWidthMm = 5;

// A plain fitted list of every column of the result set (only its columns are
// read): amounts right-aligned as "#,##0.00" and marked for summing, the
// title centred in bold 16 pt, the account-set name as header line and
// "第{页码}页 共{总页数}页" as footer. The widths, the font size and the
// orientation follow the rows printed (fitColumns).
ReportLayout defaultLayout(std::string_view title, const DataTable& columnsOnly);

}  // namespace chenglan
