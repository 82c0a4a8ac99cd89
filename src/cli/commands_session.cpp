// Commands that work inside an account set as a logged-in operator.

#include <fmt/format.h>

#include "cli/cli_context.h"
#include "cli/commands_asset.h"
#include "core/auxiliary/dimension.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/text_rules.h"
#include "core/setup/chart.h"
#include "core/setup/chart_list.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/rights.h"

namespace chenglan::cli {

// Logs an operator into an account set and checks command rights, and also runs the login, chart
// list and log list commands. openAndLogin opens the set named by --set, finds the operator named
// by --user, settles the login date and logs in. It then checks the window right in
// ctx.menuCommand, a caption of the kind menuCommandOf returns. menuCommandOf maps a command and
// subcommand to a main-menu caption through kCommandRights and a few special cases. An empty
// caption needs no right, and no caption at all means the command is refused. sessionCommand
// dispatches the session commands by word.
LoggedIn openAndLogin(Context& ctx) {
    const std::string code = ctx.args.require("set");
    const std::string user = ctx.args.require("user");
    AccountSets sets(ctx.home, ctx.errorSink());
    OpenResult opened = sets.open(code);
    // The opened set is moved out of opened.set only after ctx.check has accepted the open.
    ctx.check(opened.outcome);
    OpenedAccountSet set = std::move(*opened.set);
    auto op = findOperator(set.db, user);
    if (!op) throw CommandFailed("操作员不存在: " + user);

    std::chrono::year_month_day date{};
    // --date takes precedence. Without it, the date is proposed from the loginTime setting in the
    // config file, the set's current year and month, and today's date.
    if (auto d = ctx.args.option("date")) {
        auto parsed = parseIsoDate(*d);
        if (!parsed) throw UsageError("--date needs a date YYYY-MM-DD, not " + quotedExcerpt(*d));
        date = *parsed;
    } else {
        const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
        date = proposedLoginDate(settings.loginTime, set.info.currentYear, set.info.currentMonth,
                                 localToday());
    }
    // The password comes from ctx.password(), and the date chosen above goes with the operator's
    // id.
    LoginResult r = login(set.db, ctx.home, set.entry.code, set.entry.name, set.info,
                          {op->id, ctx.password(), date});
    ctx.check(r.outcome);
    // Fails closed: a command missing from the table below is refused.
    if (!ctx.menuCommand) throw CommandFailed(kMsgNoRight);
    // An empty caption needs no window right beyond a successful login.
    if (!ctx.menuCommand->empty())
        requireCommand(*r.session, *ctx.menuCommand, ctx.errorSink(set.entry.name));
    return {std::move(set), std::move(*r.session)};
}

// commandAllowed checks the session's rights and may write to errorLog. A refusal becomes
// CommandFailed with kMsgNoRight.
void requireCommand(const Session& session, std::string_view command, const ErrorSink& errorLog) {
    if (!commandAllowed(session.rights, command, errorLog)) throw CommandFailed(kMsgNoRight);
}

namespace {

// Each session command and the main-menu command of the window it stands
// for; "*" covers every subcommand not listed before it.
struct CommandRight {
    // command and sub are matched against the first two positional words. menuCommand is the
    // caption whose right is required, and an empty caption requires none.
    std::string_view command, sub, menuCommand;
};
// Order matters because the lookup takes the first row whose command matches and whose sub is "*"
// or equal to the word. Every specific subcommand must therefore come before its command's "*"
// row. For example, "voucher print" finds 凭证批量打印 before the voucher "*" row gives 会计凭证录入.
constexpr CommandRight kCommandRights[] = {
    {"login", "*", ""},
    {"chart", "*", "科目字典维护"},
    {"log", "*", "上机日志"},
    {"opening", "*", "科目年初数据"},
    {"currency", "*", "外币种类设置 "},
    {"operator", "passwd", "修改密码"},
    {"operator", "*", "操作员及授权"},
    {"backup", "*", "数据备份"},
    {"restore", "*", "数据恢复"},
    {"compact", "*", "数据库瘦身"},
    {"voucher", "show", "会计凭证查询"},
    {"voucher", "list", "会计凭证查询"},
    {"voucher", "export", "会计凭证查询"},
    {"voucher", "print", "凭证批量打印"},
    {"voucher", "review", "会计凭证复核"},
    {"voucher", "unreview", "反复核"},
    {"voucher", "post", "凭证登帐"},
    {"voucher", "unpost", "反登帐"},
    {"voucher", "query", "会计凭证查询"},
    {"voucher", "renumber", "重排凭证号"},
    {"voucher", "*", "会计凭证录入"},
    {"phrase", "*", "凭证摘要"},
    {"carry-forward", "*", "结转损益"},
    {"asset", "category", "固定资产类别"},
    {"asset", "method", "增减方式"},
    {"asset", "condition", "使用状况"},
    {"asset", "card", "固定资产增加"},
    {"asset", "decrease", "固定资产减少"},
    {"asset", "workload", "工作量录入"},
    {"asset", "depreciate", "月计提折旧"},
    {"asset", "undepreciate", "反计提折旧"},
    {"asset", "voucher", "制作折旧凭证"},
    {"book", "journal", "日记帐查询"},
    {"book", "detail", "明细帐查询"},
    {"book", "general", "总帐查询"},
    {"book", "balance", "科目余额"},
    {"book", "multicolumn", "多栏帐查询"},
    {"book", "summary", "科目汇总"},
    {"book", "trial", "试算平衡表"},
    {"book", "taccount", "丁字账"},
    {"book", "quantity", "科目数量查询"},
    {"cashflow", "code", "现金流量代码设置"},
    {"cashflow", "*", "现金流量拆分"},
    {"verify", "*", "数据校验"},
    {"statement", "*", "会计报表管理"},
    {"formula", "*", "会计报表管理"},
    {"period", "list", "月末结帐"},
    {"period", "close", "月末结帐"},
    {"period", "reopen", "反结帐"},
    {"payroll", "employee", "员工信息"},
    {"payroll", "item", "工资项目"},
    {"payroll", "data", "工资数据录入"},
    {"payroll", "calc", "工资数据录入"},
    {"payroll", "allocation", "制作工资凭证"},
    {"payroll", "voucher", "制作工资凭证"},
    {"settings", "*", ""},
    {"set", "info", ""},
    {"set", "options", ""},
    {"set", "relength", ""},
};

// The auxiliary commands take the right of their dimension's window.
std::optional<std::string> auxMenuCommand(const Args& args) {
    // The subcommand is words[1]. An unknown --dim gives nullopt. d indexes both arrays, so the
    // dimension's values must run from 0 to 3 in the same order as the arrays.
    const auto& words = args.positional();
    const std::string sub = words.size() > 1 ? words[1] : "";
    auto dimension = dimensionByKey(args.option("dim").value_or(""));
    if (!dimension) return std::nullopt;  // refused as a usage error later
    static constexpr std::string_view kDictionaries[] = {"部门编码维护", "项目编码维护",
                                                         "往来单位编码", "统计编码维护"};
    static constexpr std::string_view kLedgerPrefixes[] = {"部门", "项目", "往来单位", "统计"};
    const auto d = static_cast<std::size_t>(*dimension);
    // opening shares the opening-balances right. Every subcommand except ledger takes the
    // dimension's dictionary window.
    if (sub == "opening") return "科目年初数据";
    if (sub != "ledger") return std::string(kDictionaries[d]);
    const bool byAccount = args.option("by").value_or("code") == "account";
    const bool detail = args.option("kind").value_or("general") == "detail";
    // A ledger caption joins the prefix, then 科目 when --by is account, then 明细 or 总帐. For example,
    // index 0 with --by account --kind detail gives 部门科目明细.
    std::string caption(kLedgerPrefixes[d]);
    if (byAccount) caption += "科目";
    caption += detail ? "明细" : "总帐";
    return caption;
}

}  // namespace

std::optional<std::string> menuCommandOf(const Args& args) {
    const auto& words = args.positional();
    // No command word gives nullopt, which openAndLogin treats as a refusal.
    if (words.empty()) return std::nullopt;
    const std::string& command = words[0];
    const std::string sub = words.size() > 1 ? words[1] : "";
    // A layout belongs to the print window of its source's window. A source
    // no window of this program prints is open to every operator.
    if (command == "layout") {
        const PrintSource* source = findPrintSource(args.option("source").value_or(""));
        // An unknown or missing --source gives the empty caption, which requires no right.
        return source ? source->menuCommand : std::string();
    }
    if (command == "aux") return auxMenuCommand(args);
    if (command == "asset" && sub == "query") return assetQueryMenuCommand(args);
    // Each wage sheet is a window of its own.
    if (command == "payroll" && sub == "sheet") {
        const std::string kind = args.option("kind").value_or("pay");
        // --kind defaults to pay, and any value other than slip or summary also gives the pay
        // sheet's caption.
        return kind == "slip" ? "打印工资条" : kind == "summary" ? "工资汇总表" : "工资发放表";
    }
    // The first matching row wins, as described at kCommandRights. A command without a row gives
    // nullopt.
    for (const auto& r : kCommandRights)
        if (r.command == command && (r.sub == "*" || r.sub == sub))
            return std::string(r.menuCommand);
    return std::nullopt;
}

void rejectUnknownInSet(const Args& args, std::set<std::string> known) {
    // known is taken by value, so the common set options are added without changing the caller's
    // set. Only the first unknown option is reported.
    known.insert({"home", "format", "help", "set", "user", "password", "date", "yes", "no"});
    auto extra = args.unknown(known);
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
}

namespace {

void rejectUnknown(const Args& args, std::set<std::string> known) {
    rejectUnknownInSet(args, std::move(known));
}

int showLogin(Context& ctx) {
    rejectUnknown(ctx.args, {});
    LoggedIn li = openAndLogin(ctx);
    const Session& s = li.session;
    std::string rights;
    // Lists only the granted rights, in index order, joined by ";". For example, if rights 0 and 2
    // are granted, the result is caption 0;caption 2.
    for (int i = 0; i < kRightCount; ++i) {
        if (!s.rights[i]) continue;
        if (!rights.empty()) rights += ";";
        rights += rightDefinitions()[i].caption;
    }
    // The periods pad the month to two digits, for example 2024-03.
    TextTable t{{{"field"}, {"value"}},
                {{"set", s.setCode},
                 {"set_name", s.setName},
                 {"operator", s.operatorName},
                 {"login_date", isoDate(s.loginDate)},
                 {"period", fmt::format("{}-{:02d}", s.info.currentYear, s.info.currentMonth)},
                 {"start_period", fmt::format("{}-{:02d}", s.info.startYear, s.info.startMonth)},
                 {"rights", rights}}};
    render(ctx.out, t, ctx.format);
    return 0;
}

int chartList(Context& ctx) {
    rejectUnknown(ctx.args, {"level", "out"});
    const auto level = ctx.args.intOption("level");
    // The level range is checked before login, so --level 7 fails without opening the set.
    if (level && (*level < 1 || *level > 6)) throw UsageError("--level takes 1 to 6");
    LoggedIn li = openAndLogin(ctx);
    // The fields are those of the list window, so its print layouts find every column.
    TextTable t{{{.name = "code", .field = "itembm"},
                 {.name = "name", .field = "itemmc"},
                 {.name = "class", .kind = CellKind::Integer, .field = "zl"},
                 {.name = "direction", .field = "fx"},
                 {.name = "level", .kind = CellKind::Integer, .field = "kmjc"},
                 {.name = "mnemonic", .field = "shortmc"},
                 {.name = "auxiliary", .field = "fzhs"},
                 {.name = "class_name", .field = "lb"}},
                {}};
    for (const ChartListRow& r : readChartList(li.set.db)) {
        // Rows of any other level are skipped. Direction prints 借 for a debit account and 贷
        // otherwise.
        if (level && r.level != *level) continue;
        t.rows.push_back({r.code, r.name, std::to_string(r.accountClass), r.debit ? "借" : "贷",
                          std::to_string(r.level), r.mnemonic, r.auxiliary,
                          accountClassName(r.accountClass)});
    }
    emitListing(ctx, t, {kChartListSource, "科目字典", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int logList(Context& ctx) {
    rejectUnknown(ctx.args, {"out"});
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "id", .kind = CellKind::Integer},
                 {.name = "operator", .field = "czy"},
                 {"title"},
                 {.name = "time", .field = "rq"}},
                {}};
    for (const auto& e : listOperationLog(li.set.db))
        t.rows.push_back({std::to_string(e.id), e.operatorName, e.title, e.time});
    // The listing's title line carries today's local date.
    emitListing(ctx, t, {"sjlog", "上机日志", {isoDate(localToday())}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

}  // namespace

std::string sessionHelp() {
    return "Usage (inside an account set):\n"
           "  chenglan-cli --set CODE --user NAME [--password P] [--date YYYY-MM-DD] login\n"
           "  chenglan-cli --set CODE --user NAME ... chart list [--level N]\n"
           "  chenglan-cli --set CODE --user NAME ... log list\n"
           "Options: --format table|csv|json|xlsx|pdf [--out FILE]. Without --date the login date "
           "is proposed as the\n"
           "operator window does. The password may come from $CHENGLAN_PASSWORD.\n"
           "Every command needs the right of the window it stands for (chart list: 帐务基础资料,\n"
           "log list: 管理上机日志).\n";
}

int sessionCommand(Context& ctx, const std::string& command) {
    const auto& words = ctx.args.positional();
    const std::string sub = words.size() > 1 ? words[1] : "";
    // layout is dispatched before the --help check, because it answers --help itself, list
    // included.
    if (command == "layout") return layoutCommand(ctx, sub);  // its own help, list included
    // The other commands answer --help with their own text.
    if (ctx.args.flag("help") && (command == "login" || sub == "list")) {
        ctx.out << sessionHelp();
        return 0;
    }
    if (command == "login") return showLogin(ctx);
    // chart list and log list are matched before the general chart and log handlers, so those
    // handlers never receive "list".
    if (command == "chart" && sub == "list") return chartList(ctx);
    if (command == "log" && sub == "list") return logList(ctx);
    if (command == "log") return logCommand(ctx, sub);
    if (command == "chart") return chartCommand(ctx, sub);
    if (command == "opening") return openingCommand(ctx, sub);
    if (command == "currency") return currencyCommand(ctx, sub);
    if (command == "operator") return operatorCommand(ctx, sub);
    if (command == "backup" || command == "restore" || command == "compact")
        return backupCommand(ctx, command);
    // The message quotes the command together with its subcommand, when there is one.
    throw UsageError("unknown command " + quotedExcerpt(command + (sub.empty() ? "" : " " + sub)));
}

}  // namespace chenglan::cli
