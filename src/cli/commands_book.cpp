// book journal | detail | general | balance | multi | summary | trial |
// t-account | quantity: the books and reports as listings.

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/books/balance_table.h"
#include "core/books/book_data.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/general_ledger_pages.h"
#include "core/books/multi_column.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/ledgerdb/book_columns.h"
#include "core/ledgerdb/book_layouts.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"

namespace chenglan::cli {
namespace {

// Usage for every book subcommand, shown by runSubcommand and the multicolumn dispatcher. The
// option lists here should match each handler's rejectUnknownInBook set.
std::string bookHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  book detail --account C [--to-account C2] [--year Y] [--from M1] [--to M2]\n"
           "              [--unposted] [--hide-empty] [--no-sub] [--kind amount|quantity|foreign]\n"
           "  book journal --account C [--year Y] [--from M1] [--to M2] [--expand] [--unposted]\n"
           "               [--kind amount|foreign]\n"
           "  book general --account C [--to-account C2] [--year Y] [--from M1] [--to M2]\n"
           "               [--level N] [--hide-empty]\n"
           "  book general --all [--account C] [--to-account C2] ... --format xlsx --out FILE\n"
           "               every top-level account's ledger of the range, a sheet each\n"
           "  book balance [--account C] [--to-account C2] [--year Y] [--from M1] [--to M2]\n"
           "               [--level N] [--unposted] [--hide-empty]\n"
           "  book trial [--year Y] [--month M] [--level N]\n"
           "  book summary [--from D] [--to D] [--from-number N] [--to-number N]\n"
           "               [--reviewed yes|no|all] [--posted yes|no|all]\n"
           "  book multicolumn list | show NAME [--year Y] [--from M1] [--to M2] [--unposted]\n"
           "  book multicolumn define NAME --account CODE [--column \"借|贷,CODE[,CAPTION]\" ...]\n"
           "                   [--arrange] [--rename OLD] | delete NAME [--yes]\n"
           "  book taccount [--year Y] [--month M] [--unposted]\n"
           "  book quantity [--year Y]\n"
           "The year and months default to the session's accounting month (--date).\n"
           "Books rest on posted vouchers; --unposted adds the unposted lines of the\n"
           "months shown. Columns carry the books' own names; money is a plain decimal.\n"
           "--format table|csv|json|xlsx|pdf as for every listing (pdf through the book's\n"
           "first print layout). Each needs the right of its window: 明细帐查询, 日记帐查询,\n"
           "总帐查询, 科目余额, 试算平衡表, 科目汇总, 多栏帐查询, 丁字账, 科目数量查询.\n";
}

// --from M1 --to M2, else the session's month; the year likewise.
BookPeriod periodOf(Context& ctx, const Session& s) {
    // Both months start at the session month. --from replaces the first month, and the last month
    // defaults to the later of that and the session month.
    BookPeriod p{ctx.args.intOption("year").value_or(s.info.currentYear), s.info.currentMonth,
                 s.info.currentMonth};
    p.firstMonth = ctx.args.intOption("from").value_or(p.firstMonth);
    p.lastMonth = ctx.args.intOption("to").value_or(std::max(p.firstMonth, s.info.currentMonth));
    // Only the month range is checked, not the year. With session month 5, "--to 3" alone gives 5
    // to 3, which is refused here.
    if (p.firstMonth < 1 || p.lastMonth > 12 || p.firstMonth > p.lastMonth)
        throw UsageError("--from and --to take months 1 to 12, --from not after --to");
    return p;
}

// Single-month books such as trial and taccount take --month, falling back to the session month,
// and accept only 1 to 12.
int monthOf(Context& ctx, const Session& s) {
    const int month = ctx.args.intOption("month").value_or(s.info.currentMonth);
    if (month < 1 || month > 12) throw UsageError("--month takes 1 to 12");
    return month;
}

// --account C [--to-account C2]; `required` refuses a missing --account.
std::pair<std::string, std::string> accountRange(Context& ctx, bool required) {
    // Words 0 and 1 are "book" and its subcommand, so any third word is refused.
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    const std::string from = ctx.args.option("account").value_or("");
    // --to-account defaults to --account, so one code gives a one-account range. With neither
    // option, both codes are empty.
    const std::string to = ctx.args.option("to-account").value_or(from);
    if (required && from.empty())
        throw UsageError("book " + ctx.args.positional()[1] + " needs --account");
    // Empty codes are skipped, so an optional range can stay open. Any code given must be digits.
    for (const std::string& code : {from, to})
        if (!code.empty() && !isNumber(code))
            throw UsageError("account codes are digits: " + quotedExcerpt(code));
    return {from, to};
}

// A book is a listing: --out takes it to a file (xlsx and pdf need one).
void rejectUnknownInBook(const Args& args, std::set<std::string> known) {
    // Takes the set by value, so adding "out" does not change the caller's list.
    known.insert("out");
    rejectUnknownInSet(args, std::move(known));
}

// Appends a line for the session's operator to the operation log in the set's database.
void logLine(LoggedIn& li, const std::string& title) {
    appendOperationLog(li.set.db, li.session.operatorName, title);
}

void refuseIf(const std::optional<std::string>& refusal) {
    if (refusal) throw CommandFailed(*refusal);
}

// Turns {year Y, months 3 to 5} into "Y年 3月--5月". The same text serves as the first header line of
// most books.
std::string periodText(const BookPeriod& p) {
    return fmt::format("{}年 {}月--{}月", p.year, p.firstMonth, p.lastMonth);
}

// The columns of a book in each --kind.
std::vector<std::string> bookFields(const std::string& kind, bool withAccount) {
    // Base columns common to every kind. With withAccount, itembm and kmmc come first, which the
    // detail ledger uses and the journal does not.
    std::vector<std::string> f{"rq", "pzbh", "pzzy", "dfkm"};
    if (withAccount) f.insert(f.begin(), {"itembm", "kmmc"});
    // The foreign kind returns early with its own money columns, so the quantity columns are never
    // added to it.
    if (kind == "foreign") {
        f.insert(f.end(), {"hl", "wbjf", "jfje", "wbdf", "dfje", "jhdmc", "wbye", "ye"});
        return f;
    }
    f.insert(f.end(), {"jfje", "dfje", "jhdmc", "ye"});
    // For the quantity kind, six extra columns follow the balance, in this order.
    if (kind == "quantity") f.insert(f.end(), {"yl4", "yl1", "yl5", "yl2", "yl3", "yl6"});
    return f;
}

// The print parameters of a book, as its window hands them over: year and
// period as its header shows them, and the format the layout picks its
// columns by.
std::vector<std::pair<std::string, std::string>> bookParameters(const BookPeriod& p,
                                                                const std::string& kind) {
    // Any kind other than foreign or quantity falls back to the amount format.
    const std::string_view format = kind == "foreign"    ? kForeignFormat
                                    : kind == "quantity" ? kQuantityFormat
                                                         : kAmountFormat;
    return {{"会计年度", fmt::format("{}年", p.year)},
            {"期间", fmt::format("{}月--{}月", p.firstMonth, p.lastMonth)},
            {std::string(kBookFormatParameter), std::string(format)}};
}

// A book's rows written as they are read.
RowStream bookStream(const std::vector<std::string>& fields,
                     std::function<void(const BookRowSink&)> write) {
    // Rows reach the listing only when the stream is run. Each BookRow is turned into cells by
    // bookCells, and the fields choose which columns appear. The callers' lambdas capture locals
    // by reference, so the stream must not outlive the function that built it.
    return streamOf(
        bookColumns(),
        [write = std::move(write)](const std::function<void(const std::vector<Cell>&)>& sink) {
            write([&sink](const BookRow& row) { sink(bookCells(row)); });
        },
        fields);
}

// --kind defaults to amount and is accepted only if it is one of the formats this book offers. The
// journal, for instance, refuses quantity.
std::string kindOf(Context& ctx, std::initializer_list<const char*> kinds) {
    const std::string kind = ctx.args.option("kind").value_or("amount");
    for (const char* k : kinds)
        if (kind == k) return kind;
    throw UsageError("--kind takes one of the book's formats: " + quotedExcerpt(kind));
}

// The account is required and only the first of the pair is used. The journal's request passes the
// negation of --unposted as its posted-only flag, and passes --expand through.
int journal(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"account", "year", "from", "to", "unposted", "expand", "kind"});
    const auto [code, ignored] = accountRange(ctx, true);
    const std::string kind = kindOf(ctx, {"amount", "foreign"});
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const JournalRequest request{p, code, !ctx.args.flag("unposted"), ctx.args.flag("expand")};
    refuseIf(journalRefusal(li.session.info, request));
    logLine(li, "日记账查询:" + periodText(p));
    // The listing leaves out the account's name, which the page header shows.
    auto parameters = bookParameters(p, kind);
    // The account's long name is added as a print parameter only when the chart has the code.
    // Otherwise the parameter is left out and the listing is still emitted.
    const ChartIndex chart = ChartIndex::load(li.set.db);
    if (const IndexedAccount* a = chart.find(code)) parameters.emplace_back("科目", a->longName);
    Database& db = li.set.db;
    const AccountSetInfo& info = li.session.info;
    emitListing(
        ctx,
        bookStream(bookFields(kind, false),
                   [&](const BookRowSink& sink) { streamJournal(db, info, request, sink); }),
        {"rjz", "日 记 账", {periodText(p)}, std::move(parameters)}, &li.set.db, li.set.entry.name);
    return 0;
}

