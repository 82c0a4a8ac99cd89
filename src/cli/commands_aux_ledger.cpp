// aux ledger: the sixteen auxiliary ledgers (general or detail, by code or
// by account, for each dimension) as listings.

#include <fmt/format.h>

#include <algorithm>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/auxiliary/aux_ledger.h"
#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan::cli {
namespace {

// Help text that auxLedgerCommand writes to standard output for --help, before any option is
// checked or any login is made. Keep it in step with the option names that ledger passes to
// rejectUnknownInSet.
std::string ledgerHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  aux ledger --dim dept|project|partner|stat [--kind general|detail]\n"
           "             [--by code|account] [--year Y] [--from M1] [--to M2] [--unposted]\n"
           "             [--code X] [--account C]\n"
           "General ledgers give per code and account one row a month (opening, debit,\n"
           "credit, side, closing); detail ledgers the opening, every voucher line and\n"
           "each month's total with its running balance. A parent code (not for\n"
           "projects) and a summary account include what lies below them. --by account\n"
           "lists the code first. --code and --account limit the ledger to one code or\n"
           "one flagged account. The year and months default to the session's month;\n"
           "--unposted counts unposted lines too. --format table|csv|json|xlsx|pdf\n"
           "(xlsx and pdf need --out; pdf through the ledger's first print layout).\n"
           "Needs the right of the ledger's window (部门总帐, 往来单位明细, ...).\n";
}

// Maps an option's text to a value by exact, case-sensitive match against the listed names. An
// absent option yields the fallback. A value that matches no name throws UsageError listing every
// name, so for --kind the message reads "--kind takes general|detail: …".
template <typename T>
T choice(Context& ctx, const char* option, std::initializer_list<std::pair<const char*, T>> values,
         T fallback) {
    const auto given = ctx.args.option(option);
    if (!given) return fallback;
    for (const auto& [name, value] : values)
        if (*given == name) return value;
    // Joins the names with '|' and puts no separator before the first.
    std::string names;
    for (const auto& [name, value] : values)
        names += (names.empty() ? "" : "|") + std::string(name);
    throw UsageError(fmt::format("--{} takes {}: {}", option, names, quotedExcerpt(*given)));
}

// True only for a non-empty string of ASCII letters and digits. Each byte is taken as unsigned, so
// any byte of a multibyte character fails the test, and so does an empty --code.
bool lettersAndDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The name the third header shows: the chosen code's or account's.
std::string chosenName(Database& db, const AuxLedgerQuery& q, AuxLedgerView view) {
    // Each branch needs both the matching view and its option. A --code given with --by account,
    // or a value not found in the list, leaves the header name empty rather than failing. Both
    // lookups are linear scans of the dimension's list.
    if (view == AuxLedgerView::ByAccount && q.account)
        for (const FlaggedAccount& a : accountsFlagged(db, q.dimension))
            if (a.code == *q.account) return a.name;
    if (view == AuxLedgerView::ByCode && q.code)
        for (const AuxCode& c : loadAuxCodes(db, q.dimension))
            if (c.code == *q.code) return c.name;
    return {};
}

// Every option is checked before openAndLogin, so bad input fails without opening the account set.
// After login the session's year and month fill the defaults, checkAuxLedgerQuery may refuse the
// query, and only then are the rows read and emitted.
int ledger(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"dim", "kind", "by", "year", "from", "to", "unposted", "code",
                                  "account", "out"});
    // Words 0 and 1 are "aux" and "ledger", so a third positional word is refused.
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    const auto dimension = dimensionByKey(ctx.args.option("dim").value_or(""));
    if (!dimension) throw UsageError("aux ledger needs --dim dept|project|partner|stat");
    const AuxLedgerKind kind = choice(
        ctx, "kind", {{"general", AuxLedgerKind::General}, {"detail", AuxLedgerKind::Detail}},
        AuxLedgerKind::General);
    const AuxLedgerView view =
        choice(ctx, "by", {{"code", AuxLedgerView::ByCode}, {"account", AuxLedgerView::ByAccount}},
               AuxLedgerView::ByCode);
    AuxLedgerQuery q;
    q.dimension = *dimension;
    q.includeUnposted = ctx.args.flag("unposted");
    q.code = ctx.args.option("code");
    q.account = ctx.args.option("account");
    // Both filters are checked here, before login. A code must be letters and digits and an
    // account must be a number, so a typo is reported as a usage error.
    if (q.code && !lettersAndDigits(*q.code))
        throw UsageError("--code takes letters and digits: " + quotedExcerpt(*q.code));
    if (q.account && !isNumber(*q.account))
        throw UsageError("account codes are digits: " + quotedExcerpt(*q.account));

    LoggedIn li = openAndLogin(ctx);
    const AccountSetInfo& info = li.session.info;
    // The year and months fall back to the logged-in session's accounting period. The last month
    // defaults to the later of --from and the session month. With session month 5, "--from 8"
    // gives 8 to 8, and "--from 3" gives 3 to 5.
    q.year = ctx.args.intOption("year").value_or(info.currentYear);
    q.firstMonth = ctx.args.intOption("from").value_or(info.currentMonth);
    q.lastMonth = ctx.args.intOption("to").value_or(std::max(q.firstMonth, info.currentMonth));
    // A refusal from the check ends the command as CommandFailed before any ledger data is read.
    if (auto refusal = checkAuxLedgerQuery(info, q, kind)) throw CommandFailed(*refusal);

    Database& db = li.set.db;
    // The kind chooses which builder collects the rows. Either result is then turned into the same
    // DataTable shape by the view, so a single emit path serves all sixteen ledgers.
    const DataTable data =
        kind == AuxLedgerKind::General
            ? auxGeneralLedgerData(db, q.dimension, view, auxGeneralLedger(db, q))
            : auxDetailLedgerData(db, q.dimension, view, auxDetailLedger(db, q));
    // The source supplies the listing's key, its workbook title and the label of the third header,
    // which is shown beside the chosen code's or account's name.
    const AuxLedgerSource& source = auxLedgerSource(q.dimension, kind, view);
    const std::string year = fmt::format("{}年", q.year);
    const std::string period = fmt::format("{}月--{}月", q.firstMonth, q.lastMonth);
    const std::string name = chosenName(db, q, view);
    emitListing(ctx, listingOf(data),
                {source.key,
                 source.excelTitle,
                 {"会计年度", year, "", "期间", period, "", source.headerLabel, name},
                 {{"会计年度", year}, {"期间", period}, {source.headerLabel, name}}},
                &db, li.set.entry.name);
    // An empty listing says why, beside the output so that csv and json stay clean.
    if (data.rows.empty()) ctx.err << auxLedgerEmptyReason(db, q) << '\n';
    return 0;
}

}  // namespace

// Entry point for "aux ledger". --help prints the usage and succeeds without reading any other
// option.
int auxLedgerCommand(Context& ctx) {
    if (ctx.args.flag("help")) {
        ctx.out << ledgerHelp();
        return 0;
    }
    return ledger(ctx);
}

}  // namespace chenglan::cli
