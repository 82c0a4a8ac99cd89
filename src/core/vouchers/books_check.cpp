/*
 * Recomputes each year's accountcount month figures and yl5 quantity balances from the voucher
 * lines, and checks each voucher as its lines stream by. checkBooks loads the chart once. For each
 * year, scanYear feeds scanLines, which groups consecutive lines into a VoucherScan that
 * finishVoucher closes, and posts each posted line into a YearSums. readStoredRows then supplies
 * the stored rows that compareMonths sets against those sums. Each line adds to the slot of its
 * code and of every ancestor, so parents need no separate roll-up. With a reader factory, the
 * later months go to a second YearSums on another thread, which is merged back before comparing.
 */
#include "core/vouchers/books_check.h"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/setup/openings.h"
#include "core/vouchers/voucher_rules.h"

namespace chenglan {
namespace {

constexpr int kMonths = 12;
// The month column families in the order they are listed.
constexpr std::array<const char*, 4> kFamilies = {"jf", "df", "wbjf", "wbdf"};

// The posted sums of one code: its own lines and those of every code below it.
struct MonthFigures {
    // Indexed [family][month - 1], with families in kFamilies order, so each entry starts as a
    // default Money.
    std::array<std::array<Money, kMonths>, kFamilies.size()> columns{};
};

// What the chart says about the codes lines may name.
struct ChartFacts {
    // Holds 1 where iteminfo.jhd is 1; any other jhd reads as 0. A code absent here is one the
    // chart does not hold.
    std::unordered_map<std::string, int> direction;  // jhd of every account
    DetailAccounts detail;

    static ChartFacts load(Database& db) {
        ChartFacts c;
        Statement st = db.prepare("SELECT itembm, jhd FROM iteminfo");
        while (st.step()) c.direction.emplace(st.text(0), st.integer(1) == 1 ? 1 : 0);
        c.detail = DetailAccounts::load(db);
        return c;
    }
};

// is_transparent, together with std::equal_to<> on the map, lets codes_by_text_ be searched with a
// string_view from the statement without building a std::string for each line.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The sums computed for one year, by code.
class YearSums {
  public:
    // Only references are kept, so the CodeStructure and ChartFacts must outlive the sums; the
    // second reader's YearSums shares them read-only with the first.
    YearSums(const CodeStructure& codes, const ChartFacts& chart) : codes_(codes), chart_(chart) {}

    // What a line's code is, looked up once a year.
    struct Code {
        // known is false for a code missing from iteminfo; such a Code keeps an empty chain, so
        // addLine adds nothing for it.
        bool known = false, detail = false;
        int direction = 1;
        std::vector<std::size_t> chain;  // the code and every ancestor
        std::string text;
    };
    // Checks the cache first, so the chart lookup, the detail test and the parent walk run once
    // per distinct code per year, unknown codes included. The returned reference stays valid as
    // more codes are added, since unordered_map does not move its elements on rehash.
    Code& code(std::string_view text) {
        auto found = codes_by_text_.find(text);
        if (found != codes_by_text_.end()) return found->second;
        Code c;
        c.text = std::string(text);
        auto account = chart_.direction.find(c.text);
        c.known = account != chart_.direction.end();
        if (c.known) {
            c.direction = account->second;
            c.detail = chart_.detail.isDetail(c.text);
            // Walks up through parentOf until it yields an empty code; for example, a code with
            // two ancestors gives a chain of three slots, its own slot first.
            for (std::string a = c.text; !a.empty(); a = codes_.parentOf(a)) {
                // A code first seen as another's ancestor already has a slot, and emplace reuses
                // it, so each code owns exactly one MonthFigures.
                auto [it, added] = index_.emplace(a, figures_.size());
                if (added) figures_.emplace_back();
                c.chain.push_back(it->second);
            }
        }
        return codes_by_text_.emplace(c.text, std::move(c)).first->second;
    }

    // Adds a posted line to its code and every ancestor.
    void addLine(const Code& code, int month, Money debit, Money credit, Money foreign) {
        // Index 2 or 3 of kFamilies. For example, debit 0, credit 100, foreign 15 adds 15 to that
        // month's wbdf.
        const int family = debit.isZero() ? 3 : 2;  // wbdf : wbjf
        // Every slot of the chain gets the same amounts, so each parent's column equals the sum
        // over its whole subtree.
        for (std::size_t i : code.chain) {
            auto& c = figures_[i].columns;
            c[0][month - 1] += debit;
            c[1][month - 1] += credit;
            c[family][month - 1] += foreign;
        }
    }
    // Keyed by the line's own code only; ancestors get nothing, and compareMonths checks yl5 from
    // these per-code nets.
    void addQuantity(const std::string& code, double net) { quantities_[code] += net; }

