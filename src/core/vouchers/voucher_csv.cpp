/*
 * Imports vouchers from CSV into the ledger within one transaction and exports them in the same
 * column layout. importVouchersCsv checks rights and open months, enlarges the page cache and
 * drops the non-partial indexes on account except the voucher index. It then feeds the header and
 * each record to an Importer. The Importer groups adjacent records with one key into a pending
 * voucher. When the key changes or the file ends, flush checks that voucher with the saving rules
 * and writes it. Problems are thrown as Refusal carrying the CSV line and become a failed outcome
 * before commit.
 */
#include "core/vouchers/voucher_csv.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/planner_statistics.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/text_encoding.h"
#include "core/vouchers/aux_codes.h"
#include "core/vouchers/csv.h"
#include "core/vouchers/currency.h"

namespace chenglan {
namespace {

// The enumerator order is the index into kColumnNames and columns_, and also the column order of
// the export; ColumnCount is the number of columns.
enum Column {
    Year,
    Month,
    Date,
    Number,
    LineNo,
    Code,
    Summary,
    Debit,
    Credit,
    Attachments,
    Rate,
    FxAmount,
    QtyDebit,
    QtyCredit,
    UnitPrice,
    Department,
    Project,
    Partner,
    Statistics,
    ColumnCount
};
// Every column before Attachments (year through credit) must appear in the header; Attachments and
// the columns after it are optional.
constexpr int kRequiredColumns = Attachments;

// These names must stay in the order of Column, since a column's enumerator indexes this array.
constexpr std::array<const char*, ColumnCount> kColumnNames = {
    "year",       "month",      "date",        "number",  "line",      "code",      "summary",
    "debit",      "credit",     "attachments", "rate",    "fx_amount", "qty_debit", "qty_credit",
    "unit_price", "department", "project",     "partner", "statistics"};

constexpr int kImportCacheKiB = 32 * 1024;

// A refusal that names the CSV line.
struct Refusal {
    int line;
    std::string message;
};

// Lowercases ASCII letters only; every other byte, including those of multibyte UTF-8 characters,
// passes unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Trims the text and accepts it only if from_chars consumes all of it. One leading '+' is skipped,
// which from_chars itself would reject. For example, " +12 " gives 12, while "", "12a" or an
// out-of-range value gives nullopt.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    const std::string t = trimBlanks(text);
    T value{};
    const char* first = t.data();
    if (!t.empty() && t.front() == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return value;
}

// One CSV record: its line in the file (for messages), its value in the line column (for ordering)
// and the parsed voucher line.
struct Row {
    int csvLine = 0;
    int lineNo = 0;
    VoucherLine line;
};

// The voucher being gathered. Its key, date and attachments come from its first record, and its
// rows are kept in file order until flush sorts them.
struct Pending {
    VoucherKey key;
    int firstCsvLine = 0;
    std::chrono::year_month_day date{};
    std::string dateText;
    int attachments = 0;
    std::vector<Row> rows;
};

// Holds the state of one import. readHeader must run once before any readRecord, and flush must
// run after the last record, or the final voucher is never written. Month closure, whether a month
// had vouchers, and month loads are each cached per period (year * 12 + month) so that a large
// file asks the database once per month.
class Importer {
  public:
    Importer(EntryContext& ctx, const VoucherImportOptions& options, const Asker& ask)
        : ctx_(ctx),
          options_(options),
          ask_(ask),
          writer_(ctx.db),
          accounts_(DetailAccounts::load(ctx.db)),
          auxCodes_(AuxCodeRules::load(ctx.db, ctx.requireAuxCodes)) {
        rules_.currentYear = ctx.currentYear;
        rules_.currentMonth = ctx.currentMonth;
        rules_.warnEmptySummary = ctx.warnEmptySummary;
        rules_.changeMode = !options.renumber;  // a used number is refused
        // For example, 2024/3 is period 24291. The first query for a period calls isMonthClosed,
        // and every later one reads the cache.
        queries_.monthClosed = [this](int y, int m) {
            const int period = y * 12 + m;
            auto it = closed_.find(period);
            if (it == closed_.end())
                it = closed_.emplace(period, isMonthClosed(ctx_.db, y, m)).first;
            return it->second;
        };
        // A month without vouchers before the import holds only this file's
        // vouchers, and a number can come only once in the file, so the
        // database needs asking only for months that had vouchers.
        queries_.numberTaken = [this](const VoucherKey& k) {
            const int period = k.year * 12 + k.month;
            auto it = hadVouchers_.find(period);
            if (it == hadVouchers_.end())
                it =
                    hadVouchers_.emplace(period, writer_.largestNumber(k.year, k.month) != 0).first;
            // largestNumber is asked once per period; exists is asked only for periods where it
            // was nonzero.
            return it->second && writer_.exists(k);
        };
        // The except key is ignored. This importer only inserts, and the cached loads already
        // include every voucher it has written in the month.
        queries_.monthLoad = [this](int y, int m, std::string_view root,
                                    const std::optional<VoucherKey>&) {
            const MonthLoads& loads = monthLoads(y, m);
            const auto it = loads.find(root);
            return it == loads.end() ? MonthLoad{} : it->second;
        };
        // Remembers the text of the last question asked, so that a declined question can become
        // the refusal message in flush.
        recordingAsk_ = [this](const Question& q) {
            lastQuestion_ = q.text;
            return ask_ && ask_(q);
        };
    }

