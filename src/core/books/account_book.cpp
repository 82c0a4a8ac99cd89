/*
 * Builds one account's running book for a span of months in a single pass. The constructor loads
 * the chart and the year's figures once. Each write reads the lines in book order, fills one
 * reused BookRow per row and hands it to a sink. The opening comes from the year's figures and the
 * balance moves line by line. A month-total and year-to-date pair closes each month when a line of
 * another month arrives, and once at the end. Quantity books also carry a running quantity and
 * unit prices. The expanded form shows a line that stands alone against other accounts as those
 * accounts' lines, with their sides exchanged.
 */
#include "core/books/account_book.h"

#include <fmt/format.h>
#include <chrono>
#include <cmath>

#include "core/books/book_conditions.h"
#include "core/ledgerdb/database.h"

namespace chenglan {

// One line of the account table, filled by readLine from the columns of kLineColumns.
struct BookWriter::Line {
    int month = 0, number = 0;
    std::int64_t id = 0;  // IDCode: tells the line among its voucher's lines
    std::string date;     // YYYY-MM-DD
    std::string code, summary, counterpart, settlement;
    Money debit, credit, foreign;
    double rate = 0, quantityIn = 0, quantityOut = 0;

    // A line whose debit is not zero is a debit line; all others credit lines.
    bool debitLine() const { return !debit.isZero(); }
};

namespace {

// readLine reads these by index, 0 to 14; pzfl at 13 is selected but never read, and IDCode is 14,
// so adding a column shifts every later index.
constexpr const char* kLineColumns =
    "kjyf, pzbh, substr(rq, 1, 10), itembm, pzzy, dfkm, COALESCE(yl2, ''), jfje, dfje, wbjf, hl, "
    "yl4, yl5, pzfl, IDCode";

std::string twoDigits(int n) {
    return fmt::format("{:02}", n);
}

std::string firstDay(int year, int month) {
    return fmt::format("{:04}-{:02}-01", year, month);
}

// year_month_day_last gives the month's real last day, leap years included: 2024 and month 2 give
// 2024-02-29.
std::string lastDay(int year, int month) {
    using namespace std::chrono;
    const year_month_day_last last{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                                   std::chrono::last};
    return fmt::format("{:04}-{:02}-{:02}", year, month, unsigned(last.day()));
}

}  // namespace

void BookWriter::readLine(const Statement& st, Line& l) {
    l.month = st.integer(0);
    l.number = st.integer(1);
    l.date.assign(st.textView(2));
    l.code.assign(st.textView(3));
    l.summary.assign(st.textView(4));
    l.counterpart.assign(st.textView(5));
    l.settlement.assign(st.textView(6));
    l.debit = st.money(7);
    l.credit = st.money(8);
    l.foreign = st.money(9);
    l.rate = st.real(10);
    l.quantityIn = st.real(11);
    l.quantityOut = st.real(12);
    l.id = st.int64(14);
}

// Scales to four decimals and rounds: 2.34567 becomes 23456.7, then 23457, then 2.3457; std::round
// takes halves away from zero.
double roundPrice(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

BookWriter::BookWriter(Database& db, int year)
    : db_(db), year_(year), chart_(ChartIndex::load(db)), figures_(YearFigures::load(db, year)) {}

Statement BookWriter::sourceLines(const BookRequest& r, bool summaryForm) {
    // A subtree's lines are found by the code range in ix_account_item; the
    // unary + keeps the month range from making the year's voucher index look
    // as narrow.
    const std::string where = summaryForm
                                  ? "+kjyf >= ?2 AND +kjyf <= ?3 AND itembm >= ?4 AND itembm < ?5"
                                  : "kjyf >= ?2 AND kjyf <= ?3 AND itembm = ?4";
    // jzbz >= 1 keeps only posted lines when postedOnly is set, and jzbz >= 0 takes every line.
    // write closes a month whenever kjyf differs from the previous line's, so a month's lines must
    // arrive together in this order. In summary form ?5 is the upper bound that pastCodePrefix
    // gives for the code range.
    Statement st = db_.prepare(fmt::format(
        "SELECT {} FROM account WHERE kjnf = ?1 AND {} AND jzbz >= ?6 ORDER BY rq, pzbh, pzfl",
        kLineColumns, where));
    st.bindAll(year_, r.firstMonth, r.lastMonth, r.code, pastCodePrefix(r.code),
               r.postedOnly ? 1 : 0);
    return st;
}

// All lines of one voucher in pzfl and IDCode order, read again for each book line in the expanded
// form.
std::vector<BookWriter::Line> BookWriter::voucherLines(int month, int number) {
    Statement st = db_.prepare(fmt::format(
        "SELECT {} FROM account WHERE kjnf = ? AND kjyf = ? AND pzbh = ? ORDER BY pzfl, IDCode",
        kLineColumns));
    st.bindAll(year_, month, number);
    std::vector<Line> lines;
    while (st.step()) readLine(st, lines.emplace_back());
    return lines;
}

bool BookWriter::write(std::vector<BookRow>& book, const BookRequest& r) {
    return write(r, [&book](const BookRow& row) { book.push_back(row); });
}

bool BookWriter::write(const BookRequest& r, const BookRowSink& sink) {
    const IndexedAccount* found = chart_.find(r.code);
    if (!found) return false;
    const IndexedAccount& account = *found;
    // A non-leaf account reads its whole subtree by code range; a leaf reads its own code only.
    const bool summaryForm = !account.leaf;
    const Direction dir = account.direction;
    const bool debitDirection = dir == Direction::Debit;
    Statement source = sourceLines(r, summaryForm);
    Line l;
    // The next line of the book; a summary account's book takes only lines
    // on detail accounts of the chart.
    const auto next = [&] {
        while (source.step()) {
            if (summaryForm) {
                const IndexedAccount* a = chart_.find(source.textView(3));
                // Lines on codes the chart lacks, or on summary codes, are skipped entirely: they
                // are neither counted nor shown.
                if (!a || !a->leaf) continue;
            }
            readLine(source, l);
            if (!summaryForm) l.settlement.clear();  // detail accounts' books leave it empty
            return true;
        }
        return false;
    };
    bool more = next();

    const FiguresRow* figures = figures_.find(r.code);
    // The balance and the year's debits and credits before firstMonth, signed in the account's
    // direction; with no figures row all of them start at zero.
    const OpeningFigures opening =
        figures ? openingFrom(*figures, r.firstMonth, dir) : OpeningFigures{};
    Money balance = opening.balance, foreignBalance = opening.foreignBalance;
    Money yearDebit = opening.debit, yearCredit = opening.credit;
    Money yearForeignDebit = opening.foreignDebit, yearForeignCredit = opening.foreignCredit;
    // Nothing to show: no line, a zero opening balance and showEmpty off. The sink then receives
    // no row at all.
    if (!more && !r.showEmpty && balance.isZero()) return false;

    // A quantity book when the account keeps quantities this year.
    const bool quantities = figures && figures->keepsQuantity;
    double quantity = 0, yearIn = 0, yearOut = 0;
    if (quantities) {
        quantity = figures->openingQuantity;
        // The opening quantity stands at the year's start, so earlier months add their posted
        // quantities whatever postedOnly says. Example on a debit account: opening 10, earlier in
        // 5 and out 3, so the book starts at 12.
        if (r.firstMonth > 1) {
            Statement st = db_.prepare(
                "SELECT COALESCE(sum(yl4), 0), COALESCE(sum(yl5), 0) FROM account "
                "WHERE itembm = ? AND kjnf = ? AND kjyf < ? AND jzbz = 1");
            st.bindAll(r.code, year_, r.firstMonth);
            if (st.step()) {
                yearIn = st.real(0);
                yearOut = st.real(1);
            }
            quantity += debitDirection ? yearIn - yearOut : yearOut - yearIn;
        }
    }
    // The balance's unit price at the running quantity, or 0 when the quantity is zero. Example: a
    // balance of 100.00 over quantity 3 gives 33.3333.
    const auto priceOf = [&](Money amount) {
        return quantity != 0 ? roundPrice(static_cast<double>(amount.cents()) / 100.0 / quantity)
                             : 0.0;
    };

    // One row is filled and handed on at a time; assigning the blank row
    // keeps the strings' buffers.
    BookRow blank;
    blank.year = year_;
    blank.code = r.code;
    blank.name = account.name;
    blank.longName = account.longName;
    BookRow current;
    // Each call resets current to blank and returns it, so it overwrites the row the sink last
    // received.
    const auto row = [&](BookRowKind kind, int month) -> BookRow& {
        current = blank;
        current.kind = kind;
        current.monthText = twoDigits(month);
        return current;
    };
    // Stamps the balances as they stand after the row's effect: the opening row gets the opening
    // balance, and a voucher row the balance after its line.
    const auto finish = [&](BookRow& b) {
        b.balance = balance;
        b.foreignBalance = foreignBalance;
        b.word = balanceWord(dir, balance);
        if (quantities) {
            b.quantityBalance = quantity;
            b.quantityBalanceText = fmt::format("{:.4f}", quantity);
        }
        sink(b);
    };

    BookRow& first = row(BookRowKind::Opening, r.firstMonth);
    first.summary = kRowOpening;
    first.date = firstDay(year_, r.firstMonth);
    if (quantities) first.balancePrice = priceOf(balance);
    finish(first);

    // The month being totalled starts at firstMonth, so that month always gets totals. With
    // firstMonth 1 and the first line in month 5, month 1 gets zero totals and months 2 to 4 get
    // no rows.
    int month = r.firstMonth;
    Money monthDebit, monthCredit, monthForeignDebit, monthForeignCredit;
    double monthIn = 0, monthOut = 0;
    // Emits the month-total row and then the year-to-date row, both dated the month's last day and
    // both carrying the current balance.
    const auto totals = [&] {
        BookRow& t = row(BookRowKind::MonthTotal, month);
        t.summary = kRowMonthTotal;
        t.date = lastDay(year_, month);
        t.debit = monthDebit;
        t.credit = monthCredit;
        t.foreignDebit = monthForeignDebit;
        t.foreignCredit = monthForeignCredit;
        t.debitQuantity = monthIn;
        t.creditQuantity = monthOut;
        finish(t);
        BookRow& y = row(BookRowKind::YearToDate, month);
        y.summary = kRowYearToDate;
        y.date = lastDay(year_, month);
        y.debit = yearDebit;
        y.credit = yearCredit;
        y.foreignDebit = yearForeignDebit;
        y.foreignCredit = yearForeignCredit;
        y.debitQuantity = yearIn;
        y.creditQuantity = yearOut;
        finish(y);
    };
    // A voucher row for `line`, moving the balances; `in` and `out` are the
    // book line's quantities, which move the quantity balance.
    const auto voucherRow = [&](const Line& line, double in, double out) {
        BookRow& v = row(BookRowKind::Voucher, line.month);
        v.month = line.month;
        v.dayText = line.date.size() >= 10 ? line.date.substr(8, 2) : std::string();
        v.date = line.date;
        v.number = line.number;
        v.summary = line.summary;
        v.counterpart = line.counterpart;
        v.rate = line.rate;
        v.settlement = line.settlement;
        const bool onDebit = line.debitLine();
        if (onDebit) {
            v.debit = line.debit;
            v.foreignDebit = line.foreign;
        } else {
            v.credit = line.credit;
            v.foreignCredit = line.foreign;
        }
        // A line raises the balance when its side matches the account's direction: a credit of 50
        // on a debit account lowers the balance by 50.
        const bool increases = onDebit == debitDirection;
        const Money amount = onDebit ? line.debit : line.credit;
        balance += increases ? amount : -amount;
        foreignBalance += increases ? line.foreign : -line.foreign;
        if (quantities) {
            v.debitQuantity = in;
            v.creditQuantity = out;
            // A price appears only when that side has a quantity; otherwise it stays 0.
            if (in != 0)
                v.debitPrice = roundPrice(static_cast<double>(line.debit.cents()) / 100.0 / in);
            if (out != 0)
                v.creditPrice = roundPrice(static_cast<double>(line.credit.cents()) / 100.0 / out);
            quantity += debitDirection ? in - out : out - in;
            v.balancePrice = priceOf(balance);
        }
        finish(v);
    };

    for (; more; more = next()) {
        // Totals are emitted before this line is counted, so each month's pair holds only that
        // month's lines.
        if (l.month != month) {
            totals();
            month = l.month;
            monthDebit = monthCredit = monthForeignDebit = monthForeignCredit = Money{};
            monthIn = monthOut = 0;
        }
        if (l.debitLine()) {
            monthDebit += l.debit;
            yearDebit += l.debit;
            monthForeignDebit += l.foreign;
            yearForeignDebit += l.foreign;
        } else {
            monthCredit += l.credit;
            yearCredit += l.credit;
            monthForeignCredit += l.foreign;
            yearForeignCredit += l.foreign;
        }
        if (quantities) {
            monthIn += l.quantityIn;
            yearIn += l.quantityIn;
            monthOut += l.quantityOut;
            yearOut += l.quantityOut;
        }
        if (!r.expand) {
            voucherRow(l, l.quantityIn, l.quantityOut);
            continue;
        }
        // By counterpart account: a line alone on its side against lines of
        // other accounts shows as those lines with their sides exchanged.
        std::vector<Line> voucher = voucherLines(l.month, l.number);
        std::vector<const Line*> others;
        bool alone = true;
        for (const Line& o : voucher) {
            if (o.id == l.id) continue;
            const bool sameSide = l.debitLine() ? o.credit.isZero() : o.debit.isZero();
            // The line stops being alone when another line sits on its own side, or lies on the
            // book's account or below it; it is then shown as itself.
            if (sameSide || o.code.starts_with(r.code)) alone = false;
            others.push_back(&o);
        }
        // An empty others means the voucher holds this line alone.
        if (!alone || others.empty()) {
            voucherRow(l, l.quantityIn, l.quantityOut);
            continue;
        }
        bool firstRow = true;
        for (const Line* o : others) {
            // Example: a debit of 100 on this account against credits of 60 and 40 elsewhere gives
            // two debit rows of 60 and 40, each with the other line's code as counterpart. The
            // balance still moves by 100 in all.
            Line swapped = *o;
            swapped.debit = o->credit;
            swapped.credit = o->debit;
            swapped.counterpart = o->code;
            // The book line's own quantities move the quantity balance once.
            voucherRow(swapped, firstRow ? l.quantityIn : 0, firstRow ? l.quantityOut : 0);
            firstRow = false;
        }
    }
    // Totals of the last month with lines, or of firstMonth when there were no lines.
    totals();
    return true;
}

}  // namespace chenglan