    const std::map<std::string, std::size_t>& index() const { return index_; }
    const MonthFigures& figures(std::size_t i) const { return figures_[i]; }
    const std::map<std::string, double>& quantities() const { return quantities_; }

    // Adds the sums another reader computed over other months.
    void merge(const YearSums& other) {
        // Matches codes by text, because the other reader numbered its slots in its own order;
        // codes that only the other reader saw get new slots here.
        for (const auto& [code, i] : other.index_) {
            auto [it, added] = index_.emplace(code, figures_.size());
            if (added) figures_.emplace_back();
            auto& mine = figures_[it->second].columns;
            const auto& theirs = other.figures_[i].columns;
            for (std::size_t f = 0; f < mine.size(); ++f)
                for (int m = 0; m < kMonths; ++m) mine[f][m] += theirs[f][m];
        }
        for (const auto& [code, q] : other.quantities_) quantities_[code] += q;
    }

  private:
    const CodeStructure& codes_;
    const ChartFacts& chart_;
    std::unordered_map<std::string, Code, TextHash, std::equal_to<>> codes_by_text_;
    // Code text to slot in figures_, filled by code() and merge().
    std::map<std::string, std::size_t> index_;
    std::vector<MonthFigures> figures_;
    std::map<std::string, double> quantities_;
};

// One voucher as its lines are read in order: the first line's header and
// whatever the following lines disagree on.
struct VoucherScan {
    VoucherKey key;
    std::string date, maker, reviewer, poster, source;
    int attachments = 0, reviewed = 0, posted = 0, lineCount = 0;
    Money total, debit, credit;
    // Line number of the previous line. Since lines arrive sorted by pzfl, any repeat sits right
    // after its first occurrence.
    int lastLine = -1;
    // Every distinct date seen; more than one means different vouchers were merged under one key.
    std::set<std::string> dates;
    // Captions of the header fields that differ from the first line's, each listed once.
    std::set<std::string> headerFields;
    bool repeatedLine = false, reviewMarks = false, postingMarks = false;
    std::vector<VoucherFault> lineFaults;
};

std::string keyText(const VoucherKey& k) {
    // For example, year 2023, month 4, number 17 gives 2023-4-17.
    return fmt::format("{}-{}-{}", k.year, k.month, k.number);
}

// Appends the voucher-level faults in a fixed order and then the line faults gathered during the
// scan, so one voucher's faults stay together.
void finishVoucher(const VoucherScan& v, std::vector<VoucherFault>& out) {
    const auto fault = [&](VoucherFaultKind kind, std::string text) {
        out.push_back({v.key, kind, {}, std::move(text)});
    };
    // The query groups lines by year, month and number only, so two vouchers sharing a number
    // appear as one scan with several dates or a repeated line number.
    if (v.dates.size() > 1 || v.repeatedLine) {
        std::string dates;
        for (const auto& d : v.dates) dates += (dates.empty() ? "" : ",") + d;
        fault(VoucherFaultKind::DuplicateNumber,
              fmt::format("凭证号{}被多张凭证使用(日期{}{})", keyText(v.key), dates,
                          v.repeatedLine ? ",分录行号重复" : ""));
    }
    if (v.debit != v.credit)
        fault(VoucherFaultKind::Unbalanced,
              fmt::format("凭证{}借贷不平:借方{} 贷方{}", keyText(v.key), v.debit.toString(),
                          v.credit.toString()));
    if (!v.headerFields.empty()) {
        std::string fields;
        for (const auto& f : v.headerFields) fields += (fields.empty() ? "" : ",") + f;
        fault(VoucherFaultKind::MixedHeader,
              fmt::format("凭证{}各行的凭证头不一致:{}", keyText(v.key), fields));
    }
    // Only the first ten characters count. For key 2023/4, a date 2023-04-30 with any time part
    // passes, while 2023-05-01, or a date shorter than ten characters, fails.
    const std::string day = v.date.substr(0, 10);
    const bool inMonth =
        day.size() == 10 && day.starts_with(fmt::format("{:04d}-{:02d}-", v.key.year, v.key.month));
    if (!inMonth)
        fault(VoucherFaultKind::DateOutsideMonth,
              fmt::format("凭证{}的日期{}不在{}年{}月", keyText(v.key), v.date, v.key.year,
                          v.key.month));
    if (v.reviewMarks)
        fault(VoucherFaultKind::MixedMarks,
              fmt::format("凭证{}各行的复核标记不一致", keyText(v.key)));
    if (v.postingMarks)
        fault(VoucherFaultKind::MixedMarks,
              fmt::format("凭证{}各行的登帐标记不一致", keyText(v.key)));
    out.insert(out.end(), v.lineFaults.begin(), v.lineFaults.end());
}

// The ORDER BY keeps each voucher's lines together and in line order; scanLines relies on this to
// spot a voucher's end and repeated line numbers.
constexpr const char* kLinesOfYear =
    "SELECT kjyf, pzbh, pzfl, itembm, jfje, dfje, wbjf, yl4, yl5, jzbz, fhbz, rq, fjs, zd, fh, "
    "jz, pzly, total, linecount FROM account WHERE kjnf = ?1 AND kjyf BETWEEN ?2 AND ?3 "
    "ORDER BY kjnf, kjyf, pzbh, pzfl";

// Months the second reader takes; a month outside 1..12 goes with the nearer half.
constexpr int kFirstHalfEnd = 6;
// With these bounds, BETWEEN takes every month, including months outside 1..12.
constexpr int kAnyMonthLow = std::numeric_limits<int>::min();
constexpr int kAnyMonthHigh = std::numeric_limits<int>::max();

// Reads the year's lines in voucher order: the voucher checks and the sums.
void scanLines(Database& db, int year, int fromMonth, int toMonth, YearSums& sums,
               BooksReport& report) {
    Statement st = db.prepare(kLinesOfYear);
    st.bindAll(year, fromMonth, toMonth);
    VoucherScan v;
    bool open = false;
    while (st.step()) {
        ++report.lines;
        const VoucherKey key{year, st.integer(0), st.integer(1)};
        // A new key ends the open voucher; the header of its first line becomes the reference for
        // the lines that follow.
        if (!open || !(key == v.key)) {
            if (open) finishVoucher(v, report.vouchers);
            v = VoucherScan{};
            open = true;
            v.key = key;
            v.date = st.text(11);
            v.attachments = st.integer(12);
            v.maker = st.text(13);
            v.reviewer = st.text(14);
            v.poster = st.text(15);
            v.source = st.text(16);
            v.total = st.money(17);
            v.lineCount = st.integer(18);
            v.reviewed = st.integer(10);
            v.posted = st.integer(9);
            v.dates.insert(v.date);
        } else {
            // Views, not copies: most lines agree with the first one.
            if (st.textView(11) != v.date) v.dates.insert(st.text(11));
            if (st.integer(12) != v.attachments) v.headerFields.insert("附件数");
            if (st.textView(13) != v.maker) v.headerFields.insert("制单");
            if (st.textView(16) != v.source) v.headerFields.insert("凭证来源");
            if (st.money(17) != v.total) v.headerFields.insert("合计金额");
            if (st.integer(18) != v.lineCount) v.headerFields.insert("分录数");
            // The reviewer and the review flag count as one mark, as do the poster and the posting
            // flag; a change in either sets the flag.
            if (st.integer(10) != v.reviewed || st.textView(14) != v.reviewer) v.reviewMarks = true;
            if (st.integer(9) != v.posted || st.textView(15) != v.poster) v.postingMarks = true;
        }
        const int line = st.integer(2);
        if (line == v.lastLine) v.repeatedLine = true;
        v.lastLine = line;
        const Money debit = st.money(4), credit = st.money(5);
        // Every line counts toward the voucher's balance, whether or not it is posted or its code
        // is known.
        v.debit += debit;
        v.credit += credit;

        // The view is used before the next step; code() copies it into the cached Code, so
        // code.text outlives the row.
        const YearSums::Code& code = sums.code(st.textView(3));
        if (!code.known) {
            v.lineFaults.push_back(
                {key, VoucherFaultKind::UnknownAccount, code.text,
                 fmt::format("凭证{}第{}行的科目{}不存在", keyText(key), line, code.text)});
            continue;  // posting joins the chart: such a line never reaches the figures
        }
        if (!code.detail)
            v.lineFaults.push_back(
                {key, VoucherFaultKind::SummaryAccount, code.text,
                 fmt::format("凭证{}第{}行的科目{}不是明细科目", keyText(key), line, code.text)});
        // Unposted lines and months outside 1..12 still get the voucher checks above but add
        // nothing to the sums, since addLine indexes month - 1.
        if (st.integer(9) != 1 || key.month < 1 || key.month > kMonths) continue;
        ++report.postedLines;
        sums.addLine(code, key.month, debit, credit, st.money(6));
        const double qtyDebit = st.real(7), qtyCredit = st.real(8);
        // A line with both quantities zero leaves quantities_ untouched, so a code appears there
        // only once it has posted a quantity.
        if (qtyDebit != 0 || qtyCredit != 0)
            sums.addQuantity(code.text, dealCount(code.direction, true, 0, qtyCredit, qtyDebit));
    }
    if (open) finishVoucher(v, report.vouchers);
}

// The stored figures of a year's accountcount rows.
struct StoredRow {
    MonthFigures months;
    std::string openingQuantity;  // yl3
    double quantityBalance = 0;   // yl5
};

// Selects jf1..jf12, df1..df12, wbjf1..wbjf12, wbdf1..wbdf12, then yl3, yl5 and itembm.
std::map<std::string, StoredRow> readStoredRows(Database& db, int year) {
    std::string columns;
    for (const char* family : kFamilies)
        for (int m = 1; m <= kMonths; ++m) columns += fmt::format("{}{}, ", family, m);
    Statement st =
        db.prepare("SELECT " + columns + "yl3, yl5, itembm FROM accountcount WHERE kjnf = ?1");
    st.bind(1, year);
    std::map<std::string, StoredRow> rows;
    // 48 month columns come first, so yl3 is column 48, yl5 is 49 and itembm is 50.
    constexpr int kYl3 = static_cast<int>(kFamilies.size()) * kMonths;
    while (st.step()) {
        StoredRow r;
        for (std::size_t f = 0; f < kFamilies.size(); ++f)
            for (int m = 0; m < kMonths; ++m)
                r.months.columns[f][m] = st.money(static_cast<int>(f) * kMonths + m);
        r.openingQuantity = st.text(kYl3);
        r.quantityBalance = st.real(kYl3 + 1);
        // Keyed by itembm; if a code has two rows in the year, the last one read is kept.
        rows[st.text(kYl3 + 2)] = std::move(r);
    }
    return rows;
}

// Compares each code that has a stored row, computed month sums or a posted quantity; a side that
// lacks the code compares as all-default figures.
void compareMonths(int year, const ChartFacts& chart, const YearSums& sums,
                   const std::map<std::string, StoredRow>& stored, BooksReport& report) {
    std::set<std::string> codes;
    for (const auto& [code, row] : stored) codes.insert(code);
    for (const auto& [code, i] : sums.index()) codes.insert(code);
    for (const auto& [code, q] : sums.quantities()) codes.insert(code);
    // Default figures used for whichever side has no entry for the code.
    static const MonthFigures kNone{};
    for (const std::string& code : codes) {
        auto row = stored.find(code);
        const bool missing = row == stored.end();
        auto computed = sums.index().find(code);
        const MonthFigures& want =
            computed == sums.index().end() ? kNone : sums.figures(computed->second);
        const MonthFigures& have = missing ? kNone : row->second.months;

        // The quantity balance of a detail account; a parent's is kept by nothing.
        auto posted = sums.quantities().find(code);
        const double net = posted == sums.quantities().end() ? 0 : posted->second;
        const bool detail = chart.direction.count(code) > 0 && chart.detail.isDetail(code);
        // A detail account with a row is checked even without posted quantities, so its yl5 must
        // equal its opening; any code with a non-zero net is checked, with or without a row.
        if ((detail && !missing) || net != 0) {
            // For example, yl3 reading as 10 with a posted net of 5 expects a yl5 of 15; a missing
            // row compares 0 against the net alone.
            const double opening = missing ? 0 : openingQuantity(row->second.openingQuantity);
            const double balance = missing ? 0 : row->second.quantityBalance;
            if (!sameQuantity(balance, opening + net)) {
                FigureDifference d = quantityDifference(code, year, "yl5", balance, opening + net);
                d.rowMissing = missing;
                report.figures.push_back(std::move(d));
            }
        }
        // Differences come out month by month, each month in jf, df, wbjf, wbdf order.
        for (int m = 0; m < kMonths; ++m)
            for (std::size_t f = 0; f < kFamilies.size(); ++f) {
                if (want.columns[f][m] == have.columns[f][m]) continue;
                FigureDifference d =
                    amountDifference(code, year, m + 1, fmt::format("{}{}", kFamilies[f], m + 1),
                                     have.columns[f][m], want.columns[f][m]);
                // Set so that a repair inserts the row before updating it.
                d.rowMissing = missing;
                report.figures.push_back(std::move(d));
            }
    }
}

// Ascending years that have voucher lines or accountcount rows.
std::vector<int> yearsToCheck(Database& db) {
    std::set<int> years;
    // The years of the lines, one index probe each.
    std::optional<std::int64_t> y = db.queryInt("SELECT min(kjnf) FROM account");
    // Each query asks for the smallest year above the last one found, so the loop runs once per
    // distinct year and stops when no larger year remains.
    while (y) {
        years.insert(static_cast<int>(*y));
        y = db.queryInt("SELECT min(kjnf) FROM account WHERE kjnf > ?1", *y);
    }
    Statement st = db.prepare("SELECT DISTINCT kjnf FROM accountcount");
    while (st.step()) years.insert(st.integer(0));
    return {years.begin(), years.end()};
}

}  // namespace

namespace {

// The year's lines read by one connection, or split at midyear between it and
// a second one on a thread of its own: the engine's decryption of the pages
// is most of the work, and two cores share it.
void scanYear(Database& db, const ReaderFactory& openReader, int year, YearSums& sums,
              BooksReport& report, const CodeStructure& codes, const ChartFacts& chart) {
    // Without a factory, one pass takes every month.
    if (!openReader) {
        scanLines(db, year, kAnyMonthLow, kAnyMonthHigh, sums, report);
        return;
    }
    // The second reader writes only its own sums and report, so the threads share nothing mutable
    // until the join.
    YearSums laterSums(codes, chart);
    BooksReport later;
    std::exception_ptr failure;
    bool opened = false;
    std::thread reader([&] {
        try {
            std::optional<Database> second;
            try {
                second.emplace(openReader());
            } catch (const std::exception&) {
                return;  // no second connection: the first reads the whole year
            }
            // Set only once the connection exists; from then on, a scan failure is carried in
            // failure instead of falling back.
            opened = true;
            scanLines(*second, year, kFirstHalfEnd + 1, kAnyMonthHigh, laterSums, later);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        // Months up to 6, including any below 1; the thread takes 7 and above.
        scanLines(db, year, kAnyMonthLow, kFirstHalfEnd, sums, report);
    } catch (...) {
        // Joined before rethrowing, because destroying a joinable std::thread calls
        // std::terminate.
        reader.join();
        throw;
    }
    reader.join();
    // A failure in the second scan is rethrown here as the same exception, on the caller's thread.
    if (failure) std::rethrow_exception(failure);
    if (!opened) {
        // The first connection reads the later months itself, into the same sums and report.
        scanLines(db, year, kFirstHalfEnd + 1, kAnyMonthHigh, sums, report);
        return;
    }
    // Voucher faults of months 7 and above follow those of the earlier months; the second report
    // holds no figure differences, because scanLines adds none.
    sums.merge(laterSums);
    report.lines += later.lines;
    report.postedLines += later.postedLines;
    report.vouchers.insert(report.vouchers.end(), later.vouchers.begin(), later.vouchers.end());
}

}  // namespace

// The chart and code structure are read once and shared by all years; each year starts from empty
// sums, so no year's lines reach another year's figures.
BooksReport checkBooks(Database& db, std::optional<int> year, const ReaderFactory& openReader) {
    BooksReport report;
    report.years = year ? std::vector<int>{*year} : yearsToCheck(db);
    const ChartFacts chart = ChartFacts::load(db);
    const CodeStructure codes = CodeStructure::read(db);
    for (int y : report.years) {
        YearSums sums(codes, chart);
        scanYear(db, openReader, y, sums, report, codes, chart);
        // A year's opening differences come before its month and yl5 differences in
        // report.figures.
        auto openings = openingDifferences(db, y);
        report.figures.insert(report.figures.end(), openings.begin(), openings.end());
        compareMonths(y, chart, sums, readStoredRows(db, y), report);
    }
    return report;
}

// One row per figure difference, then one per voucher fault, with values in the columns' order.
DataTable booksReportTable(const BooksReport& report) {
    DataTable t;
    t.columns = {{"kjnf", "年份", CellKind::Integer},    {"kjyf", "月份", CellKind::Integer},
                 {"itembm", "科目编码", CellKind::Text}, {"column", "栏目", CellKind::Text},
                 {"stored", "帐中数", CellKind::Text},   {"computed", "重算数", CellKind::Text},
                 {"pzbh", "凭证号", CellKind::Integer},  {"note", "说明", CellKind::Text}};
    for (const auto& d : report.figures)
        t.rows.push_back({std::int64_t{d.year}, d.month == 0 ? Cell{} : Cell{std::int64_t{d.month}},
                          d.code, d.column, d.storedText(), d.computedText(), Cell{},
                          d.rowMissing ? std::string(kNoteRowMissing) : std::string()});
    for (const auto& f : report.vouchers)
        t.rows.push_back({std::int64_t{f.key.year}, std::int64_t{f.key.month}, f.code,
                          std::string(), std::string(), std::string(), std::int64_t{f.key.number},
                          f.text});
    return t;
}

}  // namespace chenglan