// The detail ledger accepts a code range and all three kinds. It lists the account columns,
// because its rows can span several accounts.
int detail(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"account", "to-account", "year", "from", "to", "unposted",
                                   "hide-empty", "no-sub", "kind"});
    const auto [from, to] = accountRange(ctx, true);
    const std::string kind = kindOf(ctx, {"amount", "quantity", "foreign"});
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    // The flags go in this order: posted only (the negation of --unposted), --hide-empty, then
    // --no-sub.
    const DetailLedgerRequest request{p,
                                      from,
                                      to,
                                      !ctx.args.flag("unposted"),
                                      ctx.args.flag("hide-empty"),
                                      ctx.args.flag("no-sub")};
    refuseIf(detailLedgerRefusal(li.session.info, request));
    logLine(li, "明细账查询:" + periodText(p));
    Database& db = li.set.db;
    const AccountSetInfo& info = li.session.info;
    emitListing(
        ctx,
        bookStream(bookFields(kind, true),
                   [&](const BookRowSink& sink) { streamDetailLedger(db, info, request, sink); }),
        {"mxz1", "明 细 账", {periodText(p)}, bookParameters(p, kind)}, &li.set.db,
        li.set.entry.name);
    return 0;
}

// Account level limit of 1 to 6. The fallback differs by book: 6 for general and balance, so all
// levels, and 1 for the trial balance.
int level(Context& ctx, int fallback) {
    const int level = ctx.args.intOption("level").value_or(fallback);
    if (level < 1 || level > 6) throw UsageError("--level takes 1 to 6");
    return level;
}

