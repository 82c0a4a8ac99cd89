// cashflow code | pending | split | show | value: the cash-flow codes, the
// split of vouchers over them and the statement figures read from the splits.

#include <fmt/format.h>

#include <charconv>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/cash_flow_codes.h"
#include "core/periodend/cash_flow_pending.h"
#include "core/periodend/cash_flow_split.h"
#include "core/periodend/cash_flow_value.h"
#include "core/shell/login.h"
#include "core/shell/period_commands.h"
#include "core/vouchers/voucher.h"

namespace chenglan::cli {
namespace {

constexpr const char* kOpeningCommand = "现金流量初值";

// The usage text, passed to every runSubcommand in this file.
std::string cashflowHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  cashflow code list                     the cash-flow codes, in code order\n"
           "  cashflow code add --segment XX --name N [--parent CODE] [--direction 流入|流出]\n"
           "  cashflow code update CODE [--segment XX] [--name N] [--direction 流入|流出]\n"
           "  cashflow code delete CODE [--yes]\n"
           "  cashflow pending [--year Y] [--from M1] [--to M2] [--include-split]\n"
           "                   the lines of the vouchers to split (on a cash-flow account)\n"
           "  cashflow split Y M N --item CODE=IN[/OUT] ... [--yes|--no]\n"
           "                   replaces the voucher's split by the items; N = 0 sets the\n"
           "                   cash-flow opening (start year, month 1)\n"
           "  cashflow show Y M N                    the stored split of a voucher\n"
           "  cashflow value CODE KEYWORD [--year Y] --period P\n"
           "                   a statement figure: KEYWORD 流入, 本期流入, 流出, 本期流出,\n"
           "                   本年累计流入 or 本年累计流出; P 1月..12月, 一季度..四季度,\n"
           "                   上半年, 下半年 or 全年\n"
           "Codes have two characters per level, four levels at most; splits go to codes\n"
           "without sub-codes. A split whose net inflow differs from the voucher's net\n"
           "debit on cash-flow accounts asks first (--yes goes on, --no keeps the old\n"
           "split). Amounts take at most two decimals.\n"
           "Rights: code needs 现金流量代码设置, split with N = 0 现金流量初值, the others\n"
           "现金流量拆分.\n";
}

// Only rejects extra words; each caller checks for missing words itself.
void noMoreWords(const Context& ctx, std::size_t count) {
    const auto& words = ctx.args.positional();
    if (words.size() > count)
        throw UsageError("unexpected argument " + quotedExcerpt(words[count]));
}

// Uses the same whole-word std::from_chars rule as elsewhere; what names the word in the refusal.
int wholeNumber(const std::string& word, const char* what) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError(
            fmt::format("the {} is a whole number, not {}", what, quotedExcerpt(word)));
    return n;
}

// Y M N after the subcommand.
VoucherKey voucherWords(const Context& ctx, const std::string& sub) {
    const auto& words = ctx.args.positional();
    // Needs exactly the words cashflow, VERB, Y, M, N.
    if (words.size() < 5) throw UsageError("cashflow " + sub + " needs the voucher's Y M N");
    noMoreWords(ctx, 5);
    VoucherKey k{wholeNumber(words[2], "year"), wholeNumber(words[3], "month"),
                 wholeNumber(words[4], "voucher number")};
    // The month must be 1 to 12 and the number 0 or more, because number 0 stands for the
    // cash-flow opening. The year is not range-checked here.
    if (k.month < 1 || k.month > 12) throw UsageError("the month is 1 to 12");
    if (k.number < 0) throw UsageError("the voucher number is 0 or more");
    return k;
}

// Table output uses grouped two-decimal figures and leaves zero blank; other formats print
// toString, so zero stays visible. For example, 1234.5 shows as 1,234.50 in a table.
std::string amountText(Money m, bool table) {
    if (!table) return m.toString();
    return m.isZero() ? std::string() : m.format("#,##0.00");
}

