// book journal | detail | general | balance | multi | summary | trial |
// t-account | quantity: the books and reports as listings.

#include <fmt/format.h>

#include <algorithm>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/books/balance_table.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/multi_column.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"

namespace chenglan::cli {
namespace {

std::string bookHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  book journal ACCOUNT [--year Y] [--months M1-M2] [--unposted] [--expand]\n"
           "  book detail FROM [TO] [--year Y] [--months M1-M2] [--unposted] [--skip-idle]\n"
           "              [--whole-codes]\n"
           "  book general FROM [TO] [--year Y] [--months M1-M2] [--level N] [--skip-idle]\n"
           "  book balance FROM [TO] [--year Y] [--months M1-M2] [--unposted] [--skip-idle]\n"
           "  book multi NAME [--year Y] [--months M1-M2] [--unposted]\n"
           "  book definitions                 the multi-column ledgers defined\n"
           "  book define NAME --account CODE [--column \"借|贷,CODE,CAPTION\" ...]\n"
           "              [--arrange] [--rename OLD]\n"
           "                                   define (or with --rename change) a multi-column\n"
           "                                   ledger; --arrange takes every sub-account\n"
           "  book undefine NAME [--yes]\n"
           "  book summary [--from-date D] [--to-date D] [--from-number N] [--to-number N]\n"
           "               [--reviewed yes|no|all] [--posted yes|no|all]\n"
           "  book trial [--year Y] [--month M] [--level N]\n"
           "  book t-account [--year Y] [--month M] [--unposted]\n"
           "  book quantity [--year Y]\n"
           "The year and months default to the session's accounting month (--date).\n"
           "Books rest on posted vouchers; --unposted adds the unposted lines of the\n"
           "months shown. --format table|csv|json|xlsx|pdf as for every listing.\n"
           "Each needs the right of its window: 日记帐查询, 明细帐查询, 总帐查询, 科目余额,\n"
           "多栏帐查询 (also the definitions), 科目汇总, 试算平衡表, 丁字账, 科目数量查询.\n";
}

std::string money(Money m) {
    return m.toString();
}

// Zero amounts stay empty, as in the book grids.
std::string amount(Money m) {
    return m.isZero() ? std::string() : m.toString();
}

// --months M1-M2 (or M), else the session's month; the year likewise.
BookPeriod periodOf(Context& ctx, const Session& s) {
    BookPeriod p{ctx.args.intOption("year").value_or(s.info.currentYear), s.info.currentMonth,
                 s.info.currentMonth};
    if (auto months = ctx.args.option("months")) {
        int first = 0, last = 0;
        char dash = 0;
        const int read = std::sscanf(months->c_str(), "%d%c%d", &first, &dash, &last);
        if (read == 1) last = first;
        if (!(read == 1 || (read == 3 && dash == '-')) || first < 1 || last > 12 || first > last)
            throw UsageError("--months takes M or M1-M2 within 1-12, e.g. 3-5");
        p.firstMonth = first;
        p.lastMonth = last;
    }
    return p;
}

int monthOf(Context& ctx, const Session& s) {
    const int month = ctx.args.intOption("month").value_or(s.info.currentMonth);
    if (month < 1 || month > 12) throw UsageError("--month takes 1 to 12");
    return month;
}

std::pair<std::string, std::string> accountRange(Context& ctx, bool toAllowed = true) {
    const auto& w = ctx.args.positional();
    if (w.size() < 3) throw UsageError("book " + w[1] + " needs an account");
    if (w.size() > (toAllowed ? 4u : 3u))
        throw UsageError("unexpected argument '" + w.back() + "'");
    for (std::size_t i = 2; i < w.size(); ++i)
        if (!isNumber(w[i])) throw UsageError("account codes are digits: '" + w[i] + "'");
    return {w[2], w.size() > 3 ? w[3] : w[2]};
}

void logLine(LoggedIn& li, const std::string& title) {
    appendOperationLog(li.set.db, li.session.operatorName, title);
}

void refuseIf(const std::optional<std::string>& refusal) {
    if (refusal) throw CommandFailed(*refusal);
}

std::string periodText(const BookPeriod& p) {
    return fmt::format("{}年 {}月--{}月", p.year, p.firstMonth, p.lastMonth);
}

TextTable bookTable(const std::vector<BookRow>& rows) {
    TextTable t{{{.name = "account"},
                 {.name = "date"},
                 {.name = "number", .kind = CellKind::Integer},
                 {.name = "summary"},
                 {.name = "counterpart"},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money},
                 {.name = "direction"},
                 {.name = "balance", .kind = CellKind::Money},
                 {.name = "fx_debit", .kind = CellKind::Money},
                 {.name = "fx_credit", .kind = CellKind::Money},
                 {.name = "fx_balance", .kind = CellKind::Money},
                 {.name = "qty_debit", .numeric = true},
                 {.name = "qty_credit", .numeric = true},
                 {.name = "qty_balance", .numeric = true}},
                {}};
    for (const BookRow& r : rows)
        t.rows.push_back({r.code, r.date, r.number ? std::to_string(*r.number) : "", r.summary,
                          r.counterpart, amount(r.debit), amount(r.credit), r.word,
                          money(r.balance), amount(r.foreignDebit), amount(r.foreignCredit),
                          money(r.foreignBalance),
                          r.debitQuantity != 0 ? fmt::format("{}", r.debitQuantity) : "",
                          r.creditQuantity != 0 ? fmt::format("{}", r.creditQuantity) : "",
                          r.quantityBalanceText});
    return t;
}

