// chart add | update | delete | split | export | import (chart list is a session command)

#include <algorithm>
#include <set>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/setup/chart.h"
#include "core/setup/chart_editor.h"
#include "core/setup/chart_maintenance.h"
#include "core/setup/chart_transfer.h"
#include "core/setup/mnemonic.h"
#include "core/vouchers/currency.h"

namespace chenglan::cli {
namespace {

// The right that openChart demands before every chart verb.
constexpr const char* kAllowedCommand = "科目字典维护";

// The usage text handed to runSubcommand.
std::string chartHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  chart list [--level N]                       the chart of accounts\n"
           "  chart add --parent CODE --name N [--segment S] [options] [--yes|--no]\n"
           "  chart add --level1 --segment S --name N [--class=1..5] [options]\n"
           "  chart update CODE [--name N] [--mnemonic M] [options]\n"
           "  chart delete CODE [--yes]\n"
           "  chart split CODE [--yes]     give a used account the child 01 (its vouchers move)\n"
           "  chart export --out FILE      the chart file: tab-separated, GBK\n"
           "  chart import FILE [--yes]    replace the chart (GBK or UTF-8); no vouchers allowed;\n"
           "                               the whole file is checked first, a refusal names the "
           "line\n"
           "Options: --direction 借|贷  --mnemonic M  --quantity --unit U  --cash-bank\n"
           "  --cash-flow  --foreign --currency C  --department  --project  --partner\n"
           "  --statistics; --no-quantity, --no-cash-bank … clear one.\n"
           "A child's segment defaults to the next free one, its direction to the parent's,\n"
           "its mnemonic to the initials of the name made unique; under a cash or bank\n"
           "account it is one too, with the parent's cash-flow mark, unless cleared. The\n"
           "first child of an account with opening figures takes them over: it asks, or\n"
           "takes --yes / --no. A level-1 account's class\n"
           "defaults to the first digit of its code; its direction is 贷 for classes 2 and\n"
           "3, else 借. add and split print the new code. All need the right 科目字典维护.\n";
}

// Pairs an option name with a pointer to a bool member of AccountRecord, so one loop accepts,
// reads and applies all eight flags.
struct FlagOption {
    const char* name;
    bool AccountRecord::*member;
};
constexpr FlagOption kFlags[] = {
    {"quantity", &AccountRecord::quantity},     {"cash-bank", &AccountRecord::cashOrBank},
    {"cash-flow", &AccountRecord::cashFlow},    {"foreign", &AccountRecord::foreignCurrency},
    {"department", &AccountRecord::department}, {"project", &AccountRecord::project},
    {"partner", &AccountRecord::partner},       {"statistics", &AccountRecord::statistics},
};

// Adds the five value options and each flag name to the verb's own options; when clearing, each
// flag also gets its no- form.
std::set<std::string> accountOptions(bool clearing, std::set<std::string> more) {
    more.insert({"name", "mnemonic", "direction", "unit", "currency"});
    for (const FlagOption& f : kFlags) {
        more.insert(f.name);
        if (clearing) more.insert(std::string("no-") + f.name);
    }
    return more;
}

// Needs exactly chart VERB X and returns X.
std::string argument(const Context& ctx, const std::string& sub, const std::string& what) {
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("chart " + sub + " needs " + what);
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    return words[2];
}

void noArgument(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// 借 maps to 1 and 贷 to 0, the same values add passes to proposeLevel1; an absent option gives
// nullopt.
std::optional<int> directionOption(const Context& ctx) {
    auto d = ctx.args.option("direction");
    if (!d) return std::nullopt;
    if (*d == "借") return 1;
    if (*d == "贷") return 0;
    throw UsageError("--direction takes 借 or 贷, not " + quotedExcerpt(*d));
}

std::optional<std::string> mnemonicOption(const Context& ctx) {
    auto m = ctx.args.option("mnemonic");
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a three-byte Chinese
    // character counts once. For example, ab中 is 5 bytes but 3 characters, compared against
    // kMnemonicLength.
    if (m && std::count_if(m->begin(), m->end(), [](char c) {
                 return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
             }) > static_cast<std::ptrdiff_t>(kMnemonicLength))
        throw UsageError("--mnemonic takes at most 12 characters");
    return m;
}

// Applies the account options given to the editor's row. True when any was.
bool applyOptions(Context& ctx, Database& db, AccountRecord& a) {
    bool any = false;
    // Every assignment goes through set, so any records whether at least one option was given.
    const auto set = [&any](auto& field, const auto& value) {
        field = value;
        any = true;
    };
    if (auto name = ctx.args.option("name")) set(a.name, *name);
    if (auto m = mnemonicOption(ctx)) set(a.mnemonic, *m);
    if (auto d = directionOption(ctx)) set(a.direction, *d);
    if (auto unit = ctx.args.option("unit")) set(a.unit, *unit);
    for (const FlagOption& f : kFlags) {
        const bool on = ctx.args.flag(f.name), off = ctx.args.flag(std::string("no-") + f.name);
        // Giving both forms of a flag is refused; --no-X stores false and --X stores true.
        if (on && off) throw UsageError(std::string("--") + f.name + " and --no-" + f.name);
        if (on || off) set(a.*f.member, on);
    }
    // Checked after the flags, so --foreign --currency C works in one command, as does --currency
    // on an account that is already foreign.
    if (auto currency = ctx.args.option("currency")) {
        if (!a.foreignCurrency) throw UsageError("--currency goes with --foreign");
        if (!findCurrency(db, *currency)) throw CommandFailed("币种不存在: " + *currency);
        set(a.currency, *currency);
    }
    return any;
}

// The logged-in account set and the chart scope that refers to its database,
// kept together in one place.
struct Opened {
    // li is declared before scope, so it is built first and scope can refer to its database.
    Opened(Context& ctx, LoggedIn loggedIn)
        : li(std::move(loggedIn)),
          scope(ChartScope::of(li.set.db, li.session, ctx.errorSink(li.session.setName))) {}
    // Copying would leave the copy's scope referring to the other object's database. With copy
    // deleted, no move is declared either, so an Opened can only be returned as a prvalue.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    LoggedIn li;
    ChartScope scope;
};

// The right is checked right after login, before any proposal or edit touches the chart.
Opened openChart(Context& ctx) {
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    return Opened(ctx, std::move(li));
}

// Returns a copy of the account, or stops with the chart's no-account message followed by the
// code.
AccountRecord existing(Database& db, const std::string& code) {
    auto a = readAccount(db, code);
    if (!a) throw CommandFailed(std::string(kMsgChartNoAccount) + " " + code);
    return *a;
}

// An explicit --class must be 1 to 5; otherwise the first digit of the segment is used when it is
// 1 to 5. Segment 1001 gives class 1, while 6601 needs --class.
int level1Class(const Context& ctx, const std::string& segment) {
    if (auto c = ctx.args.intOption("class")) {
        if (*c < 1 || *c > 5) throw UsageError("--class takes 1 to 5");
        return *c;
    }
    if (!segment.empty() && segment[0] >= '1' && segment[0] <= '5') return segment[0] - '0';
    throw UsageError("give the class of a level-1 account with --class=1..5");
}

int add(Context& ctx) {
    rejectUnknownInSet(ctx.args, accountOptions(true, {"parent", "level1", "segment", "class"}));
    noArgument(ctx);
    const auto parent = ctx.args.option("parent");
    const bool level1 = ctx.args.flag("level1");
    // Exactly one of --parent and --level1 is allowed: having both or neither makes the two sides
    // equal.
    if (parent.has_value() == level1) throw UsageError("chart add takes --parent CODE or --level1");
    const std::string name = ctx.args.require("name");
    const auto segment = ctx.args.option("segment");
    if (level1 && !segment) throw UsageError("--level1 needs --segment");
    const int accountClass = level1 ? level1Class(ctx, *segment) : 0;
    // Both are called only to validate, before logging in; applyOptions reads them again later.
    mnemonicOption(ctx);
    directionOption(ctx);

    auto chart = openChart(ctx);
    Database& db = chart.li.set.db;
    AccountProposal proposal;
    if (parent) {
        ChildProposal child = proposeChild(chart.scope, *parent);
        ctx.check(child.outcome);
        // An account already in use cannot simply take a child and must go through chart split.
        if (child.needsSplit)
            throw CommandFailed("科目" + *parent + "已在使用,请用 chart split " + *parent +
                                " 自动增加下级科目");
        proposal = *child.proposal;
    } else {
        // Classes 2 and 3 get direction 0 (贷) and the others 1 (借), unless --direction overrides
        // it below.
        proposal = proposeLevel1(chart.scope, accountClass,
                                 accountClass == 2 || accountClass == 3 ? 0 : 1);
    }
    AccountEdit edit = newAccountEdit(proposal);
    // An explicit --segment replaces the proposed one, and the options then override the
    // proposal's fields.
    if (segment) edit.segment = *segment;
    applyOptions(ctx, db, edit.account);
    // Without --mnemonic, the mnemonic is derived from the name and made unique in the database.
    if (!ctx.args.option("mnemonic"))
        edit.account.mnemonic = uniqueMnemonic(db, deriveMnemonic(name));
    // The save may ask, for example when the first child takes over the parent's opening figures.
    const SaveResult saved = saveAccount(chart.scope, edit, ctx.asker());
    checkAnswered(ctx, saved.outcome);
    ctx.out << saved.code << '\n';
    return 0;
}

int update(Context& ctx) {
    rejectUnknownInSet(ctx.args, accountOptions(true, {}));
    const std::string code = argument(ctx, "update", "the account's code");
    mnemonicOption(ctx);
    directionOption(ctx);
    auto chart = openChart(ctx);
    Database& db = chart.li.set.db;
    AccountEdit edit = changeAccountEdit(chart.scope, existing(db, code));
    // The account must exist, and at least one option must change it.
    if (!applyOptions(ctx, db, edit.account))
        throw UsageError("chart update needs something to change (chart help)");
    ctx.check(saveAccount(chart.scope, edit).outcome);
    return 0;
}

int remove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string code = argument(ctx, "delete", "the account's code");
    auto chart = openChart(ctx);
    // Checking existence first means a missing code gets the chart's no-account message.
    existing(chart.li.set.db, code);
    checkAnswered(ctx, deleteAccount(chart.scope, code, ctx.asker()));
    return 0;
}

int split(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string code = argument(ctx, "split", "the account's code");
    auto chart = openChart(ctx);
    existing(chart.li.set.db, code);
    ChildProposal child = proposeChild(chart.scope, code);
    ctx.check(child.outcome);
    // The reverse of add's check: split is only for an account that already has vouchers.
    if (!child.needsSplit)
        throw CommandFailed("科目" + code + "没有凭证,请用 chart add --parent " + code +
                            " 增加下级科目");
    SplitResult r = splitUsedAccount(chart.scope, code, ctx.asker());
    checkAnswered(ctx, r.outcome);
    ctx.out << r.newCode << '\n';
    return 0;
}

int exportFile(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noArgument(ctx);
    const std::string file = ctx.args.require("out");
    auto chart = openChart(ctx);
    // --out is required; the export's message is printed through terminalText.
    const Outcome r = exportChart(chart.li.set.db, file, chart.scope.errorLog);
    ctx.check(r);
    ctx.out << terminalText(r.message) << '\n';
    return 0;
}

int importFile(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string file = argument(ctx, "import", "the chart file");
    auto chart = openChart(ctx);
    // The import may ask before replacing the chart; its message is printed afterwards.
    const Outcome r = importChart(chart.scope, file, ctx.asker());
    checkAnswered(ctx, r);
    ctx.out << terminalText(r.message) << '\n';
    return 0;
}

}  // namespace

int chartCommand(Context& ctx, const std::string& sub) {
    // delete is routed to remove.
    return runSubcommand(ctx, "chart", sub, chartHelp(),
                         {{"add", add},
                          {"update", update},
                          {"delete", remove},
                          {"split", split},
                          {"export", exportFile},
                          {"import", importFile}});
}

}  // namespace chenglan::cli