// --all: the workbook of "xls打开全部&A", one sheet per top-level account.
int generalWorkbook(Context& ctx, const GeneralLedgerRequest& request, LoggedIn& li) {
    // The workbook has a sheet per account, so only xlsx with an --out file is accepted. Other
    // formats are refused before anything is written.
    const auto out = ctx.args.option("out");
    if (ctx.format != Format::Xlsx || !out)
        throw UsageError("book general --all writes one workbook: --format xlsx --out FILE");
    std::optional<std::string> refusal;
    // A runtime_error raised while writing becomes CommandFailed naming the file. A refusal
    // returned by the writer is raised afterwards, and the operation log is written only when
    // neither happens.
    try {
        refusal = writeGeneralLedgerWorkbook(li.set.db, li.session.info, request, *out);
    } catch (const std::runtime_error& e) {
        throw CommandFailed("无法写入文件 " + *out + ": " + e.what());
    }
    refuseIf(refusal);
    logLine(li, "总账查询:" + periodText(request.period));
    return 0;
}

int general(Context& ctx) {
    rejectUnknownInBook(
        ctx.args, {"account", "to-account", "year", "from", "to", "level", "hide-empty", "all"});
    // With --all, --account becomes optional, since the workbook covers every top-level account
    // within any range given.
    const bool all = ctx.args.flag("all");
    const auto [from, to] = accountRange(ctx, !all);
    const int maxLevel = level(ctx, 6);
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    // The --all path returns here, so no listing is emitted for it.
    if (all) return generalWorkbook(ctx, {p, from, to, maxLevel, ctx.args.flag("hide-empty")}, li);
    const GeneralLedger g = buildGeneralLedger(
        li.set.db, li.session.info, {p, from, to, maxLevel, ctx.args.flag("hide-empty")});
    refuseIf(g.refusal);
    logLine(li, "总账查询:" + periodText(p));
    emitListing(ctx, listingOf(generalLedgerData(g.rows)),
                {"zflz",
                 "总   账",
                 {periodText(p)},
                 {{"会计年度", fmt::format("{}年", p.year)},
                  {"期间", fmt::format("{}月--{}月", p.firstMonth, p.lastMonth)}}},
                &li.set.db, li.set.entry.name);
    return 0;
}

