/*
 * Lays out one or more DataTables as sheets of an .xlsx workbook through libxlsxwriter.
 * writeGridWorkbook hands writeOutputFile a callback that builds the workbook at the partial path
 * it receives. For each sheet, sheetName makes a legal, unique tab name, and fillSheet writes the
 * title, sub-titles, bold captions and typed data rows through writeCell. Column widths come from
 * the options or from measuredWidth, which estimates screen width with displayWidth and
 * moneyWidth. Every library status passes through check, so any failure becomes a
 * std::runtime_error that aborts the whole file.
 */
#include "core/ledgerdb/grid_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/xlsx_support.h"

namespace chenglan {
namespace {

// Row indices are 0-based, so the data starts on the fourth spreadsheet row.
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kSubtitleRow = 1;
constexpr lxw_row_t kCaptionRow = 2;
constexpr lxw_row_t kFirstDataRow = 3;
constexpr double kTitleRowHeight = 20;  // room for the 14-point title font
// These bounds apply only to measured widths; a positive width from the options is used unclamped.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 50;  // a long remark must not push the amounts off screen

// Raises the library's own message for any non-success status, so callers never test return codes.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// This is used only when the options give no format for a column; "@" marks the cell as text, so
// dates keep their written form.
std::string defaultNumberFormat(CellKind kind) {
    switch (kind) {
        case CellKind::Money:
            return "#,##0.00";
        case CellKind::Real:
            return "0.00####";
        case CellKind::Integer:
            return "0";
        case CellKind::Text:
        case CellKind::Date:
            break;
    }
    return "@";
}

// Screen columns of a UTF-8 text: characters from U+0800 on count double,
// which is right for the Chinese text the books hold.
std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length is read from the lead byte, and 3- and 4-byte sequences count two
        // columns: "ab" measures 2, while two 3-byte characters measure 4.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

// Width of an amount as "#,##0.00" shows it: the plain text plus group commas.
std::size_t moneyWidth(Money amount) {
    const std::string text = amount.toString();
    // When there is no point, find gives npos and min turns it into the text's length, so the
    // whole text counts as digits.
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::size_t digits = point - (amount.isNegative() ? 1 : 0);
    // For example, 1234567.89 gives "1234567.89": 10 characters and 7 digits, plus (7-1)/3 = 2
    // commas, for 12. For -1234.50 the minus sign is left out of the digits: 8 + 3/3 = 9.
    return text.size() + (digits - 1) / 3;
}

std::size_t cellWidth(const Cell& cell) {
    if (const auto* amount = std::get_if<Money>(&cell)) return moneyWidth(*amount);
    return displayWidth(cellText(cell));
}

double measuredWidth(const DataTable& table, std::size_t column) {
    std::size_t widest = displayWidth(table.columns[column].caption);
    // Rows shorter than the column list add nothing for this column.
    for (const auto& row : table.rows)
        if (column < row.size()) widest = std::max(widest, cellWidth(row[column]));
    // Two characters of padding are added before clamping: a caption of width 4 over cells of up
    // to 12 gives 14, and a tiny column is raised to 6.
    return std::clamp(static_cast<double>(widest) + 2, kMinWidth, kMaxWidth);
}

lxw_format* addFont(lxw_workbook* workbook, const char* name, double size, lxw_color_t color,
                    bool bold) {
    // The workbook owns every format it adds; the pointer stays valid until the workbook is
    // closed.
    lxw_format* format = workbook_add_format(workbook);
    format_set_font_name(format, name);
    format_set_font_size(format, size);
    format_set_font_color(format, color);
    if (bold) format_set_bold(format);
    return format;
}

void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell,
               lxw_format* format) {
    // There is one overload per kind of value a cell can hold, and each returns the library status
    // for check.
    struct Writer {
        lxw_worksheet* sheet;
        lxw_row_t row;
        lxw_col_t column;
        lxw_format* format;
        lxw_error operator()(std::monostate) const {
            return worksheet_write_blank(sheet, row, column, format);
        }
        lxw_error operator()(const std::string& text) const {
            return worksheet_write_string(sheet, row, column, text.c_str(), format);
        }
        lxw_error operator()(std::int64_t value) const {
            return worksheet_write_number(sheet, row, column, static_cast<double>(value), format);
        }
        // The quotient of two exact integers is the double nearest to the
        // amount, so the saved text reads back as the amount itself.
        lxw_error operator()(Money amount) const {
            return worksheet_write_number(sheet, row, column,
                                          static_cast<double>(amount.cents()) / 100.0, format);
        }
        // The file format has no NaN or infinity; such a value shows as empty.
        lxw_error operator()(double value) const {
            if (!std::isfinite(value)) return worksheet_write_blank(sheet, row, column, format);
            return worksheet_write_number(sheet, row, column, value, format);
        }
    };
    check(std::visit(Writer{sheet, row, column, format}, cell));
}

void fillSheet(lxw_workbook* workbook, lxw_worksheet* sheet, const DataTable& table,
               const GridExport& options) {
    lxw_format* title = addFont(workbook, "楷体_GB2312", 14, LXW_COLOR_BLUE, true);
    lxw_format* subtitle = addFont(workbook, "宋体", 10, LXW_COLOR_BLACK, false);
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);

