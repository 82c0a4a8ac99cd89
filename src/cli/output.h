#pragma once
// Listings of the command line: table, csv or json text, or a spreadsheet or
// PDF file written the way the windows export and print their grids.

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {
class Database;
}

namespace chenglan::cli {

struct Context;

enum class Format { Table, Csv, Json, Xlsx, Pdf };

struct TableColumn {
    std::string name;
    bool numeric = false;  // right-aligned in the table, unquoted in json
    // The cell type in xlsx and pdf: Integer, Money and Real cells are written
    // as numbers there (money exactly), so the spreadsheet can sum them. Any
    // kind but Text also counts as numeric.
    CellKind kind = CellKind::Text;
    // The print source's field the column fills, when it is not `name`, so that
    // the source's layouts find it (e.g. "czy" for "operator").
    std::string field = {};
    // Column heading in xlsx and pdf; empty takes the print source's caption
    // of the field, else the name.
    std::string caption = {};

    bool isNumeric() const { return numeric || kind != CellKind::Text; }
};

struct TextTable {
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

// What a listing is when it is exported or printed.
struct Listing {
    std::string source;  // print source whose first layout prints it ("sjlog"); empty = none
    std::string title;   // "上机日志"; empty takes the print source's title
    std::vector<std::string> subtitles;  // the spreadsheet's second row, from column 1
    // Named values for the layout's {variables} besides 帐套名称, e.g. {"会计年度", "2026"}.
    std::vector<std::pair<std::string, std::string>> parameters = {};
};

// A listing whose rows are made as they are written, for listings as long as
// a year's lines: `produce` hands each row to its argument in turn and may
// be run more than once. Table, csv and json hold no more than a row;
// xlsx and pdf collect the rows first.
struct RowStream {
    using RowSink = std::function<void(const std::vector<std::string>&)>;
    std::vector<TableColumn> columns;
    std::function<void(const RowSink&)> produce;
};

// Throws std::invalid_argument for an unknown format name.
Format parseFormat(const std::string& name);
// The same, and xlsx and pdf need a file to go to (--out).
Format parseFormat(const std::string& name, bool hasOutFile);
// Table, csv or json text; throws std::invalid_argument for xlsx and pdf,
// which only listings write.
void render(std::ostream& out, const TextTable& table, Format format);
void render(std::ostream& out, const RowStream& rows, Format format);

// Writes a listing in --format: table, csv and json to stdout, or to --out
// when given; xlsx as the grid export lays it out (title in B1, subtitles in
// row 2, captions in row 3, typed cells below); pdf through the first layout
// of the print source in `db` (that of the account set), else a plain layout
// of all columns. `db` is null outside an account set. Nothing is printed for
// a file. Throws UsageError when xlsx or pdf has no --out, CommandFailed when
// the file cannot be written or the layout cannot be read.
void emitListing(Context& ctx, const TextTable& table, const Listing& listing,
                 Database* db = nullptr, const std::string& accountSetName = {});

// The same for rows made as they are written. The table goes in two steps
// through a scratch file, its columns as wide as their widest cell.
void emitListing(Context& ctx, const RowStream& rows, const Listing& listing,
                 Database* db = nullptr, const std::string& accountSetName = {});

// A result set's rows as they come (`produce` hands over cells of `columns`),
// as listingOf() shows them: only `fields` (in their order) when given.
RowStream streamOf(
    const std::vector<DataColumn>& columns,
    std::function<void(const std::function<void(const std::vector<Cell>&)>&)> produce,
    const std::vector<std::string>& fields = {});

// An existing --out file is replaced only with --force or a Yes at the
// terminal; a folder or any other thing that is no file, device or pipe is
// refused. Throws CommandFailed.
void checkOutFile(Context& ctx);

// The listing as a result set: cells typed by column kind (a text that does
// not read as its kind stays text), fields and captions as described above.
DataTable toDataTable(const TextTable& table, const std::string& source = {});

// A result set (a book's, a ledger's) as a listing: its own column names,
// money as plain decimals; only `fields` (in their order) when given.
TextTable listingOf(const DataTable& data, const std::vector<std::string>& fields = {});

// Display width of UTF-8 text: CJK characters take two columns.
std::size_t displayWidth(const std::string& text);

}  // namespace chenglan::cli
