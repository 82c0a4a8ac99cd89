// currency list | add | update | delete

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/vouchers/currency.h"

namespace chenglan::cli {
namespace {

// Implements the currency subcommands. runSubcommand hands list, add, update and delete to
// handlers that follow one order: check the options and positional words, log in to the account
// set, require the operator's right through openAllowed, and only then read or write currencies.
// Add and update both write through saveCurrency. Update passes the old name as the key and fills
// any field not given from the stored currency. Delete first makes sure the currency exists, then
// lets deleteCurrency ask through ctx.asker().
constexpr const char* kAllowedCommand = "外币种类设置 ";

std::string currencyHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  currency list                                the currencies and their rates\n"
           "  currency add --name N [--rate R]\n"
           "  currency update NAME [--name NEW] [--rate R]\n"
           "  currency delete NAME [--yes]\n"
           "A name has at most 8 characters. A rate is local units per unit of the currency;\n"
           "it has at most 6 decimals (never rounded), is stored without sign, and an\n"
           "empty rate is 0.\n"
           "Renaming a currency moves the accounts kept in it to the new name. A currency\n"
           "an account uses cannot be deleted. All need the right 帐务基础资料.\n";
}

// The rate is checked before logging in, so that a typing error is a usage error.
std::optional<std::string> rateOption(const Context& ctx) {
    // An absent --rate gives nullopt. A present one must pass parseRate, but it is returned as the
    // text that was typed, not as the parsed value.
    auto rate = ctx.args.option("rate");
    if (rate && !parseRate(*rate))
        throw UsageError(
            "--rate takes a number with at most 9 digits before the point and "
            "6 after, such as 6.5");
    return rate;
}

// words[0] and words[1] are the command and subcommand, so exactly three words means one name:
// "currency update USD" returns "USD".
std::string targetName(const Context& ctx, const std::string& sub) {
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("currency " + sub + " needs the currency's name");
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    return words[2];
}

void noExtraWords(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// Login comes first because requireCommand checks the right on the session it produces; a refusal
// is reported under the set's entry name.
LoggedIn openAllowed(Context& ctx) {
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    return li;
}

// Returns a copy of the stored currency, or throws CommandFailed when there is no currency of that
// name.
Currency existing(Database& db, const std::string& name) {
    auto c = findCurrency(db, name);
    if (!c) throw CommandFailed("币种不存在: " + name);
    return *c;
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noExtraWords(ctx);
    LoggedIn li = openAllowed(ctx);
    TextTable t{{{"name"}, {"rate", true, CellKind::Real}}, {}};
    // The stored rateMicros integer is turned back into text by rateText for display.
    for (const auto& c : listCurrencies(li.set.db))
        t.rows.push_back({c.name, rateText(c.rateMicros)});
    emitListing(ctx, t, {"", "外币种类", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int add(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"name", "rate"});
    noExtraWords(ctx);
    const std::string name = ctx.args.require("name");
    const auto rate = rateOption(ctx);
    LoggedIn li = openAllowed(ctx);
    // nullopt as the first field marks a new currency with no old name; an absent rate is passed
    // as "", which the help text describes as 0.
    ctx.check(saveCurrency(li.set.db, {std::nullopt, name, rate.value_or("")}));
    return 0;
}

int update(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"name", "rate"});
    const std::string oldName = targetName(ctx, "update");
    const auto newName = ctx.args.option("name");
    const auto rate = rateOption(ctx);
    // Refused before login, so an update with nothing to change never opens the database.
    if (!newName && !rate) throw UsageError("currency update needs --name or --rate");
    LoggedIn li = openAllowed(ctx);
    // The current record is read only to keep its rate when --rate is absent; that rate is passed
    // on as the text rateText makes of it.
    const Currency current = existing(li.set.db, oldName);
    ctx.check(saveCurrency(li.set.db, {oldName, newName.value_or(oldName),
                                       rate.value_or(rateText(current.rateMicros))}));
    return 0;
}

int remove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string name = targetName(ctx, "delete");
    LoggedIn li = openAllowed(ctx);
    // The returned currency is discarded; the call only makes an unknown name fail before
    // deleteCurrency asks anything.
    existing(li.set.db, name);
    const Outcome r = deleteCurrency(li.set.db, name, ctx.asker());
    checkAnswered(ctx, r);
    return 0;
}

}  // namespace

// The word "delete" is routed to remove.
int currencyCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "currency", sub, currencyHelp(),
                         {{"list", list}, {"add", add}, {"update", update}, {"delete", remove}});
}

}  // namespace chenglan::cli