    // Maps each header name, trimmed and ASCII-lowercased, to its field position. An unknown name,
    // a repeated name or a missing required column refuses the file. width_ becomes the field
    // count that every record must have.
    void readHeader(const std::vector<std::string>& header, int csvLine) {
        columns_.fill(-1);
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string name = lower(trimBlanks(header[i]));
            const auto it = std::find(kColumnNames.begin(), kColumnNames.end(), name);
            if (it == kColumnNames.end())
                throw Refusal{csvLine, fmt::format("未知的列名 {}", quotedExcerpt(name))};
            int& slot = columns_[static_cast<std::size_t>(it - kColumnNames.begin())];
            if (slot != -1) throw Refusal{csvLine, fmt::format("列名 {} 重复", name)};
            slot = static_cast<int>(i);
        }
        for (int c = 0; c < kRequiredColumns; ++c)
            if (columns_[c] == -1)
                throw Refusal{csvLine, fmt::format("缺少列 {}", kColumnNames[c])};
        width_ = header.size();
    }

    void readRecord(const std::vector<std::string>& f, int csvLine) {
        if (f.size() != width_)
            throw Refusal{csvLine, fmt::format("有{}列，表头有{}列", f.size(), width_)};
        for (std::size_t i = 0; i < f.size(); ++i)
            if (!isValidUtf8(f[i]))
                throw Refusal{csvLine, fmt::format("{}列不是有效的UTF-8文字", headerName(i))};
        // A column absent from the header reads as empty text, which the optional parsers below
        // turn into zero.
        const auto text = [&](Column c) -> std::string_view {
            return columns_[c] == -1 ? std::string_view{} : std::string_view(f[columns_[c]]);
        };
        // An empty optional field gives 0, while an empty required field fails to parse and is
        // refused.
        const auto whole = [&](Column c, bool optional) {
            if (optional && trimBlanks(text(c)).empty()) return 0;
            auto v = parseNumber<int>(text(c));
            if (!v)
                throw Refusal{csvLine, fmt::format("{}必须是整数: {}", kColumnNames[c],
                                                   quotedExcerpt(text(c)))};
            return *v;
        };
        // from_chars can read "inf" or "nan", so non-finite results are refused explicitly.
        const auto real = [&](Column c) {
            if (trimBlanks(text(c)).empty()) return 0.0;
            auto v = parseNumber<double>(text(c));
            if (!v || !std::isfinite(*v))
                throw Refusal{csvLine, fmt::format("{}必须是数字: {}", kColumnNames[c],
                                                   quotedExcerpt(text(c)))};
            return *v;
        };
        const auto amount = [&](Column c) {
            if (trimBlanks(text(c)).empty()) return Money();
            std::string why;
            auto v = parseAmount(text(c), &why);
            if (!v)
                throw Refusal{csvLine, fmt::format("{} {}: {}", kColumnNames[c],
                                                   quotedExcerpt(text(c)), why)};
            return *v;
        };
        // Rates as the currency editor takes them: never rounded.
        const auto rate = [&]() {
            if (trimBlanks(text(Rate)).empty()) return 0.0;
            const auto micros = parseRate(text(Rate));
            if (!micros)
                throw Refusal{csvLine, fmt::format("rate {}: {}", quotedExcerpt(text(Rate)),
                                                   kMsgCurrencyRateInvalid)};
            return static_cast<double>(*micros) / static_cast<double>(kRateScale);
        };

        // Braced initialisation evaluates left to right, so a bad year is reported before a bad
        // month or number.
        const VoucherKey key{whole(Year, false), whole(Month, false), whole(Number, false)};
        const auto date = parseIsoDate(trimBlanks(text(Date)));
        if (!date)
            throw Refusal{csvLine,
                          fmt::format("日期无效: {}，应为YYYY-MM-DD", quotedExcerpt(text(Date)))};
        // The date must fall in the key's year and month; for example, date 2024-04-01 with month
        // 3 is refused.
        if (static_cast<int>(date->year()) != key.year ||
            static_cast<int>(static_cast<unsigned>(date->month())) != key.month)
            throw Refusal{csvLine,
                          fmt::format("日期{}不在{}年{}月", isoDate(*date), key.year, key.month)};
        Row row;
        row.csvLine = csvLine;
        row.lineNo = whole(LineNo, false);
        VoucherLine& l = row.line;
        l.code = std::string(text(Code));
        // An overlong summary is cut to kSummaryStoredChars characters rather than refused.
        l.summary = cutToCharacters(text(Summary), kSummaryStoredChars);
        l.debit = amount(Debit);
        l.credit = amount(Credit);
        l.rate = rate();
        l.foreignAmount = amount(FxAmount);
        l.debitQuantity = real(QtyDebit);
        l.creditQuantity = real(QtyCredit);
        l.unitPrice = real(UnitPrice);
        l.department = std::string(text(Department));
        l.project = std::string(text(Project));
        l.partner = std::string(text(Partner));
        l.statistics = std::string(text(Statistics));
        // Every record is checked for a valid attachment count, but only the first record of a
        // voucher sets the count kept in pending_.
        const int attachments = whole(Attachments, true);
        if (attachments < 0 || attachments > kMaxAttachments)
            throw Refusal{csvLine, fmt::format("附件数必须是0到{}的整数", kMaxAttachments)};

        // A new key closes the pending voucher: flush checks and writes it (or throws) before the
        // new one starts, so at most one voucher is held at a time.
        if (!pending_ || !(pending_->key == key)) {
            flush();
            // A key that was seen earlier, then left, means its records were not adjacent.
            if (!markSeen(key))
                throw Refusal{csvLine, fmt::format("凭证{}-{}-{}的行必须相邻", key.year, key.month,
                                                   key.number)};
            pending_.emplace();
            pending_->key = key;
            pending_->firstCsvLine = csvLine;
            pending_->date = *date;
            pending_->attachments = attachments;
        } else if (pending_->date != *date) {
            throw Refusal{csvLine, fmt::format("同一凭证的日期不一致: {} 与 {}", isoDate(*date),
                                               isoDate(pending_->date))};
        }
        // A line number already used in this voucher is refused, naming the CSV line that used it
        // first.
        for (const auto& r : pending_->rows)
            if (r.lineNo == row.lineNo)
                throw Refusal{csvLine,
                              fmt::format("行号{}重复(第{}行已用)", row.lineNo, r.csvLine)};
        pending_->rows.push_back(std::move(row));
    }

