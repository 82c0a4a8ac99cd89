// Listings written to a file: text formats as they are, xlsx through the grid
// export and pdf through the print layouts, so the command line hands out
// what the windows export and print.

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/ledgerdb/grid_export.h"
#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_store.h"
#include "core/ledgerdb/safe_output.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

// Reads the whole text as a T with std::from_chars. Leading blanks, trailing characters or an
// out-of-range value all give nullopt. For example, "12" reads as 12, but "12 " and "12a" do not.
template <typename T>
std::optional<T> whole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// A text that does not read as the column's kind stays text rather than
// turning into a wrong number.
Cell typedCell(const std::string& text, CellKind kind) {
    // An empty text gives an empty cell of any kind, so a blank stays blank in the spreadsheet
    // instead of becoming zero.
    if (text.empty()) return std::monostate{};
    switch (kind) {
        case CellKind::Integer:
            if (auto v = whole<std::int64_t>(text)) return *v;
            break;
        case CellKind::Money:
            if (auto m = Money::parse(text)) return *m;
            break;
        case CellKind::Real:
            // Real goes through from_chars as well, so "1.5" and "1e3" read as numbers, while
            // "1,000" stays text.
            if (auto v = whole<double>(text)) return *v;
            break;
        // Dates are kept as text in the result set.
        case CellKind::Text:
        case CellKind::Date:
            break;
    }
    return text;
}

// Turns a failed write into CommandFailed, naming the file and carrying OutputError's reason.
void writeTextFile(const std::string& file, const std::string& text) {
    try {
        writeOutputFile(file, text);
    } catch (const OutputError& e) {
        throw CommandFailed("无法写入文件 " + file + ": " + e.reason());
    }
}

// The source's first layout, as the print window selects it on opening; a
// plain layout of all columns when the source has none or it is empty.
ReportLayout printLayout(Database* db, const std::string& source, const std::string& title,
                         const DataTable& data) {
    // Stored layouts are looked up only when there is both a database and a source. hasContent(0)
    // sends an existing but empty first layout to the default instead of parsing it.
    if (db && !source.empty()) {
        const ReportList layouts = ReportList::load(*db, source);
        if (!layouts.empty() && layouts.hasContent(0)) {
            try {
                // A layout that fails to parse is reported by its name and does not fall back to
                // the default layout.
                return parseLayout(layouts.at(0).layout);
            } catch (const std::invalid_argument& e) {
                throw CommandFailed("报表格式“" + layouts.at(0).name + "”无法读取: " + e.what());
            }
        }
    }
    // The default layout is given only the column shape, with no rows.
    return defaultLayout(title, DataTable{data.columns, {}});
}

}  // namespace

void checkOutFile(Context& ctx) {
    const auto file = ctx.args.option("out");
    // Without --out nothing will be written, so there is nothing to check.
    if (!file) return;
    const OutputTarget target = inspectOutputTarget(*file);
    if (target.kind == OutputTargetKind::Refused)
        throw CommandFailed("无法写入文件 " + *file + ": " + target.problem);
    // Only an existing regular file needs consent. A new path, a device or a pipe passes, and so
    // does any file when replaceOutFile is set.
    if (target.kind != OutputTargetKind::RegularFile || ctx.replaceOutFile) return;
    const std::string question = "文件“" + *file + "”已经存在，要替换它吗？";
    // No prompt (askYesNo unset), end of input (nullopt) and No all refuse, so a script never
    // overwrites a file silently.
    if (!ctx.terminal.askYesNo || ctx.terminal.askYesNo(question, false) != true)
        throw CommandFailed("文件“" + *file + "”已经存在，没有替换（加 --force 可替换它）。");
}