int balance(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"account", "to-account", "year", "from", "to", "level",
                                   "unposted", "hide-empty"});
    // The range is optional here. The pair is not const, because an empty range is widened below.
    auto [from, to] = accountRange(ctx, false);
    const int maxLevel = level(ctx, 6);
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    // Without a range, every account: from the first code to the last.
    if (from.empty()) {
        // These bounds are single-digit codes used as the range's ends.
        from = "0";
        to = "9";
    }
    BalanceTable b =
        buildBalanceTable(li.set.db, li.session.info,
                          {p, from, to, !ctx.args.flag("unposted"), ctx.args.flag("hide-empty")});
    refuseIf(b.refusal);
    // Rows deeper than --level are dropped only after the table is built. With "--level 2", rows
    // of levels 3 to 6 disappear from the output.
    std::erase_if(b.rows, [maxLevel](const BalanceRecord& r) { return r.level > maxLevel; });
    logLine(li, "科目余额查询:" + periodText(p));
    TextTable t = listingOf(balanceTableData(b));
    // The first three columns are relabelled code, name and level for the listing.
    t.columns[0].name = "code";
    t.columns[1].name = "name";
    t.columns[2].name = "level";
    emitListing(ctx, t,
                {"kmye1", "科目余额表", {periodText(p)}, {{"会计年度", std::to_string(p.year)}}},
                &li.set.db, li.set.entry.name);
    return 0;
}

// Needs exactly four words, "book multicolumn show NAME", where NAME is the definition to build.
int multiColumnShow(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"year", "from", "to", "unposted"});
    const auto& w = ctx.args.positional();
    if (w.size() != 4) throw UsageError("book multicolumn show needs the definition's name");
    LoggedIn li = openAndLogin(ctx);
    const BookPeriod p = periodOf(ctx, li.session);
    const MultiColumnLedger m =
        buildMultiColumnLedger(li.set.db, li.session.info, {w[3], p, !ctx.args.flag("unposted")});
    refuseIf(m.refusal);
    logLine(li, "多栏账查询:" + periodText(p));
    emitListing(ctx, listingOf(multiColumnData(m)),
                {"dlz", "多 栏 账", {m.longName, periodText(p)}}, &li.set.db, li.set.entry.name);
    return 0;
}