    // Sorts the rows by line number and blanks the auxiliary codes each line's account does not
    // carry. It refuses empty lines, runs checkVoucher with the cached queries, and then writes
    // the voucher.
    void flush() {
        if (!pending_) return;
        // pending_ is emptied first so that readRecord starts the next voucher on a clean slot.
        Pending p = std::move(*pending_);
        pending_.reset();
        std::stable_sort(p.rows.begin(), p.rows.end(),
                         [](const Row& a, const Row& b) { return a.lineNo < b.lineNo; });
        lines_.clear();
        for (auto& r : p.rows) {
            auxCodes_.clearUncarried(r.line);
            lines_.push_back(std::move(r.line));
        }
        // After the sort, lines_[i] and p.rows[i] describe the same record, so the refusal names
        // the right CSV line; i + 1 is the line's position in the voucher.
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].empty())
                throw Refusal{p.rows[i].csvLine, fmt::format("第{}行 必须是明细科目", i + 1)};
        // Cleared so that a question from an earlier voucher is never reported for this one.
        lastQuestion_.clear();
        const RuleResult r =
            checkVoucher(lines_, {p.key.number, p.date, p.attachments, false, false}, accounts_,
                         rules_, queries_, recordingAsk_, &auxCodes_);
        if (!r.ok()) {
            // The rules' line index (if any) maps back through the sorted rows to a CSV line;
            // otherwise the voucher's first record is named.
            const int at =
                r.line >= 0 ? p.rows[static_cast<std::size_t>(r.line)].csvLine : p.firstCsvLine;
            throw Refusal{at, r.asked ? lastQuestion_ + " 回答为否" : r.outcome.message};
        }
        VoucherKey key = p.key;
        // With renumber, the file's number is only a proposal passed to nextNumber; a result past
        // kMaxVoucherNumber is refused.
        if (options_.renumber) {
            key.number = writer_.nextNumber(key.year, key.month, key.number);
            if (key.number > kMaxVoucherNumber) throw Refusal{p.firstCsvLine, kMsgNumberInvalid};
        }
        writer_.insert({key, isoDate(p.date), p.attachments, ctx_.operatorName, ""}, lines_);
        // The cached month loads grow by this voucher's lines, so the next voucher of the same
        // month is checked against them.
        MonthLoads& month = monthLoads(key.year, key.month);
        for (const auto& [root, adding] : monthLoadsOf(lines_, accounts_)) month[root] += adding;
        ++vouchers_;
        lineCount_ += static_cast<int>(lines_.size());
    }

    int vouchers() const { return vouchers_; }
    int lineCount() const { return lineCount_; }

  private:
    // False when the voucher was met before. Numbers outside the valid range
    // are not tracked: the rules refuse them.
    bool markSeen(const VoucherKey& key) {
        if (key.number < 1 || key.number > kMaxVoucherNumber) return true;
        auto& bits = seen_[key.year * 12 + key.month];
        // A month's bit vector is sized once, to kMaxVoucherNumber + 1, so a voucher number
        // indexes it directly.
        if (bits.empty()) bits.resize(kMaxVoucherNumber + 1);
        if (bits[static_cast<std::size_t>(key.number)]) return false;
        bits[static_cast<std::size_t>(key.number)] = true;
        return true;
    }

    // The month's saved lines by top-level account, read from the database the
    // first time the month is met (before this file adds to it), then kept
    // up to date as the file's vouchers are written.
    MonthLoads& monthLoads(int year, int month) {
        const int period = year * 12 + month;
        auto it = monthLoads_.find(period);
        if (it != monthLoads_.end()) return it->second;
        MonthLoads loads;
        Statement st = ctx_.db.prepare(
            "SELECT itembm, jfje, dfje, wbjf FROM account WHERE kjnf = ? AND kjyf = ?");
        st.bindAll(year, month);
        VoucherLine l;
        while (st.step()) {
            l.debit = st.money(1);
            l.credit = st.money(2);
            l.foreignAmount = st.money(3);
            // Only the three amounts of the reused line are set, which is all that add reads. Each
            // row goes under the root of its code, so one query per month serves every root.
            loads[accounts_.rootOf(st.text(0))].add(l);
        }
        return monthLoads_.emplace(period, std::move(loads)).first->second;
    }

    // Returns the column name mapped to a field position, or the 1-based field number if none is
    // mapped.
    std::string headerName(std::size_t index) const {
        for (int c = 0; c < ColumnCount; ++c)
            if (columns_[c] == static_cast<int>(index)) return kColumnNames[c];
        return std::to_string(index + 1);
    }

    EntryContext& ctx_;
    const VoucherImportOptions& options_;
    const Asker& ask_;
    VoucherWriter writer_;
    DetailAccounts accounts_;
    AuxCodeRules auxCodes_;
    RuleContext rules_;
    RuleQueries queries_;
    Asker recordingAsk_;
    std::string lastQuestion_;
    std::map<int, bool> closed_;
    std::map<int, bool> hadVouchers_;  // by period, before the first voucher of the file
    std::map<int, MonthLoads> monthLoads_;  // by period
    // -1 marks a column the header does not name.
    std::array<int, ColumnCount> columns_{};
    std::size_t width_ = 0;
    std::optional<Pending> pending_;
    // Numbers met so far, one bit per number of each month.
    std::map<int, std::vector<bool>> seen_;
    std::vector<VoucherLine> lines_;
    int vouchers_ = 0, lineCount_ = 0;
};

}  // namespace

