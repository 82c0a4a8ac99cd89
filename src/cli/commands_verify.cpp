// verify [--year Y] [--repair] | voucher renumber

#include <fmt/format.h>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/account_sets.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/books_check.h"
#include "core/vouchers/renumber.h"

namespace chenglan::cli {
namespace {

// Implements the verify command and the voucher renumber command. verify checks its arguments
// before logging in, and refuses a --repair the session may not make before any figures are read.
// It then runs checkBooks with a factory that opens a second connection to the same database file,
// and prints figure differences and voucher faults as one table. With --repair and at least one
// figure difference, the same year and factory go to repairBooks, and checkBooks runs again so the
// exit code reflects what is left. voucherRenumberCommand logs that renumbering was opened, then
// renumbers the session's current year and month, asking through the context's asker.
std::string verifyHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  verify [--year Y] [--repair] [--yes|--no] [--format table|csv|json]\n"
           "Computes every month column of accountcount (jf, df, wbjf, wbdf 1..12) again\n"
           "from the posted voucher lines, on the account and every ancestor, the quantity\n"
           "balance (yl5) of detail accounts from the opening quantity and the posted\n"
           "quantities, and every parent's openings (ncye, ljjf, ljdf, yl3) from its\n"
           "children; and checks every voucher: balanced, one date and header on all lines,\n"
           "a number used once a month, the same review and posting marks on all lines, only\n"
           "known detail accounts. Prints every difference (year, month, account, column,\n"
           "stored, computed) and every voucher fault. Without --year every year is checked.\n"
           "Exit code 0 when the books are clean, 1 when anything differs.\n"
           "--repair (the administrator only) asks, then writes the computed figures in one\n"
           "transaction and logs it; voucher faults are never repaired and keep the exit\n"
           "code 1. Needs the right of 数据校验.\n";
}

// Both kinds of finding share one table. A figure row leaves the voucher cell empty and fills the
// fault cell only when the stored row is missing. A voucher row leaves column, stored and computed
// empty. A figure with month 0 prints an empty month cell.
TextTable reportTable(const BooksReport& r) {
    TextTable t{{{.name = "year", .kind = CellKind::Integer},
                 {.name = "month", .kind = CellKind::Integer},
                 {.name = "account"},
                 {.name = "column"},
                 {.name = "stored", .numeric = true},
                 {.name = "computed", .numeric = true},
                 {.name = "voucher", .kind = CellKind::Integer},
                 {.name = "fault"}},
                {}};
    for (const auto& d : r.figures)
        t.rows.push_back({std::to_string(d.year), d.month == 0 ? "" : std::to_string(d.month),
                          d.code, d.column, d.storedText(), d.computedText(), "",
                          d.rowMissing ? kNoteRowMissing : ""});
    for (const auto& f : r.vouchers)
        t.rows.push_back({std::to_string(f.key.year), std::to_string(f.key.month), f.code, "", "",
                          "", std::to_string(f.key.number), f.text});
    return t;
}

int verify(Context& ctx) {
    // Besides the set options, only --year and --repair are accepted, and the command word is the
    // only positional word allowed.
    rejectUnknownInSet(ctx.args, {"year", "repair"});
    if (ctx.args.positional().size() > 1)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[1]));
    // Xlsx and pdf are refused here, before login, because render writes only these three formats.
    if (ctx.format != Format::Table && ctx.format != Format::Csv && ctx.format != Format::Json)
        throw UsageError("verify prints table, csv or json");
    const std::optional<int> year = ctx.args.intOption("year");
    const bool repair = ctx.args.flag("repair");
    LoggedIn li = openAndLogin(ctx);
    Database& db = li.set.db;
    // The repair right is checked before the books are read, so a refused --repair costs no check.
    if (repair)
        if (auto refusal = repairRefusal(db, li.session.operatorId)) throw CommandFailed(*refusal);

    // A second connection reads half of each year alongside.
    const ReaderFactory reader = [&] {
        // Each call opens a new connection on the same file, using the key of the set store under
        // ctx.home. The lambda captures db and ctx by reference, so it may be called only while
        // both live.
        return Database::open(db.file(), AccountSets(ctx.home).key());
    };
    BooksReport report = checkBooks(db, year, reader);
    // A clean check in table form prints a message instead of an empty table. Csv and json always
    // render, so a clean result still gives a header or an empty array.
    if (report.clean() && ctx.format == Format::Table)
        ctx.out << kMsgBooksClean << '\n';
    else
        render(ctx.out, reportTable(report), ctx.format);
    // Without --repair, or when only voucher faults were found, the exit code comes from the first
    // check. For example, two voucher faults and no figure differences give 1 without any
    // question.
    if (!repair || report.figures.empty()) return report.clean() ? 0 : 1;

    const RepairResult r = repairBooks(db, li.session.operatorId, li.session.operatorName, year,
                                       ctx.asker(), ctx.errorSink(li.session.setName), reader);
    checkAnswered(ctx, r.outcome);
    ctx.err << terminalText(r.outcome.message) << '\n';
    // The books are checked again after the repair, so voucher faults, or figures the repair did
    // not settle, still give exit code 1.
    return checkBooks(db, year, reader).clean() ? 0 : 1;
}

}  // namespace

int verifyCommand(Context& ctx) {
    // --help is answered before any option check or login.
    if (ctx.args.flag("help")) {
        ctx.out << verifyHelp();
        return 0;
    }
    return verify(ctx);
}

int voucherRenumberCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    // Words 0 and 1 are voucher and renumber; any third word is refused.
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    LoggedIn li = openAndLogin(ctx);
    const Session& s = li.session;
    // The opening is appended to the operation log before renumberVouchers asks anything, so it is
    // recorded even when the renumbering is then declined.
    appendOperationLog(li.set.db, s.operatorName, kLogRenumberOpened);
    const Outcome o = renumberVouchers(li.set.db, s.info.currentYear, s.info.currentMonth,
                                       s.operatorName, ctx.asker(), ctx.errorSink(s.setName));
    checkAnswered(ctx, o);
    ctx.out << o.message << '\n';
    // Once checkAnswered returns, the outcome's message goes to standard output and the exit code
    // is 0.
    return 0;
}

}  // namespace chenglan::cli