// --- code ---------------------------------------------------------------

const std::string& codeWord(const Context& ctx, const std::string& sub) {
    // Needs exactly cashflow code VERB CODE. The result refers into the argument list, and callers
    // copy it.
    const auto& words = ctx.args.positional();
    if (words.size() < 4) throw UsageError("cashflow code " + sub + " needs the code");
    noMoreWords(ctx, 4);
    return words[3];
}

// Returns the fallback when --direction is absent; otherwise only the two direction constants are
// accepted.
std::string directionOption(const Context& ctx, std::string fallback) {
    auto d = ctx.args.option("direction");
    if (!d) return fallback;
    if (*d != kCashInflow && *d != kCashOutflow)
        throw UsageError("--direction is 流入 or 流出, not " + quotedExcerpt(*d));
    return *d;
}

// Lists each code with its level, taken from the code text, and whether the database holds
// sub-codes under it.
int codeList(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noMoreWords(ctx, 3);
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "code", .field = "bm"},
                 {.name = "name", .field = "mc"},
                 {.name = "direction", .field = "fx"},
                 {.name = "level", .kind = CellKind::Integer},
                 {.name = "leaf"}},
                {}};
    for (const auto& c : listCashFlowCodes(li.set.db))
        t.rows.push_back({c.code, c.name, c.direction, std::to_string(cashFlowCodeLevel(c.code)),
                          isCashFlowLeaf(li.set.db, c.code) ? "yes" : "no"});
    emitListing(ctx, t, {"", "现金流量代码", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

// The segment and name are required and the parent defaults to empty. The direction defaults to
// inflow, and the full code that saveCashFlowCode returns is printed.
int codeAdd(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"segment", "name", "parent", "direction"});
    noMoreWords(ctx, 3);
    CashFlowCodeEdit e;
    e.segment = ctx.args.require("segment");
    e.name = ctx.args.require("name");
    e.parentCode = ctx.args.option("parent").value_or("");
    e.direction = directionOption(ctx, kCashInflow);
    LoggedIn li = openAndLogin(ctx);
    const CashFlowCodeSaved r = saveCashFlowCode(li.set.db, e);
    ctx.check(r.outcome);
    ctx.out << r.code << '\n';
    return 0;
}

int codeUpdate(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"segment", "name", "direction"});
    const std::string code = codeWord(ctx, "update");
    // At least one field must change, or the call would save the row unchanged.
    if (!ctx.args.option("segment") && !ctx.args.option("name") && !ctx.args.option("direction"))
        throw UsageError("cashflow code update needs --segment, --name or --direction");
    LoggedIn li = openAndLogin(ctx);
    // The edit is rebuilt from the stored row, so omitted options keep their current values.
    const auto current = findCashFlowCode(li.set.db, code);
    if (!current) throw CommandFailed(kMsgCashCodeGone);
    // The default segment is the part of the code after its parent's code. If the parent is 01 and
    // the code 0102, the segment is 02, and the code keeps its place unless --segment changes it.
    const std::string parent = cashFlowParentCode(current->code);
    CashFlowCodeEdit e{current->code, parent,
                       ctx.args.option("segment").value_or(current->code.substr(parent.size())),
                       ctx.args.option("name").value_or(current->name),
                       directionOption(ctx, current->direction)};
    const CashFlowCodeSaved r = saveCashFlowCode(li.set.db, e);
    ctx.check(r.outcome);
    ctx.out << r.code << '\n';
    return 0;
}

int codeDelete(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string code = codeWord(ctx, "delete");
    LoggedIn li = openAndLogin(ctx);
    // The deletion may ask for confirmation through the asker; checkAnswered handles the answer.
    checkAnswered(ctx, deleteCashFlowCode(li.set.db, code, ctx.asker()));
    return 0;
}