TextTable listingOf(const DataTable& data, const std::vector<std::string>& fields) {
    std::vector<int> columns;
    // With no fields, all columns are taken in table order. Otherwise each named field's
    // columnIndex is taken in the order given, so fields can reorder or repeat columns.
    if (fields.empty())
        for (int c = 0; c < static_cast<int>(data.columns.size()); ++c) columns.push_back(c);
    for (const std::string& f : fields) columns.push_back(data.columnIndex(f));
    TextTable t;
    for (int c : columns) {
        const DataColumn& d = data.columns[static_cast<std::size_t>(c)];
        // field is left empty, so toDataTable gives the column its own name back.
        t.columns.push_back({.name = d.name, .kind = d.kind, .caption = d.caption});
    }
    for (const auto& row : data.rows) {
        std::vector<std::string> cells;
        // cellText writes money as the decimal text that typedCell parses back into Money in
        // toDataTable.
        for (int c : columns) cells.push_back(cellText(row[static_cast<std::size_t>(c)]));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

DataTable toDataTable(const TextTable& table, const std::string& source) {
    const PrintSource* printSource = source.empty() ? nullptr : findPrintSource(source);
    DataTable data;
    for (const TableColumn& c : table.columns) {
        // The column takes field when it is set, so the print source's layouts find it. The
        // caption is the explicit one, else the print source's caption for that name (when the
        // source is known), else the column name.
        DataColumn column{c.field.empty() ? c.name : c.field, c.caption, c.kind};
        if (column.caption.empty() && printSource)
            for (const DataColumn& known : printSource->columns)
                if (known.name == column.name) column.caption = known.caption;
        if (column.caption.empty()) column.caption = c.name;
        data.columns.push_back(std::move(column));
    }
    // Rows shorter than the column list are padded with this empty text, which typedCell turns
    // into an empty cell; cells beyond the columns are dropped.
    static const std::string kEmpty;
    data.rows.reserve(table.rows.size());
    for (const auto& row : table.rows) {
        std::vector<Cell> cells;
        cells.reserve(table.columns.size());
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            cells.push_back(typedCell(i < row.size() ? row[i] : kEmpty, table.columns[i].kind));
        data.rows.push_back(std::move(cells));
    }
    return data;
}

RowStream streamOf(
    const std::vector<DataColumn>& data,
    std::function<void(const std::function<void(const std::vector<Cell>&)>&)> produce,
    const std::vector<std::string>& fields) {
    // A row-less table built only so columnIndex can resolve field names.
    const DataTable shape{data, {}};
    std::vector<std::size_t> picked;
    if (fields.empty())
        for (std::size_t c = 0; c < data.size(); ++c) picked.push_back(c);
    for (const std::string& f : fields)
        picked.push_back(static_cast<std::size_t>(shape.columnIndex(f)));
    RowStream out;
    for (std::size_t c : picked)
        out.columns.push_back(
            {.name = data[c].name, .kind = data[c].kind, .caption = data[c].caption});
    // picked is copied and produce is moved into the lambda, so the returned RowStream does not
    // depend on the caller's arguments and can be run more than once.
    out.produce = [picked, produce = std::move(produce)](const RowStream::RowSink& sink) {
        // One text buffer is reused for every row: the sink sees the same vector each time and
        // must copy whatever it keeps.
        std::vector<std::string> texts(picked.size());
        produce([&](const std::vector<Cell>& cells) {
            for (std::size_t i = 0; i < picked.size(); ++i) texts[i] = cellText(cells[picked[i]]);
            sink(texts);
        });
    };
    return out;
}

void emitListing(Context& ctx, const RowStream& rows, const Listing& listing, Database* db,
                 const std::string& accountSetName) {
    const auto file = ctx.args.option("out");
    // For xlsx and pdf every row is collected in memory, so streaming saves memory only for the
    // text formats.
    if (ctx.format == Format::Xlsx || ctx.format == Format::Pdf) {
        // The spreadsheet and the print layout take the rows as a whole.
        TextTable table{rows.columns, {}};
        rows.produce([&table](const std::vector<std::string>& row) { table.rows.push_back(row); });
        // The TextTable overload is the one that throws UsageError when --out is missing.
        emitListing(ctx, table, listing, db, accountSetName);
        return;
    }
    if (!file) {
        render(ctx.out, rows, ctx.format);
        return;
    }
    try {
        // Rows are rendered straight into the scratch path that writeOutputFile hands over.
        // close() comes before the stream check so a failed final flush is caught and reported as
        // OutputError with errno's text.
        writeOutputFile(*file, [&](const std::filesystem::path& scratch) {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            render(out, rows, ctx.format);
            out.close();
            if (!out) throw OutputError(*file, std::strerror(errno));
        });
    } catch (const OutputError& e) {
        throw CommandFailed("无法写入文件 " + *file + ": " + e.reason());
    }
}

void emitListing(Context& ctx, const TextTable& table, const Listing& listing, Database* db,
                 const std::string& accountSetName) {
    const auto file = ctx.args.option("out");
    if (ctx.format != Format::Xlsx && ctx.format != Format::Pdf) {
        if (!file) {
            render(ctx.out, table, ctx.format);
            return;
        }
        // Text formats going to a file are rendered in memory first and written whole.
        std::ostringstream text;
        render(text, table, ctx.format);
        writeTextFile(*file, text.str());
        return;
    }
    if (!file) throw UsageError("--format xlsx and pdf need --out FILE");

    const PrintSource* printSource =
        listing.source.empty() ? nullptr : findPrintSource(listing.source);
    // The title is the listing's own, else the print source's, else empty.
    const std::string title = !listing.title.empty() ? listing.title
                              : printSource          ? printSource->title
                                                     : "";
    // toDataTable is also given the source, so captions come from the print source as in the
    // windows.
    const DataTable data = toDataTable(table, listing.source);
    try {
        if (ctx.format == Format::Xlsx) {
            GridExport options;
            options.title = title;
            options.subtitles = listing.subtitles;
            writeGridXlsx(*file, data, options);
            return;
        }
        const ReportLayout layout = printLayout(db, listing.source, title, data);
        // The account set name always comes first, even when empty, followed by the listing's
        // parameters.
        ReportVariables variables{{std::string(kAccountSetNameVariable), accountSetName}};
        variables.insert(variables.end(), listing.parameters.begin(), listing.parameters.end());
        // The report is stamped with today's local date in ISO form.
        writePdf(composeReport(layout, data, variables, isoDate(localToday())), *file);
    } catch (const CommandFailed&) {
        throw;
    } catch (const OutputError& e) {
        throw CommandFailed("无法写入文件 " + *file + ": " + e.reason());
    } catch (const std::exception& e) {
        // Not a usage error even where the layout leaves no room for a row.
        throw CommandFailed("无法写入文件 " + *file + ": " + e.what());
    }
}

}  // namespace chenglan::cli
