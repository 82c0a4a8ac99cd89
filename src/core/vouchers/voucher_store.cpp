/*
 * Reads, numbers, navigates, lists and writes vouchers stored as one account row per line, keyed
 * by kjnf, kjyf and pzbh. The free functions prepare a statement per call. VoucherWriter prepares
 * its insert, delete, existence and maximum statements once and resets them before each use, for
 * callers that write many vouchers inside their own transaction. Header values such as date, maker
 * and attachments are repeated on every line row and read back from the first row.
 */
#include "core/vouchers/voucher_store.h"

#include "core/shell/login.h"

namespace chenglan {
namespace {

// There are thirty-two parameters. fh and jz are written as empty text and fhbz and jzbz as 0, so
// every inserted voucher is unreviewed and unposted.
constexpr const char* kInsertLine =
    "INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, wbjf, wbdf, hl, total, "
    "linecount, zd, fh, jz, dfkm, fjs, fhbz, jzbz, pzly, xjllcf, bmbm, xmbm, grwlbm, dwwlbm, "
    "pzzy, id, yl1, yl2, yl3, yl4, yl5, yl6, khbm, tjbm) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
    "?9, ?10, ?11, ?12, ?13, ?14, '', '', ?15, ?16, 0, 0, ?17, ?18, ?19, ?20, ?21, ?22, ?23, "
    "?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32)";

// Only the leading YYYY-MM-DD of the stored value is parsed; text that does not parse gives a
// default-constructed date.
std::chrono::year_month_day dateOf(const std::string& stored) {
    auto d = parseIsoDate(stored.substr(0, 10));
    return d ? *d : std::chrono::year_month_day{};
}

std::optional<int> queryNumber(Database& db, const char* sql, int year, int month, int current) {
    Statement st = db.prepare(sql);
    st.bindAll(year, month, current);
    // min or max over no rows gives one NULL row, which is read here as nullopt, just like no row
    // at all.
    if (!st.step() || st.isNull(0)) return std::nullopt;
    return st.integer(0);
}

// The always-true ?3 = ?3 gives these two statements the same three parameters as the below and
// above ones, so queryNumber can bind all four alike.
constexpr const char* kSmallest =
    "SELECT min(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND ?3 = ?3";
constexpr const char* kLargest =
    "SELECT max(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND ?3 = ?3";
constexpr const char* kLargestBelow =
    "SELECT max(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh < ?3";
constexpr const char* kSmallestAbove =
    "SELECT min(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh > ?3";

}  // namespace

std::optional<Voucher> loadVoucher(Database& db, const VoucherKey& key) {
    Statement st = db.prepare(
        "SELECT rq, fjs, zd, fh, jz, fhbz, jzbz, pzly, pzzy, itembm, jfje, dfje, wbjf, wbdf, hl, "
        "yl4, yl5, yl6, bmbm, xmbm, khbm, tjbm, grwlbm, dwwlbm, id, yl1, yl2, yl3, xjllcf, dfkm "
        "FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3 ORDER BY pzfl, IDCode");
    st.bindAll(key.year, key.month, key.number);
    // Rows come in pzfl order. The header is taken from the first row, and counterparts (dfkm) is
    // filled in step with lines.
    std::optional<Voucher> v;
    while (st.step()) {
        if (!v) {
            v.emplace();
            v->key = key;
            v->date = dateOf(st.text(0));
            v->attachments = st.integer(1);
            v->maker = st.text(2);
            v->reviewer = st.text(3);
            v->poster = st.text(4);
            v->reviewed = st.integer(5) == 1;
            v->posted = st.integer(6) == 1;
            v->source = st.text(7);
        }
        VoucherLine l;
        l.summary = st.text(8);
        l.code = st.text(9);
        l.debit = st.money(10);
        l.credit = st.money(11);
        l.foreignAmount = st.money(12);
        l.foreignCredit = st.money(13);
        l.rate = st.real(14);
        l.debitQuantity = st.real(15);
        l.creditQuantity = st.real(16);
        l.unitPrice = st.real(17);
        l.department = st.text(18);
        l.project = st.text(19);
        l.partner = st.text(20);
        l.statistics = st.text(21);
        l.oldPersonCode = st.text(22);
        l.oldUnitCode = st.text(23);
        l.carriedId = st.int64(24);
        l.spare1 = st.text(25);
        l.spare2 = st.text(26);
        l.spare3 = st.text(27);
        l.cashFlowSplit = st.integer(28) == 1;
        l.stored = true;
        v->lines.push_back(std::move(l));
        v->counterparts.push_back(st.text(29));
    }
    return v;
}

bool voucherExists(Database& db, const VoucherKey& key) {
    return db
        .queryInt("SELECT 1 FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3 LIMIT 1",
                  key.year, key.month, key.number)
        .has_value();
}

int largestVoucherNumber(Database& db, int year, int month) {
    return static_cast<int>(
        db.queryInt("SELECT max(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2", year, month)
            .value_or(0));
}

int nextVoucherNumber(Database& db, int year, int month, int proposal) {
    // Worked: with numbers 1, 2 and 5 in the month, proposal 3 gives 3, proposal 2 or 0 gives 6,
    // and an empty month gives 1.
    if (proposal != 0 && !voucherExists(db, {year, month, proposal})) return proposal;
    return largestVoucherNumber(db, year, month) + 1;
}

std::optional<VoucherKey> navigateVoucher(Database& db, Navigation where, int year, int month,
                                          int current, bool newVoucher) {
    const char* inMonth = kLargest;
    // For a new voucher, Previous and Next both go to the month's largest number; otherwise they
    // look strictly below or above current.
    switch (where) {
        case Navigation::First:
            inMonth = kSmallest;
            break;
        case Navigation::Last:
            inMonth = kLargest;
            break;
        case Navigation::Previous:
            inMonth = newVoucher ? kLargest : kLargestBelow;
            break;
        case Navigation::Next:
            inMonth = newVoucher ? kLargest : kSmallestAbove;
            break;
    }
    if (auto n = queryNumber(db, inMonth, year, month, current)) return VoucherKey{year, month, *n};
    // When the month gives nothing, one step is taken. Next goes to the smallest number of the
    // following month, and every other direction goes to the largest of the preceding month. If
    // that month is empty too, the result is nullopt.
    const bool forward = where == Navigation::Next;
    const VoucherKey other = forward ? nextMonth(year, month) : previousMonth(year, month);
    // The 0 passed as current only fills ?3, which kSmallest and kLargest ignore.
    if (auto n = queryNumber(db, forward ? kSmallest : kLargest, other.year, other.month, 0))
        return VoucherKey{other.year, other.month, *n};
    return std::nullopt;
}

std::vector<VoucherListEntry> listVouchers(Database& db, int year, int month) {
    // A 0 year or month makes its condition true for every row. The subquery takes the summary of
    // the voucher's lowest pzfl, and the min columns pick one value per voucher.
    Statement st = db.prepare(
        "SELECT kjnf, kjyf, pzbh, min(rq), count(*), sum(jfje), sum(dfje), min(zd), min(fh), "
        "min(jz), (SELECT a2.pzzy FROM account a2 WHERE a2.kjnf = a.kjnf AND a2.kjyf = a.kjyf "
        "AND a2.pzbh = a.pzbh ORDER BY a2.pzfl LIMIT 1) FROM account a "
        "WHERE (?1 = 0 OR kjnf = ?1) AND (?2 = 0 OR kjyf = ?2) "
        "GROUP BY kjnf, kjyf, pzbh ORDER BY kjnf, kjyf, pzbh");
    st.bindAll(year, month);
    std::vector<VoucherListEntry> out;
    while (st.step()) {
        VoucherListEntry e;
        e.key = {st.integer(0), st.integer(1), st.integer(2)};
        e.date = st.text(3).substr(0, 10);
        e.lines = st.integer(4);
        e.debit = st.money(5);
        e.credit = st.money(6);
        e.maker = st.text(7);
        e.reviewer = st.text(8);
        e.poster = st.text(9);
        e.firstSummary = st.text(10);
        out.push_back(std::move(e));
    }
    return out;
}

VoucherWriter::VoucherWriter(Database& db)
    : db_(db),
      insert_(db.prepare(kInsertLine)),
      remove_(db.prepare("DELETE FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3")),
      exists_(
          db.prepare("SELECT 1 FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3 LIMIT 1")),
      largest_(db.prepare("SELECT max(pzbh) FROM account WHERE kjnf = ?1 AND kjyf = ?2")) {}

void VoucherWriter::insert(const VoucherHeaderValues& h, const std::vector<VoucherLine>& lines) {
    Money total;
    // The voucher's debit total is written as total on every line, with the line count beside it.
    for (const auto& l : lines) total += l.debit;
    const auto counterparts = counterpartCodes(lines);
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        const VoucherLine& l = lines[i];
        // The statement is reset before rebinding because it is reused for every line of every
        // voucher.
        insert_.reset();
        insert_.bindAll(h.key.year, h.key.month, h.date, h.key.number, i + 1, trimBlanks(l.code),
                        l.debit, l.credit, l.foreignAmount, l.foreignCredit, l.rate, total, count,
                        h.maker, counterparts[i], h.attachments, h.source, l.cashFlowSplit,
                        l.department, l.project, l.oldPersonCode, l.oldUnitCode,
                        cutToCharacters(l.summary, kSummaryStoredChars), l.carriedId, l.spare1,
                        l.spare2, l.spare3, l.debitQuantity, l.creditQuantity, l.unitPrice,
                        l.partner, l.statistics);
        insert_.run();
    }
}

