/*
 * Builds the month's unposted voucher lines for the review list and the posting dialog, and turns
 * them into DataTables. listMonthLines loads the chart's code-to-name map once, then reads the
 * account rows selected by the review filter, caching each code's listed name. cellOf maps a
 * column name to one line's cell. reviewListTable passes cellOf to the shared print source, and
 * postingListTable reorders that source's columns. firstLineOf finds a voucher's first row in the
 * order returned.
 */
#include "core/vouchers/month_lines.h"

#include <optional>
#include <unordered_map>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"

namespace chenglan {
namespace {

std::string checkMark(bool on) {
    return on ? "√" : "";
}

Cell quantityCell(double q) {
    // A zero quantity is shown as an empty cell instead of 0.
    return q == 0 ? Cell{} : Cell{q};
}

}  // namespace

std::string listedAccountName(const CodeStructure& codes, const std::string& code,
                              const std::string& ownName, const std::string& levelOneName) {
    const int levelOne = codes.lengthOf(1);
    // A code no longer than the level-1 length is itself level-1, so it keeps only its own name;
    // so does a code whose level-1 account has no name.
    if (static_cast<int>(code.size()) <= levelOne || levelOneName.empty()) return ownName;
    return levelOneName + "/" + ownName;
}

std::vector<MonthLine> listMonthLines(Database& db, const CodeStructure& codes, int year, int month,
                                      MonthLineFilter filter) {
    std::unordered_map<std::string, std::string> names;
    {
        Statement st = db.prepare("SELECT itembm, itemmc FROM iteminfo");
        while (st.step()) names.emplace(st.text(0), st.text(1));
    }
    // Codes that are absent from the chart give an empty name.
    auto nameOf = [&](const std::string& code) {
        auto it = names.find(code);
        return it == names.end() ? std::string() : it->second;
    };
    Statement st = db.prepare(
        "SELECT kjnf, kjyf, pzbh, pzfl, rq, itembm, pzzy, jfje, dfje, fhbz, jzbz, zd, yl4, yl5 "
        "FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND jzbz = 0 AND "
        "((?3 AND fhbz <> 1) OR (?4 AND fhbz = 1)) ORDER BY kjnf, kjyf, pzbh, pzfl, IDCode");
    // ?3 and ?4 take the filter's flags. With both false no row matches; with both true every
    // unposted line of the month is listed. Any fhbz other than 1 counts as unreviewed.
    st.bindAll(year, month, filter.unreviewed, filter.reviewed);
    std::vector<MonthLine> out;
    std::unordered_map<std::string, std::string> shown;  // code -> listed name
    while (st.step()) {
        MonthLine l;
        l.key = {st.integer(0), st.integer(1), st.integer(2)};
        l.line = st.integer(3);
        // Only the first ten characters are kept, so any time part after the date is dropped.
        l.date = st.text(4).substr(0, 10);
        l.code = st.text(5);
        auto it = shown.find(l.code);
        // Each distinct code's listed name is worked out once and reused for its later lines.
        if (it == shown.end()) {
            const std::string own = nameOf(l.code);
            // For a code shorter than the level-1 length, substr returns the whole code.
            const auto levelOne = l.code.substr(0, static_cast<std::size_t>(codes.lengthOf(1)));
            it = shown
                     .emplace(l.code, own.empty()
                                          ? std::string()
                                          : listedAccountName(codes, l.code, own, nameOf(levelOne)))
                     .first;
        }
        l.accountName = it->second;
        l.summary = st.text(6);
        l.debit = st.money(7);
        l.credit = st.money(8);
        // Only the value 1 counts as reviewed or posted.
        l.reviewed = st.integer(9) == 1;
        l.posted = st.integer(10) == 1;
        l.maker = st.text(11);
        l.debitQuantity = st.real(12);
        l.creditQuantity = st.real(13);
        out.push_back(std::move(l));
    }
    return out;
}

namespace {

std::optional<Cell> cellOf(const MonthLine& l, const std::string& field) {
    if (field == "kjnf") return Cell{std::int64_t{l.key.year}};
    if (field == "kjyf") return Cell{std::int64_t{l.key.month}};
    if (field == "rq") return Cell{l.date};
    if (field == "pzbh") return Cell{std::int64_t{l.key.number}};
    if (field == "fhbz") return Cell{checkMark(l.reviewed)};
    if (field == "jzbz") return Cell{checkMark(l.posted)};
    if (field == "itembm") return Cell{l.code};
    if (field == "kmmc") return Cell{l.accountName};
    if (field == "pzzy") return Cell{l.summary};
    if (field == "jfje") return Cell{l.debit};
    if (field == "dfje") return Cell{l.credit};
    if (field == "zd") return Cell{l.maker};
    if (field == "yl4") return quantityCell(l.debitQuantity);
    if (field == "yl5") return quantityCell(l.creditQuantity);
    // Field names that this mapping does not know give nullopt.
    return std::nullopt;
}

}  // namespace

DataTable reviewListTable(const std::vector<MonthLine>& lines) {
    return sourceTable(kReviewListSource, lines, cellOf);
}

DataTable postingListTable(const std::vector<MonthLine>& lines) {
    // The review list's columns, each quantity beside its amount, no maker.
    const PrintSource& review = *findPrintSource(kReviewListSource);
    DataTable t;
    // This list sets the column order: each quantity follows its amount, and zd is left out. A
    // name that the source lacks is simply skipped.
    for (const char* field : {"kjnf", "kjyf", "rq", "pzbh", "fhbz", "jzbz", "itembm", "kmmc",
                              "pzzy", "jfje", "yl4", "dfje", "yl5"})
        for (const DataColumn& c : review.columns)
            if (c.name == field) t.columns.push_back(c);
    t.rows.reserve(lines.size());
    for (const MonthLine& l : lines) {
        std::vector<Cell> row;
        row.reserve(t.columns.size());
        // Every name in the list above is handled by cellOf, so the dereference always has a
        // value.
        for (const DataColumn& c : t.columns) row.push_back(*cellOf(l, c.name));
        t.rows.push_back(std::move(row));
    }
    return t;
}

int firstLineOf(const std::vector<MonthLine>& lines, const VoucherKey& key) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].key == key) return static_cast<int>(i);
    return -1;
}

}  // namespace chenglan