int code(Context& ctx) {
    const auto& words = ctx.args.positional();
    // The third positional word picks the code verb; empty when it is missing.
    const std::string sub = words.size() > 2 ? words[2] : "";
    return runSubcommand(
        ctx, "cashflow code", sub, cashflowHelp(),
        {{"list", codeList}, {"add", codeAdd}, {"update", codeUpdate}, {"delete", codeDelete}});
}

// --- pending ------------------------------------------------------------

int pending(Context& ctx) {
    // With no options the search covers the session's current year and month.
    rejectUnknownInSet(ctx.args, {"year", "from", "to", "include-split", "out"});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    const AccountSetInfo& info = li.session.info;
    PendingConditions c;
    c.year = ctx.args.intOption("year").value_or(info.currentYear);
    c.firstMonth = ctx.args.intOption("from").value_or(info.currentMonth);
    // --to defaults to the later of --from and the current month. With current month 5, --from 3
    // gives months 3 to 5, and --from 8 gives 8 to 8.
    c.lastMonth = ctx.args.intOption("to").value_or(std::max(c.firstMonth, info.currentMonth));
    c.includeSplit = ctx.args.flag("include-split");
    // pendingRefusal vets the conditions against the account set before any lines are read.
    if (auto refusal = pendingRefusal(info, c)) throw CommandFailed(*refusal);
    const bool table = ctx.format == Format::Table;
    // The columns carry the ledger's field names, so the listing matches the voucher table's
    // layout.
    TextTable t{{{.name = "hh", .kind = CellKind::Integer},
                 {.name = "kjnf", .kind = CellKind::Integer},
                 {.name = "kjyf", .kind = CellKind::Integer},
                 {.name = "pzbh", .kind = CellKind::Integer},
                 {.name = "pzfl", .kind = CellKind::Integer},
                 {.name = "rq"},
                 {.name = "itembm"},
                 {.name = "pzzy"},
                 {.name = "jfje", .kind = CellKind::Money},
                 {.name = "dfje", .kind = CellKind::Money},
                 {.name = "xjllcf", .kind = CellKind::Integer}},
                {}};
    for (const auto& l : pendingSplits(li.set.db, c))
        t.rows.push_back(
            {std::to_string(l.ordinal), std::to_string(l.key.year), std::to_string(l.key.month),
             std::to_string(l.key.number), std::to_string(l.line), l.date, l.account, l.summary,
             amountText(l.debit, table), amountText(l.credit, table), l.split ? "1" : "0"});
    emitListing(
        ctx, t,
        {"",
         "现金流量拆分",
         {fmt::format("{}年", c.year), fmt::format("{}月--{}月", c.firstMonth, c.lastMonth)}},
        &li.set.db, li.set.entry.name);
    return 0;
}

// --- split and show -----------------------------------------------------

Money itemAmount(const std::string& text, const std::string& item) {
    // A refused amount reports parseCashAmount's reason together with the whole --item text.
    const AmountInput a = parseCashAmount(text);
    if (!a.amount) throw UsageError("--item " + quotedExcerpt(item) + ": " + a.refusal);
    return *a.amount;
}

// CODE=IN[/OUT]
CashFlowSplitRow parseItem(const std::string& item) {
    // The code is the text before the first '=' and must not be empty; one '/' separates the
    // inflow from the outflow. For example, 0101=100/20 gives code 0101, inflow 100 and outflow
    // 20. Without a slash, the outflow keeps its default.
    const auto eq = item.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("--item takes CODE=IN[/OUT], not " + quotedExcerpt(item));
    CashFlowSplitRow row;
    row.code = item.substr(0, eq);
    const std::string amounts = item.substr(eq + 1);
    const auto slash = amounts.find('/');
    row.inflow = itemAmount(amounts.substr(0, slash), item);
    if (slash != std::string::npos) row.outflow = itemAmount(amounts.substr(slash + 1), item);
    return row;
}