VoucherImportResult importVouchersCsv(EntryContext& ctx, std::istream& in,
                                      const VoucherImportOptions& options, const Asker& ask) {
    VoucherImportResult result;
    if (!ctx.voucherRight) {
        result.outcome = Outcome::failure(kMsgNoVoucherRight);
        return result;
    }
    // If the open-months check stops the import, the failure carries no message.
    if (openMonthsCheckStops(ctx.db, ctx.currentYear, ctx.currentMonth, ask)) {
        result.outcome = Outcome::failure({});
        return result;
    }
    // A large import works in a bigger page cache than everyday entry, so
    // that pages are not written out and encrypted again and again.
    const auto oldCache = ctx.db.queryInt("PRAGMA cache_size");
    ctx.db.exec(fmt::format("PRAGMA cache_size = -{}", kImportCacheKiB));
    struct RestoreCache {
        Database& db;
        std::optional<std::int64_t> size;
        ~RestoreCache() {
            try {
                if (size) db.exec(fmt::format("PRAGMA cache_size = {}", *size));
            } catch (...) {
            }
        }
    } restore{ctx.db, oldCache};
    // Every refusal below is thrown before tx.commit, so none of the file's vouchers are
    // committed.
    try {
        Transaction tx(ctx.db);
        // The index by account is built once at the end instead of row by
        // row; the index by voucher stays, the numbering reads it. The
        // partial indexes of the auxiliary codes stay too: a line without a
        // code costs them nothing, and building one anew reads every line.
        std::vector<std::string> rebuild;
        {
            // Only indexes with SQL text and without a WHERE clause are dropped, and their CREATE
            // statements are kept so they can be run again after the inserts.
            Statement st = ctx.db.prepare(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                "'account' AND sql IS NOT NULL AND name <> 'ix_account_voucher'");
            std::vector<std::string> names;
            while (st.step()) {
                std::string sql = st.text(1);
                if (sql.find(" WHERE ") != std::string::npos) continue;
                names.push_back(st.text(0));
                rebuild.push_back(std::move(sql));
            }
            // The drops run after the SELECT has been fully stepped, not while sqlite_master is
            // being read.
            for (const auto& name : names) ctx.db.exec("DROP INDEX " + quotedIdentifier(name));
        }
        Importer importer(ctx, options, ask);
        CsvReader reader(in);
        std::vector<std::string> fields;
        if (!reader.next(fields)) throw Refusal{1, "文件是空的，没有表头"};
        // Strips a leading byte-order mark so that the first column name matches.
        if (!fields.empty() && fields[0].starts_with("\xEF\xBB\xBF")) fields[0].erase(0, 3);
        importer.readHeader(fields, reader.recordLine());
        while (reader.next(fields)) {
            // A blank line between records carries nothing.
            if (fields.size() == 1 && trimBlanks(fields[0]).empty()) continue;
            importer.readRecord(fields, reader.recordLine());
        }
        // Writes the last pending voucher; without this call the file's final voucher would be
        // lost.
        importer.flush();
        // The dropped indexes are rebuilt and planner statistics refreshed inside the same
        // transaction, before commit.
        for (const auto& sql : rebuild) ctx.db.exec(sql);
        refreshPlannerStatistics(ctx.db);
        tx.commit();
        result.vouchers = importer.vouchers();
        result.lines = importer.lineCount();
    } catch (const Refusal& r) {
        result.outcome = Outcome::failure(fmt::format("CSV第{}行: {}", r.line, r.message));
        return result;
    } catch (const CsvError& e) {
        result.outcome = Outcome::failure(fmt::format("CSV第{}行: {}", e.line(), e.what()));
        return result;
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("voucher import--") + e.what());
        result.outcome = Outcome::failure(e.what());
        return result;
    }
    // The operation log line is written only after a successful commit.
    appendOperationLog(ctx.db, ctx.operatorName,
                       fmt::format("导入凭证:{}张,{}行", result.vouchers, result.lines));
    result.outcome =
        Outcome::success(fmt::format("导入凭证{}张，共{}行。", result.vouchers, result.lines));
    return result;
}

