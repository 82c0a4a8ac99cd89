#include "core/setup/chart_transfer.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/safe_output.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

struct Column {
    std::string name;
    bool integer = false;
};

// The columns of iteminfo after the row key, in table order.
std::vector<Column> itemColumns(Database& db) {
    Statement st = db.prepare("SELECT name, type FROM pragma_table_info('iteminfo') ORDER BY cid");
    std::vector<Column> out;
    while (st.step()) {
        std::string type = st.text(1);
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.push_back({st.text(0), type.find("INT") != std::string::npos});
    }
    if (!out.empty()) out.erase(out.begin());
    return out;
}

std::string quotedList(const std::vector<Column>& columns) {
    std::string out;
    for (const Column& c : columns) out += (out.empty() ? "\"" : ", \"") + c.name + '"';
    return out;
}

std::string cleanValue(std::string value) {
    for (char& c : value)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return value;
}

// GB18030 is GBK for every character GBK has and also encodes the rest.
std::string toGb18030(std::string_view utf8) {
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
    const int error = errno;
    iconv_close(cd);
    // The buffer never runs short, so a failure is invalid input.
    if (rc == static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("cannot convert to GBK: ") + std::strerror(error));
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string decodeChartFile(std::string bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return isValidUtf8(bytes) ? bytes : gbkToUtf8(bytes);
}

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

void bindValue(Statement& st, int index, const Column& column, const std::string& piece) {
    if (!column.integer) {
        st.bind(index, piece);
        return;
    }
    const auto first = piece.find_first_not_of(' ');
    if (first == std::string::npos) {
        st.bind(index, std::int64_t{0});  // an empty flag reads as 0
        return;
    }
    const auto last = piece.find_last_not_of(' ');
    std::int64_t value = 0;
    const char* begin = piece.data() + first;
    const char* end = piece.data() + last + 1;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end)
        st.bind(index, value);
    else
        st.bind(index, piece);
}

}  // namespace

std::string chartFileText(Database& db) {
    const std::vector<Column> columns = itemColumns(db);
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
        const std::string bytes = toGb18030(chartFileText(db));
        writeOutputFile(file, bytes);
    } catch (const std::exception& e) {
        report(errorLog, std::string("Tzw_kmzd.ExportClick--") + e.what());
        return Outcome::failure(kMsgChartExportFailed + chartErrorText(e));
    }
    return Outcome::success(kMsgChartExported);
}

Outcome importChart(ChartScope& scope, const std::filesystem::path& file, const Asker& ask) {
    Database& db = scope.db;
    try {
        if (db.queryInt("SELECT count(*) FROM account").value_or(0) > 0)
            return Outcome::failure(kMsgChartImportRefused);
    } catch (const DbError& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.ImportClick--") + e.what());
        return Outcome::failure(kMsgChartVoucherQueryFailed);
    }
    if (!ask({kAskImportChart, kImportChartCaption, false})) return Outcome::failure({});
    try {
        const std::string text = decodeChartFile(readFile(file));
        const std::vector<Column> columns = itemColumns(db);
        std::string marks;
        for (std::size_t i = 0; i < columns.size(); ++i) marks += i ? ", ?" : "?";

        Transaction tx(db);
        db.exec("DELETE FROM iteminfo");
        Statement insert =
            db.prepare("INSERT INTO iteminfo(" + quotedList(columns) + ") VALUES (" + marks + ")");
        const std::vector<std::string> lines = splitAt(text, '\n');
        for (std::size_t n = 1; n < lines.size(); ++n) {
            std::string line = lines[n];
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            const std::vector<std::string> pieces = splitAt(line, '\t');
            insert.reset();
            for (std::size_t i = 0; i < columns.size(); ++i)
                bindValue(insert, static_cast<int>(i) + 1, columns[i],
                          i < pieces.size() ? pieces[i] : std::string());
            insert.run();
        }
        db.exec("DELETE FROM account");
        db.exec("DELETE FROM accountcount");
        db.execute(
            "INSERT INTO accountcount(kjnf, itembm, yl4) SELECT ?1, itembm, coalesce(yl4, 0) "
            "FROM iteminfo",
            scope.year);
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.ImportClick--") + e.what());
        return Outcome::failure(kMsgChartImportFailed + chartErrorText(e));
    }
    return Outcome::success(kMsgChartImported);
}

}  // namespace chenglan