int split(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"item"});
    const VoucherKey key = voucherWords(ctx, "split");
    std::vector<CashFlowSplitRow> rows;
    // Every item is parsed before logging in, so a syntax error never opens the account set.
    for (const std::string& item : ctx.args.options("item")) rows.push_back(parseItem(item));
    // Set before openAndLogin so that the login sees the opening's right rather than the split's
    // right.
    if (key.number == 0) ctx.menuCommand = kOpeningCommand;
    LoggedIn li = openAndLogin(ctx);
    if (key.number == 0) {
        if (auto refusal = cashFlowOpeningRefusal(li.session)) throw CommandFailed(*refusal);
        // The opening belongs only to the start year, month 1, and the refusal shows the words to
        // use.
        if (key.year != li.session.info.startYear || key.month != 1)
            throw CommandFailed(
                fmt::format("现金流量初值记在开帐年度的1月：{} 1 0", li.session.info.startYear));
    }
    const SplitClosed r =
        closeCashFlowSplit(li.set.db, key, rows, ctx.asker(), ctx.errorSink(li.set.entry.name));
    checkAnswered(ctx, r.outcome);
    std::size_t stored = 0;
    // Counts only rows with a non-zero amount. Items A=100 and B=0 print 1 rows stored.
    for (const auto& row : rows) stored += !row.inflow.isZero() || !row.outflow.isZero();
    ctx.out << fmt::format("{} rows stored", stored);
    // The xjllcf mark is reported only for a real voucher, not for the opening.
    if (key.number > 0) ctx.out << fmt::format(", xjllcf = {}", r.mark);
    ctx.out << '\n';
    return 0;
}

int show(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    const VoucherKey key = voucherWords(ctx, "show");
    LoggedIn li = openAndLogin(ctx);
    const bool table = ctx.format == Format::Table;
    TextTable t{{{.name = "bm"},
                 {.name = "mc"},
                 {.name = "lrje", .kind = CellKind::Money},
                 {.name = "lcje", .kind = CellKind::Money}},
                {}};
    // Lists the split stored for the voucher, with the voucher key in the caption.
    for (const auto& row : storedCashFlowSplit(li.set.db, key))
        t.rows.push_back(
            {row.code, row.name, amountText(row.inflow, table), amountText(row.outflow, table)});
    emitListing(ctx, t,
                {"",
                 kCashFlowSplitCaption,
                 {fmt::format("{}年{}月 凭证号{}", key.year, key.month, key.number)}},
                &li.set.db, li.set.entry.name);
    return 0;
}

// --- value --------------------------------------------------------------

int value(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "period"});
    const auto& words = ctx.args.positional();
    // Needs exactly cashflow value CODE KEYWORD.
    if (words.size() < 4) throw UsageError("cashflow value needs CODE and KEYWORD");
    noMoreWords(ctx, 4);
    const std::string& codeText = words[2];
    const std::string& keyword = words[3];
    // The keyword and the presence of --period are checked before logging in. The period is
    // resolved afterwards, because the default year comes from the session.
    if (!isCashFlowKeyword(keyword))
        throw UsageError("unknown cash-flow keyword " + quotedExcerpt(keyword) +
                         " (cashflow help)");
    const std::string periodName = ctx.args.require("period");
    LoggedIn li = openAndLogin(ctx);
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const auto period = fillPeriod(year, periodName);
    // fillPeriod yields nothing for a name it does not know, which is reported as a usage error.
    if (!period)
        throw UsageError("unknown period " + quotedExcerpt(periodName) + " (cashflow help)");
    const Money m =
        cashFlowValue(li.set.db, codeText, keyword, *period, ctx.errorSink(li.set.entry.name));
    // Always printed with toString, whatever the output format.
    ctx.out << m.toString() << '\n';
    return 0;
}

}  // namespace

// Sends the second word to the code, pending, split, show or value handler.
int cashflowCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(
        ctx, "cashflow", sub, cashflowHelp(),
        {{"code", code}, {"pending", pending}, {"split", split}, {"show", show}, {"value", value}});
}

}  // namespace chenglan::cli