// Writes the header, then one record per stored line in key, pzfl and IDCode order. A year or
// month of 0 lifts that filter through the ?1 = 0 and ?2 = 0 tests. The output is CRLF-terminated.
int exportVouchersCsv(Database& db, int year, int month, std::ostream& out) {
    std::string buffer;
    for (int c = 0; c < ColumnCount; ++c) {
        if (c) buffer += ',';
        buffer += kColumnNames[c];
    }
    buffer += "\r\n";
    Statement st = db.prepare(
        "SELECT kjnf, kjyf, rq, pzbh, pzfl, itembm, pzzy, jfje, dfje, fjs, hl, wbjf, yl4, yl5, "
        "yl6, bmbm, xmbm, khbm, tjbm FROM account WHERE (?1 = 0 OR kjnf = ?1) AND "
        "(?2 = 0 OR kjyf = ?2) ORDER BY kjnf, kjyf, pzbh, pzfl, IDCode");
    st.bindAll(year, month);
    int vouchers = 0;
    // Rows arrive grouped by key, so each key change starts a voucher. last starts as the zero
    // key, so the first row counts as a new voucher.
    VoucherKey last{};
    const auto field = [&buffer](std::string_view text) {
        buffer += ',';
        appendCsvField(buffer, text);
    };
    while (st.step()) {
        const VoucherKey key{st.integer(0), st.integer(1), st.integer(3)};
        if (!(key == last)) ++vouchers;
        last = key;
        buffer += fmt::format("{},{}", key.year, key.month);
        // Only the first ten characters of the stored date are written, the YYYY-MM-DD part that
        // the import parses.
        field(st.text(2).substr(0, 10));
        // Column 4 (pzfl) is written into the line column that the import orders by.
        buffer += fmt::format(",{},{}", key.number, st.integer(4));
        field(st.text(5));
        field(st.text(6));
        // Numbers are written unquoted and text fields go through appendCsvField, matching the
        // order of kColumnNames.
        buffer += fmt::format(",{},{},{},{},{},{},{},{}", st.money(7).toString(),
                              st.money(8).toString(), st.integer(9), st.real(10),
                              st.money(11).toString(), st.real(12), st.real(13), st.real(14));
        for (int c = 15; c <= 18; ++c) field(st.text(c));
        buffer += "\r\n";
        // The buffer is written out once it passes 64 KiB, bounding memory for large exports.
        if (buffer.size() > (1 << 16)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
    return vouchers;
}

}  // namespace chenglan
