// aux opening list | set: an account's year opening split by the codes of
// one auxiliary dimension.

#include "cli/cli_context.h"
#include "core/auxiliary/aux_openings.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/setup/openings.h"
#include "core/shell/field_text.h"

namespace chenglan::cli {
namespace {

// Usage text that runSubcommand shows for "aux opening". It describes both subcommands.
std::string auxOpeningHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  aux opening list --dim D --account C [--year Y]\n"
           "      the account's split: every code offered (leaf departments, partners and\n"
           "      statistics codes; every project) and every stored row, in code order\n"
           "  aux opening set --dim D --account C [--year Y] --code X --amount A\n"
           "                  [--code X2 --amount A2 ...]\n"
           "      sets the balances of listed codes (0 removes a code's row) and makes the\n"
           "      split's total the account's year opening, summed up to every ancestor;\n"
           "      everything or nothing is written\n"
           "D is dept, project, partner or stat; the account must be a detail account\n"
           "that carries the dimension. Amounts have at most two decimals (never\n"
           "rounded), on the account's own side. The year defaults to the current\n"
           "accounting year. Both need the right of 科目年初数据.\n";
}

// The dimension and detail account that both subcommands act on, parsed from --dim and --account
// before login.
struct Target {
    Dimension dimension;
    std::string account;
};

// Words 0 to 2 are "aux", "opening" and the subcommand, so a fourth word is refused. The account
// must pass isNumber before any database is opened.
Target targetOf(Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    const std::string key = ctx.args.require("dim");
    const auto dimension = dimensionByKey(key);
    if (!dimension)
        throw UsageError("--dim takes dept, project, partner or stat, not " + quotedExcerpt(key));
    const std::string account = ctx.args.require("account");
    if (!isNumber(account)) throw UsageError("account codes are digits: " + quotedExcerpt(account));
    return {*dimension, account};
}

// Logs in, checks the year and reads the split; a refused account ends here.
AuxOpeningSplit openSplit(Context& ctx, LoggedIn& li, const Target& t) {
    // Needs openAndLogin first, because it reads the session's info and the set's database. The
    // year defaults to the current accounting year and goes through checkOpeningYear before the
    // split is loaded. A split carrying a refusal ends the command with the account code appended.
    const AccountSetInfo& info = li.session.info;
    const int year = ctx.args.intOption("year").value_or(info.currentYear);
    ctx.check(checkOpeningYear(info, year));
    AuxOpeningSplit split =
        loadAuxOpening(li.set.db, t.dimension, t.account, year, ctx.errorSink(li.session.setName));
    if (split.refusal) throw CommandFailed(*split.refusal + " " + t.account);
    return split;
}

// Lists every row of the split in the order loadAuxOpening returns them. A row's "offered" column
// says whether its code is one the account may be split by.
int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"dim", "account", "year", "out"});
    const Target t = targetOf(ctx);
    LoggedIn li = openAndLogin(ctx);
    const AuxOpeningSplit split = openSplit(ctx, li, t);
    const DimensionInfo& info = dimensionInfo(t.dimension);
    // The balance column is declared as money so that the emitted formats can treat it as an
    // amount. Balances are written with Money::toString.
    TextTable table{{{"code"}, {"name"}, {"qcye", true, CellKind::Money}, {"offered"}}, {}};
    for (const AuxOpeningRow& r : split.rows)
        table.rows.push_back({r.code, r.name, r.balance.toString(), r.offered ? "yes" : "no"});
    const std::string year = std::to_string(split.year);
    // The title is the dimension's caption followed by "期初". The header shows the account's name
    // and the year, and the year is also passed as the 会计年度 print parameter.
    emitListing(ctx, table,
                {"",
                 std::string(info.caption) + "期初",
                 {split.accountName, year + "年"},
                 {{"会计年度", year}}},
                &li.set.db, li.set.entry.name);
    return 0;
}

// All amounts are parsed before login, so one malformed amount fails before the account set is
// opened.
int set(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"dim", "account", "year", "code", "amount"});
    const Target t = targetOf(ctx);
    const auto codes = ctx.args.options("code");
    const auto amounts = ctx.args.options("amount");
    if (codes.empty()) throw UsageError("aux opening set needs --code X --amount A");
    // Codes and amounts pair by position: "--code A --amount 1 --code B --amount 2" gives A=1 and
    // B=2. Only the two counts are compared, not how the options are interleaved.
    if (codes.size() != amounts.size()) throw UsageError("give one --amount after each --code");
    std::vector<Money> balances;
    for (const std::string& text : amounts) {
        Money amount;
        const Outcome read = readAuxAmount(text, amount);
        if (!read.ok) throw UsageError("--amount " + quotedExcerpt(text) + ": " + read.message);
        balances.push_back(amount);
    }
    LoggedIn li = openAndLogin(ctx);
    AuxOpeningSplit split = openSplit(ctx, li, t);
    // The balances are applied one by one to the loaded split. The first refused code throws
    // before saveAuxOpeningWithAccount is reached, so no partial save is attempted.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const Outcome set = split.setBalance(codes[i], balances[i]);
        if (!set.ok) throw CommandFailed(set.message + " " + codes[i]);
    }
    // Writes the split together with the account's year opening, which becomes the split's total.
    ctx.check(saveAuxOpeningWithAccount(li.set.db, li.session.info, split,
                                        ctx.errorSink(li.session.setName)));
    // Echoes the account, the year and the new total read back from the split after the save.
    ctx.out << split.account << " " << split.year << " 年初余额 " << split.total().toString()
            << '\n';
    return 0;
}

}  // namespace

// The third positional word selects the subcommand. An empty word is passed on when it is missing,
// and runSubcommand then deals with it alongside unknown words.
int auxOpeningCommand(Context& ctx) {
    const auto& words = ctx.args.positional();
    const std::string sub = words.size() > 2 ? words[2] : "";
    return runSubcommand(ctx, "aux opening", sub, auxOpeningHelp(), {{"list", list}, {"set", set}});
}

}  // namespace chenglan::cli
