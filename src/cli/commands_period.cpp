// period list | close | reopen: the period marks, month-end closing and
// reverse closing of the session's period.

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/closing.h"
#include "core/shell/ini_file.h"
#include "core/shell/period_commands.h"
#include "core/shell/settings.h"

namespace chenglan::cli {
namespace {

std::string periodHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P] [--date D]):\n"
           "  period list                      every period, newest first, closed or open\n"
           "  period close [--yes|--no]        month-end closing of the session's month\n"
           "                                   (December: the year-end closing)\n"
           "  period reopen --yes              reverse closing: reopens the month before the\n"
           "                                   session's month\n"
           "The session's month follows --date, else the account set's current month.\n"
           "A question of the closing is answered by --yes or --no; without them the\n"
           "command stops with the question's text and changes nothing.\n"
           "Rights: list and close need 月末结帐, reopen needs 反结帐.\n";
}

void noMoreWords(const Context& ctx) {
    const auto& words = ctx.args.positional();
    // The period subcommands take no argument words, so a third positional word is quoted in the
    // error.
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

ClosingContext closingContext(Context& ctx, LoggedIn& li) {
    // Settings are read from the config file anew on each call, and the closing context is built
    // from the logged-in session.
    const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
    return ClosingContext::fromSession(li.set.db, li.session, settings,
                                       ctx.errorSink(li.session.setName));
}

// Prints the outcome of a done closing; a refusal or failure exits 1 with its text.
int finish(Context& ctx, const ClosingResult& r) {
    // Cancellation is tested before the outcome, so a cancelled closing fails with kMsgCancelled.
    // Otherwise a passed outcome has its message printed and 0 is returned.
    if (r.status == ClosingStatus::Cancelled) throw CommandFailed(kMsgCancelled);
    ctx.check(r.outcome);
    ctx.out << terminalText(r.outcome.message) << '\n';
    return 0;
}

int list(Context& ctx) {
    noMoreWords(ctx);
    rejectUnknownInSet(ctx.args, {"out"});
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{"period"}, {"status"}}, {}};
    // Each period shows p.text() and p.status(), in the order listPeriods returns them.
    for (const PeriodRow& p : listPeriods(li.set.db)) t.rows.push_back({p.text(), p.status()});
    emitListing(ctx, t, {"", "会计期间", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int close(Context& ctx) {
    noMoreWords(ctx);
    rejectUnknownInSet(ctx.args, {});
    if (ctx.args.flag("yes") && ctx.args.flag("no"))
        throw UsageError("--yes and --no exclude each other");
    LoggedIn li = openAndLogin(ctx);
    ClosingContext cc = closingContext(ctx, li);
    // No window to ask in: only --yes and --no answer. An unanswered
    // question stops the closing as a No does, and its text is the refusal.
    std::optional<std::string> unanswered;
    // --yes answers each question yes and --no each no. With neither, only the first question's
    // text is kept, and later questions are answered no without record.
    const Asker ask = [&](const Question& q) {
        if (ctx.args.flag("yes")) return true;
        if (!ctx.args.flag("no") && !unanswered) unanswered = q.text;
        return false;
    };
    const ClosingResult r = closeMonth(cc, ask);
    // The kept question becomes the failure only when the closing ended cancelled; any other
    // result goes to finish, even if a question went unanswered.
    if (unanswered && r.status == ClosingStatus::Cancelled)
        throw CommandFailed(*unanswered + "\r(--yes or --no answers the question)");
    return finish(ctx, r);
}

int reopen(Context& ctx) {
    noMoreWords(ctx);
    rejectUnknownInSet(ctx.args, {});
    LoggedIn li = openAndLogin(ctx);
    // The month to reopen comes from the session's current month through monthToReopen. Without
    // --yes the command names that month and stops before any closing context is built, so nothing
    // changes.
    const auto [year, month] =
        monthToReopen(li.session.info.currentYear, li.session.info.currentMonth);
    if (!ctx.args.flag("yes"))
        throw CommandFailed("反结账期间:" + std::to_string(year) + "-" + std::to_string(month) +
                            "\r(--yes reopens it)");
    ClosingContext cc = closingContext(ctx, li);
    return finish(ctx, reopenMonth(cc));
}

}  // namespace

int periodCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "period", sub, periodHelp(),
                         {{"list", list}, {"close", close}, {"reopen", reopen}});
}

}  // namespace chenglan::cli