    // A row format becomes the default for every cell of that row, so the taller height and title
    // font cover the whole first row.
    check(worksheet_set_row(sheet, kTitleRow, kTitleRowHeight, title));
    check(worksheet_set_row(sheet, kSubtitleRow, LXW_DEF_ROW_HEIGHT, subtitle));
    check(worksheet_write_string(sheet, kTitleRow, static_cast<lxw_col_t>(options.titleColumn),
                                 options.title.c_str(), title));
    for (std::size_t i = 0; i < options.subtitles.size(); ++i)
        check(worksheet_write_string(sheet, kSubtitleRow, static_cast<lxw_col_t>(i),
                                     options.subtitles[i].c_str(), subtitle));

    std::vector<lxw_format*> columnFormats;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const lxw_col_t column = static_cast<lxw_col_t>(c);
        // An explicit number format wins over the kind's default. One format is made per column
        // and shared by every data cell in it.
        std::string numberFormat =
            c < options.numberFormats.size() ? options.numberFormats[c] : std::string();
        if (numberFormat.empty()) numberFormat = defaultNumberFormat(table.columns[c].kind);
        lxw_format* format = workbook_add_format(workbook);
        format_set_num_format(format, numberFormat.c_str());
        columnFormats.push_back(format);

        const double width = c < options.columnWidths.size() && options.columnWidths[c] > 0
                                 ? options.columnWidths[c]
                                 : measuredWidth(table, c);
        // The column itself gets no format, because the number format is applied cell by cell; the
        // caption row therefore keeps its bold format.
        check(worksheet_set_column(sheet, column, column, width, nullptr));
        check(worksheet_write_string(sheet, kCaptionRow, column, table.columns[c].caption.c_str(),
                                     caption));
    }

    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // Cells beyond the last caption are dropped, and short rows leave their remaining cells
        // unwritten.
        const std::size_t count = std::min(row.size(), columnFormats.size());
        for (std::size_t c = 0; c < count; ++c)
            writeCell(sheet, kFirstDataRow + static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                      row[c], columnFormats[c]);
    }
}

// A tab name the file format accepts: none of []:*?/\\, at most 31
// characters, not empty, and unlike the names before it.
std::string sheetName(const std::string& wanted, std::vector<std::string>& taken) {
    std::string name;
    std::size_t characters = 0;
    // Stops after 28 characters, counted by lead byte as in displayWidth.
    for (std::size_t i = 0; i < wanted.size() && characters < 28;) {
        const auto lead = static_cast<unsigned char>(wanted[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string piece = wanted.substr(i, length);
        // Only single-byte pieces can be forbidden characters, and each becomes "_", so "a/b"
        // turns into "a_b".
        name += piece.size() == 1 &&
                        std::string_view("[]:*?/\\\'").find(piece[0]) != std::string_view::npos
                    ? std::string("_")
                    : piece;
        ++characters;
        i += length;
    }
    if (name.empty()) name = "Sheet";
    std::string unique = name;
    // A repeated name gets a numbered suffix from 2 on: a second "Sheet1" becomes "Sheet1(2)" and
    // a third "Sheet1(3)". The taken list spans the whole workbook.
    for (int n = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++n)
        unique = name + "(" + std::to_string(n) + ")";
    taken.push_back(unique);
    return unique;
}

}  // namespace

void writeGridWorkbook(const std::filesystem::path& file, const std::vector<GridSheet>& sheets) {
    // This is checked before the file system is touched, so an empty list creates neither a folder
    // nor a file.
    if (sheets.empty()) throw std::runtime_error("a workbook needs at least one sheet");
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());

    // Written under a private name first: a failed export leaves the previous
    // file intact, and the spreadsheet program never sees half a file.
    const ClassicNumbers classicNumbers;
    writeOutputFile(file, [&](const std::filesystem::path& partial) {
        WorkbookOwner owner{workbook_new(partial.string().c_str())};
        // A null workbook means the library could not start it, and this is reported with its
        // out-of-memory message.
        if (!owner.workbook) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        std::vector<std::string> taken;
        for (const GridSheet& s : sheets) {
            lxw_worksheet* sheet =
                workbook_add_worksheet(owner.workbook, sheetName(s.name, taken).c_str());
            if (!sheet) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
            fillSheet(owner.workbook, sheet, s.table, s.options);
        }
        lxw_workbook* workbook = owner.workbook;
        owner.workbook = nullptr;  // closing frees it, whether or not saving succeeds
        // Closing is the step that writes the file, so a failed save throws here and aborts the
        // export.
        check(workbook_close(workbook));
    });
}

void writeGridXlsx(const std::filesystem::path& file, const DataTable& table,
                   const GridExport& options) {
    // The single-sheet form is simply a one-element workbook whose sheet is named "Sheet1".
    writeGridWorkbook(file, {GridSheet{"Sheet1", table, options}});
}

std::filesystem::path gridExportFile(const std::filesystem::path& programFolder) {
    // Every call yields the same path, so each export overwrites the previous one.
    return programFolder / "Temp" / "temp.xlsx";
}

}  // namespace chenglan
