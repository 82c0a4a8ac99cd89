// log filter | log delete: the condition dialog of the log viewer.

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/log_filter.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

// Implements log filter and log delete. logCommand answers help, accepts only those two
// subcommands, builds a LogFilter through readFilter and dateOption, and refuses a delete without
// any condition before logging in. After login, delete prints the count that deleteOperationLog
// returns, and filter lists filterOperationLog's entries through emitListing under today's date.
std::string logHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  log list                                        the whole log, newest first\n"
           "  log filter [--operator NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--keyword K]\n"
           "  log delete [same options]                       prints the number deleted\n"
           "--to counts the whole day: entries of that date are inside.\n"
           "--operator 全体人员 means everyone. The keyword is matched literally. log delete\n"
           "asks nothing and needs at least one condition. All three need the right\n"
           "管理上机日志.\n";
}

// An absent option gives nullopt; text that parseIsoDate rejects, such as "yesterday", is a usage
// error that quotes it.
std::optional<std::chrono::year_month_day> dateOption(const Context& ctx, const std::string& name) {
    auto text = ctx.args.option(name);
    if (!text) return std::nullopt;
    auto date = parseIsoDate(*text);
    if (!date)
        throw UsageError("--" + name + " needs a date YYYY-MM-DD, not " + quotedExcerpt(*text));
    return date;
}

// Unknown options and extra words are refused here; an absent operator or keyword becomes an empty
// string.
LogFilter readFilter(const Context& ctx) {
    rejectUnknownInSet(ctx.args, {"operator", "from", "to", "keyword", "out"});
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    return {ctx.args.option("operator").value_or(""), dateOption(ctx, "from"),
            dateOption(ctx, "to"), ctx.args.option("keyword").value_or("")};
}

}  // namespace

int logCommand(Context& ctx, const std::string& sub) {
    if (ctx.args.flag("help") || sub == "help") {
        ctx.out << logHelp();
        return 0;
    }
    // An empty subcommand gets a hint; any other word is quoted in the error.
    if (sub != "filter" && sub != "delete")
        throw UsageError(sub.empty() ? "log needs list, filter or delete (log help)"
                                     : "unknown log command " + quotedExcerpt(sub) + " (log help)");
    const LogFilter filter = readFilter(ctx);
    // The whole log at once only when asked for by a condition: nothing is asked first.
    if (sub == "delete" && !ctx.args.option("operator") && !filter.from && !filter.to &&
        filter.keyword.empty())
        throw UsageError("log delete needs --operator, --from, --to or --keyword");
    LoggedIn li = openAndLogin(ctx);  // checks the right of 上机日志
    if (sub == "delete") {
        // Only the number returned by deleteOperationLog is printed.
        ctx.out << deleteOperationLog(li.set.db, filter) << '\n';
        return 0;
    }
    TextTable t{{{.name = "id", .kind = CellKind::Integer},
                 {.name = "operator", .field = "czy"},
                 {"title"},
                 {.name = "time", .field = "rq"}},
                {}};
    for (const auto& e : filterOperationLog(li.set.db, filter))
        t.rows.push_back({std::to_string(e.id), e.operatorName, e.title, e.time});
    emitListing(ctx, t, {"sjlog", "上机日志", {isoDate(localToday())}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

}  // namespace chenglan::cli