void VoucherWriter::remove(const VoucherKey& key) {
    remove_.reset();
    remove_.bindAll(key.year, key.month, key.number).run();
}

void VoucherWriter::moveCashFlowSplit(const VoucherKey& from, const VoucherKey& to) {
    if (from == to) return;
    // Rows already at the target key are deleted first, so after the update only the moved rows
    // remain there.
    removeCashFlowSplit(to);
    db_.execute(
        "UPDATE xjll_gzdg SET kjnf = ?4, kjyf = ?5, pzbh = ?6 WHERE kjnf = ?1 AND kjyf = ?2 AND "
        "pzbh = ?3",
        from.year, from.month, from.number, to.year, to.month, to.number);
}

void VoucherWriter::removeCashFlowSplit(const VoucherKey& key) {
    db_.execute("DELETE FROM xjll_gzdg WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3", key.year,
                key.month, key.number);
}

bool VoucherWriter::exists(const VoucherKey& key) {
    exists_.reset();
    exists_.bindAll(key.year, key.month, key.number);
    const bool found = exists_.step();
    // The statement is reset again after its single step, so it is not left holding an unfinished
    // result between calls.
    exists_.reset();
    return found;
}

int VoucherWriter::largestNumber(int year, int month) {
    largest_.reset();
    largest_.bindAll(year, month);
    int n = 0;
    // max over an empty month is NULL, so n stays 0 and nextNumber proposes 1.
    if (largest_.step() && !largest_.isNull(0)) n = largest_.integer(0);
    largest_.reset();
    return n;
}

int VoucherWriter::nextNumber(int year, int month, int proposal) {
    // Same rule as nextVoucherNumber, but it uses the writer's statements on the same connection
    // the writer inserts on.
    if (proposal != 0 && !exists({year, month, proposal})) return proposal;
    return largestNumber(year, month) + 1;
}

}  // namespace chenglan