int journal(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "months", "unposted", "expand"});
    const auto [code, ignored] = accountRange(ctx, false);
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const Journal j = buildJournal(li.set.db, li.session.info,
                                   {p, code, !ctx.args.flag("unposted"), ctx.args.flag("expand")});
    refuseIf(j.refusal);
    logLine(li, "日记账查询:" + periodText(p));
    emitListing(ctx, bookTable(j.rows), {"", "日 记 账", {periodText(p)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int detail(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "months", "unposted", "skip-idle", "whole-codes"});
    const auto [from, to] = accountRange(ctx);
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const DetailLedger d =
        buildDetailLedger(li.set.db, li.session.info,
                          {p, from, to, !ctx.args.flag("unposted"), ctx.args.flag("skip-idle"),
                           ctx.args.flag("whole-codes")});
    refuseIf(d.refusal);
    logLine(li, "明细账查询:" + periodText(p));
    emitListing(ctx, bookTable(d.rows), {"", "明 细 账", {periodText(p)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int general(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "months", "level", "skip-idle"});
    const auto [from, to] = accountRange(ctx);
    const int level = ctx.args.intOption("level").value_or(6);
    if (level < 1 || level > 6) throw UsageError("--level takes 1 to 6");
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const GeneralLedger g = buildGeneralLedger(li.set.db, li.session.info,
                                               {p, from, to, level, ctx.args.flag("skip-idle")});
    refuseIf(g.refusal);
    logLine(li, "总账查询:" + periodText(p));
    TextTable t{{{.name = "account"},
                 {.name = "name"},
                 {.name = "month"},
                 {.name = "summary"},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money},
                 {.name = "direction"},
                 {.name = "balance", .kind = CellKind::Money}},
                {}};
    for (const auto& r : g.rows)
        t.rows.push_back({r.account, r.name, r.monthText, r.summary, amount(r.debit),
                          amount(r.credit), r.word, amount(r.balance)});
    emitListing(ctx, t, {"", "总   账", {periodText(p)}}, &li.set.db, li.set.entry.name);
    return 0;
}

int balance(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "months", "unposted", "skip-idle"});
    const auto [from, to] = accountRange(ctx);
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const BalanceTable b =
        buildBalanceTable(li.set.db, li.session.info,
                          {p, from, to, !ctx.args.flag("unposted"), ctx.args.flag("skip-idle")});
    refuseIf(b.refusal);
    logLine(li, "科目余额查询:" + periodText(p));
    TextTable t{
        {{.name = "account"}, {.name = "name"}, {.name = "level", .kind = CellKind::Integer}}, {}};
    for (const char* c : {"opening_debit", "opening_credit", "period_debit", "period_credit",
                          "year_debit", "year_credit", "closing_debit", "closing_credit"})
        t.columns.push_back({.name = c, .kind = CellKind::Money});
    const auto add = [&t](const BalanceRecord& r, const std::string& level) {
        t.rows.push_back({r.code, r.name, level, amount(r.openingDebit), amount(r.openingCredit),
                          amount(r.periodDebit), amount(r.periodCredit), amount(r.yearDebit),
                          amount(r.yearCredit), amount(r.closingDebit), amount(r.closingCredit)});
    };
    for (const auto& r : b.rows) add(r, std::to_string(r.level));
    add(b.total, "");
    emitListing(ctx, t, {"", "科目余额表", {periodText(p)}}, &li.set.db, li.set.entry.name);
    return 0;
}

