// Writing the shipped statements' workbooks with libxlsxwriter.

#include <unistd.h>

#include <map>
#include <stdexcept>
#include <system_error>

#include "core/ledgerdb/xlsx_support.h"
#include "core/shell/shipped_statements.h"
#include "core/shell/statement_layouts.h"

namespace chenglan {
namespace {

// Every format gets this font and size before its own style is applied. The widths are in the
// units worksheet_set_column takes.
constexpr const char* kFontName = "宋体";
constexpr double kFontSize = 10;
constexpr double kLineColumnWidth = 6;
constexpr double kFigureColumnWidth = 17;
constexpr int kA4Paper = 9;

// Turns a libxlsxwriter error code into std::runtime_error carrying the library's message.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// The formats of one workbook, made once and looked up by what a cell is.
class Formats {
  public:
    // The formats belong to the workbook; this class only keeps pointers to them. Each pointer is
    // keyed by a string that must encode every parameter of its style.
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* title() {
        return make("title", [](lxw_format* f) {
            format_set_bold(f);
            format_set_font_size(f, 16);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }
    lxw_format* plain(uint8_t align) {
        return make("plain" + std::to_string(align), [align](lxw_format* f) {
            format_set_align(f, align);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }
    lxw_format* header() {
        return make("header", [](lxw_format* f) {
            format_set_bold(f);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }
    // The key carries indent and boldness, so indent 2 in bold gives "label2b" and indent 0 plain
    // gives "label0". Indent 0 sets no indent.
    lxw_format* label(int indent, bool bold) {
        return make("label" + std::to_string(indent) + (bold ? "b" : ""), [=](lxw_format* f) {
            if (bold) format_set_bold(f);
            if (indent > 0) format_set_indent(f, static_cast<uint8_t>(indent));
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }
    lxw_format* lineNumber() {
        return make("line", [](lxw_format* f) {
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }
    // Figures show thousands separators and two decimals.
    lxw_format* figure(bool bold) {
        return make(bold ? "figureb" : "figure", [bold](lxw_format* f) {
            if (bold) format_set_bold(f);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_num_format(f, "#,##0.00");
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        });
    }

  private:
    // Returns the cached format when the key was made before. Otherwise the font is set first, so
    // that style can still change it, and the new format is remembered.
    template <typename Style>
    lxw_format* make(const std::string& key, Style style) {
        auto it = made_.find(key);
        if (it != made_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (!f) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        format_set_font_name(f, kFontName);
        format_set_font_size(f, kFontSize);
        style(f);
        made_.emplace(key, f);
        return f;
    }

    lxw_workbook* wb_;
    std::map<std::string, lxw_format*> made_;
};

// The view is copied into a std::string because the library needs a NUL-terminated text.
void writeText(lxw_worksheet* ws, int row, int column, std::string_view text, lxw_format* f) {
    check(worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 std::string(text).c_str(), f));
}

// An empty text writes a blank that keeps the cell's border and number format. Text starting with
// "=" is a spreadsheet formula; anything else, such as an ASC(...) statement formula, is stored as
// plain text.
void writeFigure(lxw_worksheet* ws, int row, int column, const std::string& text, lxw_format* f) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (text.empty())
        check(worksheet_write_blank(ws, r, c, f));
    else if (text.front() == '=')
        check(worksheet_write_formula(ws, r, c, text.c_str(), f));
    else
        check(worksheet_write_string(ws, r, c, text.c_str(), f));
}

// Merges columns first to last of one row and writes the text into the merged cell.
void merge(lxw_worksheet* ws, int row, int first, int last, std::string_view text, lxw_format* f) {
    check(worksheet_merge_range(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(first),
                                static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(last),
                                std::string(text).c_str(), f));
}

// Writes the heading, column captions, bordered body and print setup, in that order. The body's
// blank cells are written before the entries, so each entry's label and figures overwrite them.
void writeSheet(lxw_workbook* wb, lxw_worksheet* ws, const StatementLayout& layout) {
    Formats formats(wb);
    const PlacedLayout placed = placeLayout(layout);
    const int sides = static_cast<int>(layout.sides.size());
    // Each side uses a label column, a line column and two figure columns; lastColumn is the right
    // edge of the last side.
    const int lastColumn = sides * kColumnsPerSide - 1;

    for (int s = 0; s < sides; ++s) {
        const auto first = static_cast<lxw_col_t>(s * kColumnsPerSide);
        check(worksheet_set_column(ws, first, first, layout.labelWidths[s], nullptr));
        check(worksheet_set_column(ws, first + 1, first + 1, kLineColumnWidth, nullptr));
        check(worksheet_set_column(ws, first + 2, first + 3, kFigureColumnWidth, nullptr));
    }

    // The heading: title, form number, the set's name, the period and the unit.
    check(worksheet_set_row(ws, kTitleRow, 30, nullptr));
    merge(ws, kTitleRow, 0, lastColumn, layout.title, formats.title());
    writeText(ws, kFormNumberRow, lastColumn, layout.formNumber, formats.plain(LXW_ALIGN_RIGHT));
    constexpr std::string_view setName = "编制单位：ASC(\"帐套名称\")", period = "ASC(\"期间\")";
    // With two sides, the set's name spans columns 0 to 2 and the period columns 3 to 4. With one
    // side, the name takes column 0 and the period columns 1 to 2.
    if (sides == 2) {
        merge(ws, kInfoRow, 0, 2, setName, formats.plain(LXW_ALIGN_LEFT));
        merge(ws, kInfoRow, 3, 4, period, formats.plain(LXW_ALIGN_CENTER));
    } else {
        writeText(ws, kInfoRow, 0, setName, formats.plain(LXW_ALIGN_LEFT));
        merge(ws, kInfoRow, 1, 2, period, formats.plain(LXW_ALIGN_CENTER));
    }
    writeText(ws, kInfoRow, lastColumn, "单位：元", formats.plain(LXW_ALIGN_RIGHT));

    check(worksheet_set_row(ws, kHeaderRow, 20, nullptr));
    for (int s = 0; s < sides; ++s) {
        const int c = s * kColumnsPerSide;
        writeText(ws, kHeaderRow, c, layout.itemCaptions[s], formats.header());
        writeText(ws, kHeaderRow, c + 1, "行次", formats.header());
        writeText(ws, kHeaderRow, c + 2, layout.figureCaptions[0], formats.header());
        writeText(ws, kHeaderRow, c + 3, layout.figureCaptions[1], formats.header());
    }

    // Every body cell is bordered, also on the padding rows of the shorter side.
    for (int row = kFirstBodyRow; row <= placed.lastRow; ++row) {
        check(worksheet_set_row(ws, static_cast<lxw_row_t>(row), 18, nullptr));
        for (int s = 0; s < sides; ++s) {
            const int c = s * kColumnsPerSide;
            check(worksheet_write_blank(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(c),
                                        formats.label(0, false)));
            check(worksheet_write_blank(ws, static_cast<lxw_row_t>(row),
                                        static_cast<lxw_col_t>(c + 1), formats.lineNumber()));
            for (int f = 2; f < 4; ++f)
                check(worksheet_write_blank(ws, static_cast<lxw_row_t>(row),
                                            static_cast<lxw_col_t>(c + f), formats.figure(false)));
        }
    }
    for (int s = 0; s < sides; ++s)
        for (std::size_t i = 0; i < layout.sides[s].size(); ++i) {
            const StatementEntry& e = layout.sides[s][i];
            const int row = entryRow(layout, placed, s, i);
            const int c = s * kColumnsPerSide;
            writeText(ws, row, c, e.label, formats.label(e.indent, e.bold));
            // A line number of 0 marks a row that carries only a label, with no line number and no
            // figures.
            if (e.line == 0) continue;
            // A line number is a label, not a figure: as text it shows "1", never "1.00".
            writeText(ws, row, c + 1, std::to_string(e.line), formats.lineNumber());
            // figureText gives each figure cell's content, and writeFigure sorts it into blank,
            // formula or text.
            for (int f = 0; f < 2; ++f)
                writeFigure(ws, row, c + 2 + f, figureText(e, f, placed), formats.figure(e.bold));
        }

    // A4, the whole width on one page (the balance sheet on one page).
    worksheet_set_paper(ws, kA4Paper);
    worksheet_set_portrait(ws);
    worksheet_set_margins(ws, 0.5, 0.5, 0.6, 0.6);
    worksheet_center_horizontally(ws);
    // One page wide in every case. The height is 1 page for the two-sided sheet and 0, meaning as
    // many pages as needed, for a one-sided one.
    worksheet_fit_to_pages(ws, 1, sides == 2 ? 1 : 0);
    // The header row repeats on every printed page.
    check(worksheet_repeat_rows(ws, kHeaderRow, kHeaderRow));
}

// Puts a complete private file in place unless something is there already.
// Returns false when the target existed.
bool linkIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A hard link fails when the target exists, so an existing file is never replaced.
    // symlink_status is used so that even a dangling link counts as present and makes this return
    // false.
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (!ec) return true;
    // Past this check the target is absent. The rename that follows may throw
    // std::filesystem::filesystem_error, which ensureShippedWorkbooks catches and reports.
    if (std::filesystem::exists(std::filesystem::symlink_status(to))) return false;
    // A file system without hard links: rename, the target still being absent.
    std::filesystem::rename(from, to);
    return true;
}

}  // namespace

// Throws std::runtime_error when the statement has no layout, when the workbook or sheet cannot be
// made, or when closing fails. libxlsxwriter writes the file only in workbook_close.
void writeShippedWorkbook(const ShippedStatement& statement, const std::filesystem::path& file) {
    const StatementLayout* layout = shippedLayout(statement.code);
    if (!layout) throw std::runtime_error("no layout for statement " + std::string(statement.code));
    const ClassicNumbers classicNumbers;
    WorkbookOwner owner{workbook_new(file.string().c_str())};
    if (!owner.workbook) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_worksheet* sheet =
        workbook_add_worksheet(owner.workbook, std::string(kFormulaSheetName).c_str());
    if (!sheet) throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    writeSheet(owner.workbook, sheet, *layout);
    lxw_workbook* workbook = owner.workbook;
    owner.workbook = nullptr;  // closing frees it, whether or not saving succeeds
    check(workbook_close(workbook));
}

// A file already present, even a dangling link, is skipped. A missing one is written under a
// private name and linked in; a failure is reported to onError, and the loop moves on to the next
// statement.
std::vector<std::filesystem::path> ensureShippedWorkbooks(const std::filesystem::path& tableFolder,
                                                          const ErrorSink& onError) {
    std::vector<std::filesystem::path> written;
    for (const ShippedStatement& s : shippedStatements()) {
        const auto file = tableFolder / (std::string(s.code) + ".xlsx");
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        // The process id in the dot-prefixed partial name keeps two programs running at once from
        // writing to the same file.
        const auto partial = tableFolder / ("." + std::string(s.code) + ".xlsx." +
                                            std::to_string(::getpid()) + ".part");
        try {
            std::filesystem::create_directories(tableFolder);
            writeShippedWorkbook(s, partial);
            if (linkIntoPlace(partial, file)) written.push_back(file);
        } catch (const std::exception& e) {
            report(onError, "报表模板写入失败:" + file.string() + " " + e.what());
        }
        // The partial name is removed in every case. After a hard link the workbook stays under
        // its final name; after a rename nothing is left, and the error code absorbs that absence.
        std::filesystem::remove(partial, ec);
    }
    return written;
}

}  // namespace chenglan
