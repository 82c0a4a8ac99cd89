/*
 * Writes the iteminfo table out as the chart file and reads one back in to replace the chart. On
 * export, chartColumns lists every column after the first, chartFileText renders a header and one
 * line per account, toGb18030 converts the text, and writeOutputFile writes the bytes. On import,
 * importChart refuses once voucher lines exist and then asks. It checks the whole file through
 * readChartFile before anything changes, and only then runs replaceChart (writeChartRows followed
 * by clearing account and accountcount) in one transaction. Both paths send exceptions to the
 * error sink and return an Outcome whose message ends with chartErrorText.
 */
#include "core/setup/chart_transfer.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/safe_output.h"
#include "core/setup/chart_file_check.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

using Column = ChartColumn;

// Double-quotes each column name so that a name which is also an SQL keyword still works: columns
// itembm and itemmc give "itembm", "itemmc".
std::string quotedList(const std::vector<Column>& columns) {
    std::string out;
    for (const Column& c : columns) out += (out.empty() ? "\"" : ", \"") + c.name + '"';
    return out;
}

// Tabs and line breaks would split the cell or the line when the file is read back, so each one
// becomes a single space.
std::string cleanValue(std::string value) {
    for (char& c : value)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return value;
}

// GB18030 is GBK for every character GBK has and also encodes the rest.
std::string toGb18030(std::string_view utf8) {
    // A fresh descriptor is opened for each call and closed before any conversion error is thrown.
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv_open: ") + std::strerror(errno));
    // At most four bytes per character, never fewer input bytes than one.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());  // iconv does not write its input
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // errno is saved first because iconv_close may overwrite it.
    const int error = errno;
    iconv_close(cd);
    // The buffer never runs short, so a failure is invalid input.
    if (rc == static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("cannot convert to GBK: ") + std::strerror(error));
    // Trims the buffer to the bytes actually written.
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

}  // namespace

std::vector<ChartColumn> chartColumns(Database& db) {
    Statement st = db.prepare("SELECT name, type FROM pragma_table_info('iteminfo') ORDER BY cid");
    std::vector<ChartColumn> out;
    while (st.step()) {
        std::string type = st.text(1);
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A column counts as integer when its upper-cased declared type contains "INT", which is
        // SQLite's rule for integer affinity.
        out.push_back({st.text(0), type.find("INT") != std::string::npos});
    }
    // Drops the row-key column. An empty result, when no iteminfo table exists, stays empty.
    if (!out.empty()) out.erase(out.begin());
    return out;
}

std::string chartFileText(Database& db) {
    const std::vector<Column> columns = chartColumns(db);
    std::string out;
    for (const Column& c : columns) out += c.name + '\t';
    out += "\r\n";
    Statement st = db.prepare("SELECT " + quotedList(columns) + " FROM iteminfo ORDER BY itembm");
    while (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i)
            out += (st.isNull(i) ? std::string() : cleanValue(st.text(i))) + '\t';
        out += "\r\n";
    }
    return out;
}

Outcome exportChart(Database& db, const std::filesystem::path& file, const ErrorSink& errorLog) {
    try {
        // The whole file is built and converted in memory before anything is written, so a
        // conversion failure stops the export before writeOutputFile runs.
        const std::string bytes = toGb18030(chartFileText(db));
        writeOutputFile(file, bytes);
    } catch (const std::exception& e) {
        report(errorLog, std::string("Tzw_kmzd.ExportClick--") + e.what());
        return Outcome::failure(kMsgChartExportFailed + chartErrorText(e));
    }
    return Outcome::success(kMsgChartExported);
}

void writeChartRows(Database& db, const std::vector<ChartColumn>& columns,
                    const std::vector<ChartRow>& rows) {
    std::string marks;
    // One placeholder per column: three columns give "?, ?, ?".
    for (std::size_t i = 0; i < columns.size(); ++i) marks += i ? ", ?" : "?";
    // Every existing account row goes before the new ones are inserted.
    db.exec("DELETE FROM iteminfo");
    Statement insert =
        db.prepare("INSERT INTO iteminfo(" + quotedList(columns) + ") VALUES (" + marks + ")");
    for (const ChartRow& row : rows) {
        insert.reset();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            // Each value is bound with its own type, integer or text, at the position matching its
            // column.
            if (const auto* n = std::get_if<std::int64_t>(&row[i]))
                insert.bind(index, *n);
            else
                insert.bind(index, std::get<std::string>(row[i]));
        }
        insert.run();
    }
}

void replaceChart(Database& db, const std::vector<ChartColumn>& columns,
                  const std::vector<ChartRow>& rows, int year) {
    writeChartRows(db, columns, rows);
    // The figures of the old chart belong to codes that may no longer mean
    // the same account: every account starts empty in the current year.
    db.exec("DELETE FROM account");
    db.exec("DELETE FROM accountcount");
    // ?1 takes `year`; yl4 comes from the chart just written, 0 where it is NULL.
    db.execute(
        "INSERT INTO accountcount(kjnf, itembm, yl4) SELECT ?1, itembm, coalesce(yl4, 0) "
        "FROM iteminfo",
        year);
}

Outcome importChart(ChartScope& scope, const std::filesystem::path& file, const Asker& ask) {
    Database& db = scope.db;
    try {
        // The voucher check comes before the question, and a database error in it gets its own
        // message.
        if (db.queryInt("SELECT count(*) FROM account").value_or(0) > 0)
            return Outcome::failure(kMsgChartImportRefused);
    } catch (const DbError& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.ImportClick--") + e.what());
        return Outcome::failure(kMsgChartVoucherQueryFailed);
    }
    if (!ask({kAskImportChart, kImportChartCaption, false})) return Outcome::failure({});
    try {
        const std::vector<Column> columns = chartColumns(db);
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Reading to the end sets eof together with fail. A fail without eof, which includes a
        // file that could not be opened, is a read error.
        if (!in && !in.eof())
            return Outcome::failure(std::string(kMsgChartImportFailed) + "\r无法读取文件");
        // The whole file is checked before the chart is touched.
        auto checked = readChartFile(bytes, columns, scope.codes);
        if (const auto* refusal = std::get_if<ChartFileRefusal>(&checked))
            return Outcome::failure(std::string(kMsgChartImportFailed) + "\r" + refusal->text());
        const auto& rows = std::get<std::vector<ChartRow>>(checked);

        // An exception from replaceChart skips the commit and falls through to the catch below.
        Transaction tx(db);
        replaceChart(db, columns, rows, scope.year);
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.ImportClick--") + e.what());
        return Outcome::failure(kMsgChartImportFailed + chartErrorText(e));
    }
    return Outcome::success(kMsgChartImported);
}

}  // namespace chenglan
