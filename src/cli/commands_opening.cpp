// opening list | set | import | start | unstart

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/setup/openings.h"
#include "core/setup/openings_import.h"
#include "core/shell/field_text.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"

namespace chenglan::cli {
namespace {

// Implements the opening-balance subcommands for one year. Each handler checks its words and
// amounts, logs in, and then calls openYear, which checks the right and the year and loads an
// OpeningSet from the logged-in database. set and import change the set, then saveAndReport saves
// it and prints the save message. start and unstart act on the loaded set. list renders the
// records: the table output imitates the window, while csv and json output stay plain.
constexpr const char* kAllowedCommand = "科目年初数据";

std::string openingHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  opening list [--year Y]                       the openings of the year\n"
           "  opening set CODE --ncye A [--ljjf A --ljdf A] [--year Y]\n"
           "  opening import FILE.csv [--year Y]            header code,amount[,ljjf,ljdf]\n"
           "  opening start [--year Y]                      check the balance and start\n"
           "  opening unstart [--year Y]                    undo the start\n"
           "Amounts have at most two decimals (never rounded) and 13 integer digits.\n"
           "Amounts are those of detail accounts; every ancestor is summed from its\n"
           "children. An import applies every line or none. The year defaults to the\n"
           "current accounting year. All need the right of 科目年初数据.\n";
}

// The positional argument after `opening SUB`, and nothing beyond it.
std::string argument(const Context& ctx, const std::string& sub, const std::string& what) {
    // words[0] and words[1] are "opening" and the subcommand, so exactly three words means one
    // argument.
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("opening " + sub + " needs " + what);
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    return words[2];
}

void noArgument(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// hasMoreThanCents is tested before parseExact, so "1.005" gets the decimals message instead of
// the generic one; an absent option gives nullopt.
std::optional<Money> amountOption(const Context& ctx, const std::string& name) {
    auto text = ctx.args.option(name);
    if (!text) return std::nullopt;
    if (Money::hasMoreThanCents(*text))
        throw UsageError("--" + name + " takes at most two decimals: " + quotedExcerpt(*text));
    auto amount = Money::parseExact(*text);
    if (!amount)
        throw UsageError("--" + name + " needs an amount such as 1234.50, not " +
                         quotedExcerpt(*text));
    return amount;
}

// Checks the right and the year and loads the year's openings. The set
// keeps a pointer to the logged-in database, which must stay where it is.
OpeningSet openYear(Context& ctx, LoggedIn& li) {
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    const AccountSetInfo& info = li.session.info;
    // Without --year the session's currentYear is used; checkOpeningYear checks either one before
    // anything is loaded.
    const int year = ctx.args.intOption("year").value_or(info.currentYear);
    ctx.check(checkOpeningYear(info, year));
    return OpeningSet::load(li.set.db, info, year, ctx.errorSink(li.session.setName));
}

// The window's quantity display: the decimals of the configured format.
std::string quantityText(double quantity, const std::string& countxsw, bool table) {
    // Non-table output uses fmt's default formatting. The table leaves zero blank and takes its
    // decimals from the digits after the point in countxsw: "0.000" gives 3, so 2.5 shows as
    // "2.500"; without a point, 0.
    if (!table) return fmt::format("{}", quantity);
    if (quantity == 0) return {};
    const auto point = countxsw.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(countxsw.size() - point - 1);
    return fmt::format("{:.{}f}", quantity, decimals);
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "out"});
    noArgument(ctx);
    LoggedIn li = openAndLogin(ctx);
    OpeningSet openings = openYear(ctx, li);
    const bool table = ctx.format == Format::Table;
    // The display format is read from the Config.ini under ctx.home on each listing.
    const std::string countxsw = readSettings(IniFile::load(ctx.home.configFile())).countxsw;
    // Plain figures for csv and json; the window's look (zero left empty) for the table.
    auto amount = [table](Money m) {
        if (!table) return m.toString();
        // Zero is left blank, and other amounts get thousands grouping with two decimals, such as
        // 1,234.50.
        return m.isZero() ? std::string() : m.format("#,##0.00");
    };
    TextTable t{{{"code"},
                 {"name"},
                 {"direction"},
                 {"ncye", true, CellKind::Money},
                 {"ljjf", true, CellKind::Money},
                 {"ljdf", true, CellKind::Money},
                 {"opening", true, CellKind::Money},
                 {"quantity", true, CellKind::Real}},
                {}};
    for (const OpeningRecord& r : openings.records())
        t.rows.push_back({r.code, r.name, r.directionText(), amount(r.ncye), amount(r.ljjf),
                          amount(r.ljdf), amount(r.opening),
                          quantityText(r.quantity, countxsw, table)});
    const std::string year = std::to_string(openings.year());
    // The year appears both in the title and as a 会计年度 entry of the listing.
    emitListing(ctx, t, {"", "科目期初", {year + "年"}, {{"会计年度", year}}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

void saveAndReport(Context& ctx, OpeningSet& set) {
    const Outcome saved = set.save();
    // The save message is printed only after ctx.check has been given the outcome.
    ctx.check(saved);
    ctx.out << terminalText(saved.message) << '\n';
}

int setOne(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "ncye", "ljjf", "ljdf"});
    const std::string code = argument(ctx, "set", "an account code");
    // Checked here, so the dereference below is safe: the option exists, and amountOption either
    // returns a value or throws.
    if (!ctx.args.option("ncye")) throw UsageError("missing option --ncye");
    const Money ncye = *amountOption(ctx, "ncye");
    const auto ljjf = amountOption(ctx, "ljjf");
    const auto ljdf = amountOption(ctx, "ljdf");
    LoggedIn li = openAndLogin(ctx);
    OpeningSet openings = openYear(ctx, li);
    // The record is looked up only to supply the stored ljjf and ljdf when those options are
    // absent.
    const OpeningRecord* r = openings.find(code);
    if (!r) throw CommandFailed(std::string(kMsgNoSuchAccount) + " " + code);
    // Accumulated figures not given stay as they are.
    ctx.check(openings.setAmounts(code, ncye, ljjf.value_or(r->ljjf), ljdf.value_or(r->ljdf)));
    saveAndReport(ctx, openings);
    return 0;
}

int importFile(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year"});
    const std::string file = argument(ctx, "import", "a CSV file");
    // The whole file is read before login, so an unreadable file fails without opening the account
    // set; binary mode passes the bytes on as they are.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CommandFailed("无法读取文件: " + file);
    std::ostringstream text;
    text << in.rdbuf();
    LoggedIn li = openAndLogin(ctx);
    OpeningSet openings = openYear(ctx, li);
    ctx.check(importOpeningsCsv(openings, text.str()));
    saveAndReport(ctx, openings);
    return 0;
}

int start(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year"});
    noArgument(ctx);
    LoggedIn li = openAndLogin(ctx);
    OpeningSet openings = openYear(ctx, li);
    const Outcome r = openings.start();
    ctx.check(r);
    ctx.out << terminalText(r.message) << '\n';
    return 0;
}

int unstart(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year"});
    noArgument(ctx);
    LoggedIn li = openAndLogin(ctx);
    OpeningSet openings = openYear(ctx, li);
    // Unlike start, a successful unstart prints nothing.
    ctx.check(openings.unstart());
    return 0;
}

}  // namespace

int openingCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "opening", sub, openingHelp(),
                         {{"list", list},
                          {"set", setOne},
                          {"import", importFile},
                          {"start", start},
                          {"unstart", unstart}});
}

}  // namespace chenglan::cli