int multi(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "months", "unposted"});
    const auto& w = ctx.args.positional();
    if (w.size() != 3) throw UsageError("book multi needs the definition's name");
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const MultiColumnLedger m =
        buildMultiColumnLedger(li.set.db, li.session.info, {w[2], p, !ctx.args.flag("unposted")});
    refuseIf(m.refusal);
    logLine(li, "多栏账查询:" + periodText(p));
    const auto def = loadDefinition(li.set.db, w[2]);
    TextTable t{
        {{.name = "date"}, {.name = "number", .kind = CellKind::Integer}, {.name = "summary"}}, {}};
    const auto layout = multiColumnLayout(*def, m.direction);
    for (const auto& e : layout) t.columns.push_back({.name = e.caption, .kind = CellKind::Money});
    t.columns.push_back({.name = "方向"});
    t.columns.push_back({.name = "余额", .kind = CellKind::Money});
    for (const auto& r : m.rows) {
        std::vector<std::string> row{r.date, r.number ? std::to_string(*r.number) : "", r.summary};
        for (const auto& e : layout)
            row.push_back(
                amount(e.analysis >= 0 ? r.analysis[e.analysis] : (e.debit ? r.debit : r.credit)));
        row.push_back(r.balance ? r.word : "");
        row.push_back(r.balance ? money(*r.balance) : "");
        t.rows.push_back(std::move(row));
    }
    emitListing(ctx, t, {"", "多 栏 账", {m.longName, periodText(p)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int definitions(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "name"}, {.name = "account"}, {.name = "columns"}}, {}};
    for (const auto& [name, account] : listDefinitions(li.set.db)) {
        std::string columns;
        const auto definition = loadDefinition(li.set.db, name);
        for (const auto& c : definition->columns)
            columns += (columns.empty() ? "" : "; ") + std::string(c.debit ? "借" : "贷") + "," +
                       c.code + "," + c.caption;
        t.rows.push_back({name, account, columns});
    }
    emitListing(ctx, t, {"", "多栏帐定义", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

// One --column "借|贷,CODE,CAPTION"; the caption defaults to the account's name.
AnalysisColumn parseColumn(Database& db, const std::string& text) {
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? first : text.find(',', first + 1);
    const std::string side = text.substr(0, first);
    if (first == std::string::npos || (side != "借" && side != "贷"))
        throw UsageError("--column takes \"借|贷,CODE[,CAPTION]\": '" + text + "'");
    AnalysisColumn c;
    c.debit = side == "借";
    c.code = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    if (!isNumber(c.code)) throw UsageError("--column: account codes are digits: '" + text + "'");
    c.caption = second == std::string::npos ? std::string() : text.substr(second + 1);
    if (c.caption.empty()) {
        Statement st = db.prepare("SELECT itemmc FROM iteminfo WHERE itembm = ?");
        st.bind(1, c.code);
        if (st.step()) c.caption = st.text(0);
    }
    return c;
}

int define(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"account", "column", "arrange", "rename"});
    const auto& w = ctx.args.positional();
    if (w.size() != 3) throw UsageError("book define needs the definition's name");
    const std::string account = ctx.args.require("account");
    LoggedIn li = openAndLogin(ctx);
    ColumnDefinition d{w[2], account, {}};
    if (ctx.args.flag("arrange")) d.columns = arrangeColumns(li.set.db, account);
    for (const auto& c : ctx.args.options("column")) d.columns.push_back(parseColumn(li.set.db, c));
    std::sort(d.columns.begin(), d.columns.end(),
              [](const AnalysisColumn& a, const AnalysisColumn& b) { return a.code < b.code; });
    const Outcome r = saveDefinition(li.set.db, d, ctx.args.option("rename").value_or(""));
    ctx.check(r);
    ctx.out << "保存完毕!\n";
    return 0;
}

int undefine(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const auto& w = ctx.args.positional();
    if (w.size() != 3) throw UsageError("book undefine needs the definition's name");
    LoggedIn li = openAndLogin(ctx);
    if (!loadDefinition(li.set.db, w[2])) throw CommandFailed("没有这个多栏帐: " + w[2]);
    const Outcome r = deleteDefinition(li.set.db, w[2], ctx.asker());
    checkAnswered(ctx, r);
    return 0;
}

MarkFilter markFilter(Context& ctx, const std::string& name) {
    const std::string v = ctx.args.option(name).value_or("all");
    if (v == "all") return MarkFilter::All;
    if (v == "yes") return MarkFilter::Yes;
    if (v == "no") return MarkFilter::No;
    throw UsageError("--" + name + " takes yes, no or all");
}

int summary(Context& ctx) {
    rejectUnknownInSet(ctx.args,
                       {"from-date", "to-date", "from-number", "to-number", "reviewed", "posted"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    const Session& s = li.session;
    const auto dateOption = [&](const char* name, unsigned day) {
        if (auto d = ctx.args.option(name)) {
            if (!parseIsoDate(*d)) throw UsageError(std::string("--") + name + " takes YYYY-MM-DD");
            return *d;
        }
        using namespace std::chrono;
        const year_month ym{year{s.info.currentYear}, month{unsigned(s.info.currentMonth)}};
        return isoDate(day == 0 ? year_month_day{year_month_day_last{ym / last}}
                                : year_month_day{ym / std::chrono::day{day}});
    };
    AccountSummaryRequest r{dateOption("from-date", 1),
                            dateOption("to-date", 0),
                            ctx.args.intOption("from-number").value_or(0),
                            ctx.args.intOption("to-number").value_or(0),
                            markFilter(ctx, "reviewed"),
                            markFilter(ctx, "posted")};
    TextTable t{{{.name = "account"},
                 {.name = "name"},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money}},
                {}};
    for (const auto& row : accountSummary(li.set.db, r))
        t.rows.push_back({row.code, row.name, money(row.debit), money(row.credit)});
    emitListing(ctx, t, {"", "科目汇总表", {"日期：" + r.fromDate + " 至 " + r.toDate}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int trial(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "level"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    const int level = ctx.args.intOption("level").value_or(1);
    if (level < 1 || level > 6) throw UsageError("--level takes 1 to 6");
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const int month = monthOf(ctx, li.session);
    const TrialBalance b = trialBalance(li.set.db, li.session.info, year, month, level);
    refuseIf(b.refusal);
    TextTable t{{{.name = "account"}, {.name = "name"}}, {}};
    for (const char* c : {"opening_debit", "opening_credit", "month_debit", "month_credit",
                          "closing_debit", "closing_credit", "year_debit", "year_credit"})
        t.columns.push_back({.name = c, .kind = CellKind::Money});
    for (const auto& r : b.rows)
        t.rows.push_back({r.code, r.name, amount(r.openingDebit), amount(r.openingCredit),
                          amount(r.monthDebit), amount(r.monthCredit), amount(r.closingDebit),
                          amount(r.closingCredit), amount(r.yearDebit), amount(r.yearCredit)});
    emitListing(ctx, t, {"", "试算平衡表", {fmt::format("{}年 {}月", year, month)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int tAccounts(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "unposted"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const int month = monthOf(ctx, li.session);
    const TAccountReport r =
        tAccountReport(li.set.db, li.set.entry.name, year, month, ctx.args.flag("unposted"));
    logLine(li, "进入丁字帐");
    TextTable t{{{.name = "account"},
                 {.name = "name"},
                 {.name = "side"},
                 {.name = "number", .kind = CellKind::Integer},
                 {.name = "amount", .kind = CellKind::Money}},
                {}};
    for (const TAccount& a : r.accounts) {
        for (const auto& e : a.debits)
            t.rows.push_back({a.code, a.name, "借", std::to_string(e.number), money(e.amount)});
        for (const auto& e : a.credits)
            t.rows.push_back({a.code, a.name, "贷", std::to_string(e.number), money(e.amount)});
        t.rows.push_back({a.code, a.name, "借合计", "", money(a.debitTotal)});
        t.rows.push_back({a.code, a.name, "贷合计", "", money(a.creditTotal)});
    }
    emitListing(ctx, t, {"", r.title, {r.summary}}, &li.set.db, li.set.entry.name);
    if (ctx.format == Format::Table) ctx.out << r.summary << '\n';
    return 0;
}

int quantity(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    TextTable t{{{.name = "account"},
                 {.name = "name"},
                 {.name = "direction"},
                 {.name = "quantity", .numeric = true},
                 {.name = "opening_quantity", .numeric = true},
                 {.name = "opening_amount", .kind = CellKind::Money},
                 {.name = "opening_price", .numeric = true}},
                {}};
    for (const auto& r : quantityAccounts(li.set.db, year))
        t.rows.push_back({r.code, r.name, r.directionWord, fmt::format("{}", r.quantity),
                          fmt::format("{}", r.openingQuantity), money(r.openingAmount),
                          fmt::format("{:.4f}", r.openingPrice)});
    emitListing(ctx, t, {"", "科目数量查询", {fmt::format("期初年份:{}", year)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

}  // namespace

int bookCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "book", sub, bookHelp(),
                         {{"journal", journal},
                          {"detail", detail},
                          {"general", general},
                          {"balance", balance},
                          {"multi", multi},
                          {"definitions", definitions},
                          {"define", define},
                          {"undefine", undefine},
                          {"summary", summary},
                          {"trial", trial},
                          {"t-account", tAccounts},
                          {"quantity", quantity}});
}

}  // namespace chenglan::cli