// For each stored definition, its columns are joined as "借,CODE,CAPTION" entries separated by ";
// ".
int definitions(Context& ctx) {
    rejectUnknownInBook(ctx.args, {});
    if (ctx.args.positional().size() > 3) throw UsageError("unexpected argument");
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
    // Splits on the first two commas. "借,1002" has no second comma, so the code runs to the end
    // and the caption is empty. "贷,1002,现金" yields code 1002 and caption 现金.
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? first : text.find(',', first + 1);
    const std::string side = text.substr(0, first);
    if (first == std::string::npos || (side != "借" && side != "贷"))
        throw UsageError("--column takes \"借|贷,CODE[,CAPTION]\": " + quotedExcerpt(text));
    AnalysisColumn c;
    c.debit = side == "借";
    // When there is no second comma, npos as the length takes the rest of the text.
    c.code = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    if (!isNumber(c.code))
        throw UsageError("--column: account codes are digits: " + quotedExcerpt(text));
    c.caption = second == std::string::npos ? std::string() : text.substr(second + 1);
    if (c.caption.empty()) {
        // An empty caption is filled with the account's name from iteminfo. If there is no such
        // account, the caption stays empty.
        Statement st = db.prepare("SELECT itemmc FROM iteminfo WHERE itembm = ?");
        st.bind(1, c.code);
        if (st.step()) c.caption = st.text(0);
    }
    return c;
}

// --arrange seeds the columns from arrangeColumns. Each --column is then appended, and all of them
// are sorted by code as strings, so "1002" sorts before "101". std::sort is not stable, so columns
// with the same code keep no fixed order.
int define(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"account", "column", "arrange", "rename"});
    const auto& w = ctx.args.positional();
    if (w.size() != 4) throw UsageError("book multicolumn define needs the definition's name");
    const std::string account = ctx.args.require("account");
    LoggedIn li = openAndLogin(ctx);
    ColumnDefinition d{w[3], account, {}};
    if (ctx.args.flag("arrange")) d.columns = arrangeColumns(li.set.db, account);
    for (const auto& c : ctx.args.options("column")) d.columns.push_back(parseColumn(li.set.db, c));
    std::sort(d.columns.begin(), d.columns.end(),
              [](const AnalysisColumn& a, const AnalysisColumn& b) { return a.code < b.code; });
    // Without --rename, an empty old name is passed to saveDefinition.
    const Outcome r = saveDefinition(li.set.db, d, ctx.args.option("rename").value_or(""));
    ctx.check(r);
    ctx.out << "保存完毕!\n";
    return 0;
}

// Checks that the definition exists before any confirmation is asked. The deletion gets the
// context's asker, and checkAnswered judges the outcome.
int undefine(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const auto& w = ctx.args.positional();
    if (w.size() != 4) throw UsageError("book multicolumn delete needs the definition's name");
    LoggedIn li = openAndLogin(ctx);
    if (!loadDefinition(li.set.db, w[3])) throw CommandFailed("没有这个多栏帐: " + w[3]);
    const Outcome r = deleteDefinition(li.set.db, w[3], ctx.asker());
    checkAnswered(ctx, r);
    return 0;
}

// Shared by --reviewed and --posted. It defaults to all and accepts only yes, no or all.
MarkFilter markFilter(Context& ctx, const std::string& name) {
    const std::string v = ctx.args.option(name).value_or("all");
    if (v == "all") return MarkFilter::All;
    if (v == "yes") return MarkFilter::Yes;
    if (v == "no") return MarkFilter::No;
    throw UsageError("--" + name + " takes yes, no or all");
}

int summary(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"from", "to", "from-number", "to-number", "reviewed", "posted"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    const Session& s = li.session;
    // A given date must parse as YYYY-MM-DD and is then used as typed. Otherwise the session
    // month's first day (for --from) or last day (for --to) is used. For February of a leap year,
    // the default --to is the 29th.
    const auto dateOption = [&](const char* name, bool last) {
        if (auto d = ctx.args.option(name)) {
            if (!parseIsoDate(*d)) throw UsageError(std::string("--") + name + " takes YYYY-MM-DD");
            return *d;
        }
        using namespace std::chrono;
        const year_month ym{year{s.info.currentYear}, month{unsigned(s.info.currentMonth)}};
        return isoDate(last ? year_month_day{year_month_day_last{ym / std::chrono::last}}
                            : year_month_day{ym / std::chrono::day{1}});
    };
    AccountSummaryRequest r{dateOption("from", false),
                            dateOption("to", true),
                            ctx.args.intOption("from-number").value_or(0),
                            ctx.args.intOption("to-number").value_or(0),
                            markFilter(ctx, "reviewed"),
                            markFilter(ctx, "posted")};
    emitListing(ctx, listingOf(accountSummaryData(accountSummary(li.set.db, r))),
                {"kmhz", "科目汇总表", {"日期：" + r.fromDate + " 至 " + r.toDate}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int trial(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"year", "month", "level"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    // The level defaults to 1 here, unlike general and balance.
    const int maxLevel = level(ctx, 1);
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const int month = monthOf(ctx, li.session);
    const TrialBalance b = trialBalance(li.set.db, li.session.info, year, month, maxLevel);
    refuseIf(b.refusal);
    // This field list fixes both which columns the trial balance shows and their order.
    TextTable t = listingOf(trialBalanceData(b), {"itembm", "kmmc", "qcjf", "qcdf", "bqjf", "bqdf",
                                                  "qmjf", "qmdf", "bnjf", "bndf"});
    // Listed as code and name; the layouts know them as itembm and kmmc.
    t.columns[0].field = std::exchange(t.columns[0].name, "code");
    t.columns[1].field = std::exchange(t.columns[1].name, "name");
    emitListing(ctx, t,
                {"phb",
                 "试算平衡表",
                 {fmt::format("{}年 {}月", year, month)},
                 {{"会计年度", fmt::format("{}年", year)}, {"期间", fmt::format("{}月", month)}}},
                &li.set.db, li.set.entry.name);
    return 0;
}

int tAccounts(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"year", "month", "unposted"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const int month = monthOf(ctx, li.session);
    const TAccountReport r =
        tAccountReport(li.set.db, li.set.entry.name, year, month, ctx.args.flag("unposted"));
    // The visit is logged before the output is written, whatever the format.
    logLine(li, "进入丁字帐");
    // On paper the T-accounts stand four to a band; as data, one entry a row.
    if (ctx.format == Format::Pdf)
        emitListing(ctx, listingOf(tAccountPageData(r)),
                    {"dzzpage", r.title, {r.summary}, {{"标题", r.title}, {"借贷", r.summary}}},
                    &li.set.db, li.set.entry.name);
    else
        emitListing(ctx, listingOf(tAccountData(r)), {"dzz", r.title, {r.summary}}, &li.set.db,
                    li.set.entry.name);
    // The summary is repeated after a plain table only, so csv and json output stay parseable.
    if (ctx.format == Format::Table) ctx.out << r.summary << '\n';
    return 0;
}

int quantity(Context& ctx) {
    rejectUnknownInBook(ctx.args, {"year"});
    if (ctx.args.positional().size() > 2) throw UsageError("unexpected argument");
    LoggedIn li = openAndLogin(ctx);
    // The year defaults to the current accounting year. The header shows it as the opening year.
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    emitListing(ctx, listingOf(quantityAccountData(quantityAccounts(li.set.db, year))),
                {"kmsl", "科目数量查询", {fmt::format("期初年份:{}", year)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

// The third word selects the multicolumn action. It is empty when missing, and the book help is
// the usage shown.
int multiColumn(Context& ctx) {
    const auto& w = ctx.args.positional();
    const std::string sub = w.size() > 2 ? w[2] : "";
    return runSubcommand(ctx, "book multicolumn", sub, bookHelp(),
                         {{"list", definitions},
                          {"show", multiColumnShow},
                          {"define", define},
                          {"delete", undefine}});
}

}  // namespace

// Dispatches the book subcommand, which the caller passes in, to its handler. Every handler parses
// its own options and logs in itself.
int bookCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "book", sub, bookHelp(),
                         {{"journal", journal},
                          {"detail", detail},
                          {"general", general},
                          {"balance", balance},
                          {"multicolumn", multiColumn},
                          {"summary", summary},
                          {"trial", trial},
                          {"taccount", tAccounts},
                          {"quantity", quantity}});
}

}  // namespace chenglan::cli
