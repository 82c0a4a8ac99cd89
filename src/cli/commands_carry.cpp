// carry-forward: the profit-and-loss carry-forward voucher of the session's
// month, shown or saved, and its pairs (t_szzjy).

#include "cli/commands_carry.h"

#include <fmt/format.h>

#include <charconv>

#include "cli/cli_context.h"
#include "cli/generated_voucher.h"
#include "cli/output.h"
#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/carry_forward.h"
#include "core/periodend/carry_pairs.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan::cli {
namespace {

constexpr const char* kCarryCommand = "结转损益";

// The usage text, printed by carryForwardCommand for help and handed to runSubcommand so an
// unknown pairs verb can show it.
std::string carryHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  carry-forward [--mode pairs|auto] [--pair ID ...] [--save] [--yes|--no]\n"
           "                                   build the carry-forward voucher of the session's\n"
           "                                   month and list its lines; --save stores it and\n"
           "                                   prints YEAR-MONTH-NUMBER\n"
           "  carry-forward pairs list         the carry-forward pairs\n"
           "  carry-forward pairs add SOURCE TARGET\n"
           "                                   a pair: SOURCE and the detail accounts below it\n"
           "                                   are carried to the detail account TARGET\n"
           "  carry-forward pairs delete ID\n"
           "The mode defaults to JzFlag of Config.ini (0 pairs, 1 auto); the sign rule is\n"
           "JZSY (0 a negative balance changes sides, 1 it stays, negative). Pairs mode takes\n"
           "every pair unless --pair names some. The month's vouchers must all be posted and\n"
           "the month may hold no carry-forward voucher yet. Auto mode asks about earlier open\n"
           "months (--yes/--no). Needs the right of 结转损益.\n";
}

// Parses the whole word with std::from_chars, so trailing text fails ("12x"), as do an empty word,
// a leading '+' and a value outside int. A leading '-' still parses, so the pair functions receive
// negative IDs unchanged.
int idArgument(const std::string& word) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError("ID needs a whole number, not " + quotedExcerpt(word));
    return value;
}

// The positional words include "carry-forward pairs VERB", so list needs exactly 3 words, delete 4
// and add 5. Too few reports the usage text given; too many names the first extra word, w[n].
void wordCount(Context& ctx, std::size_t n, const char* usage) {
    const auto& w = ctx.args.positional();
    if (w.size() < n) throw UsageError(std::string("carry-forward pairs ") + usage);
    if (w.size() > n) throw UsageError("unexpected argument " + quotedExcerpt(w[n]));
}

// One row per pair, in the order listCarryPairs returns them, captioned with the carry-forward
// account title and the account set's name.
int listPairs(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    wordCount(ctx, 3, "list");
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "id", .kind = CellKind::Integer},
                 {.name = "source"},
                 {.name = "source_name"},
                 {.name = "target"},
                 {.name = "target_name"}},
                {}};
    for (const CarryPair& p : listCarryPairs(li.set.db))
        t.rows.push_back(
            {std::to_string(p.id), p.sourceCode, p.sourceName, p.targetCode, p.targetName});
    emitListing(ctx, t, {"", "结转损益科目", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

// Both codes must be non-empty runs of ASCII digits, and this is checked before logging in, so a
// malformed code fails without opening the account set. The new pair's id is dereferenced only
// after ctx.check has taken the outcome.
int addPair(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    wordCount(ctx, 5, "add needs SOURCE TARGET");
    const auto& w = ctx.args.positional();
    for (const std::string& code : {w[3], w[4]})
        if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("account codes are digits: " + quotedExcerpt(code));
    LoggedIn li = openAndLogin(ctx);
    const AddPairResult r = addCarryPair(li.set.db, w[3], w[4]);
    ctx.check(r.outcome);
    ctx.out << *r.id << '\n';
    return 0;
}

int deletePair(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    wordCount(ctx, 4, "delete needs ID");
    // The ID is parsed before logging in, so a bad number never opens the account set.
    const int id = idArgument(ctx.args.positional()[3]);
    LoggedIn li = openAndLogin(ctx);
    ctx.check(deleteCarryPair(li.set.db, id));
    return 0;
}

// The third positional word picks the verb; when it is missing, an empty name goes to
// runSubcommand.
int pairs(Context& ctx) {
    const auto& w = ctx.args.positional();
    return runSubcommand(ctx, "carry-forward pairs", w.size() > 2 ? w[2] : "", carryHelp(),
                         {{"list", listPairs}, {"add", addPair}, {"delete", deletePair}});
}

// Starts from the settings and lets --mode override them; --pair is checked against the mode after
// that override, so --mode auto --pair 3 is refused, as is --pair when the settings choose auto
// and no --mode is given. Without --pair every stored pair is checked, in automatic mode as well.
CarryOptions optionsOf(Context& ctx, const Settings& settings, Database& db) {
    CarryOptions o = CarryOptions::fromSettings(settings);
    if (auto mode = ctx.args.option("mode")) {
        if (*mode == "pairs")
            o.mode = CarryMode::Pairs;
        else if (*mode == "auto")
            o.mode = CarryMode::Automatic;
        else
            throw UsageError("--mode takes pairs or auto, not " + quotedExcerpt(*mode));
    }
    const auto chosen = ctx.args.options("pair");
    if (!chosen.empty() && o.mode != CarryMode::Pairs)
        throw UsageError("--pair goes with the pairs mode");
    const auto stored = listCarryPairs(db);
    if (chosen.empty()) {
        for (const CarryPair& p : stored) o.checkedPairs.push_back(p.id);
        return o;
    }
    // In list order, as the window's check boxes are read.
    std::vector<int> ids;
    for (const std::string& word : chosen) {
        const int id = idArgument(word);
        // Each named ID must be a stored pair; the first unknown one stops the command with its
        // word quoted.
        if (std::ranges::find(stored, id, &CarryPair::id) == stored.end())
            throw CommandFailed("没有编号为" + word + "的结转科目对");
        ids.push_back(id);
    }
    // The result follows the stored order, not the command line, and holds each pair once. With
    // stored pairs 1, 2 and 5 and --pair 5 --pair 1 --pair 5, checkedPairs becomes 1, 5.
    for (const CarryPair& p : stored)
        if (std::ranges::find(ids, p.id) != ids.end()) o.checkedPairs.push_back(p.id);
    return o;
}

int build(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"mode", "pair", "save"});
    // Only the word carry-forward itself may appear, so any verb other than help or pairs is
    // refused here.
    if (ctx.args.positional().size() > 1)
        throw UsageError("unknown carry-forward command " +
                         quotedExcerpt(ctx.args.positional()[1]) + " (carry-forward help)");
    // The settings are read before logging in; they give both the entry context and the default
    // carry options.
    const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
    LoggedIn li = openAndLogin(ctx);
    // Copied before li is moved into OpenForEntry; from then on the login is reached only through
    // open.li.
    const std::string setName = li.session.setName;
    OpenForEntry open(std::move(li), settings, ctx.errorSink(setName));
    Database& db = open.li.set.db;
    const CarryOptions options = optionsOf(ctx, settings, db);

    // The asker answers the questions the build raises, such as earlier open months in automatic
    // mode. The draft is dereferenced only after checkAnswered has taken the outcome.
    CarryResult r = buildCarryForward(open.entry, options, ctx.asker());
    checkAnswered(ctx, r.outcome);
    VoucherDraft& draft = *r.draft;

    // Lists the draft's lines, or stores it under --save, asking through the same asker.
    return emitGeneratedVoucher(ctx, open, draft, "结转损益凭证", ctx.asker());
}

}  // namespace

// A --help flag or the word help prints the usage, pairs goes to the pair verbs, and any other
// word goes to build, which refuses it.
int carryForwardCommand(Context& ctx, const std::string& sub) {
    if (ctx.args.flag("help") || sub == "help") {
        ctx.out << carryHelp();
        return 0;
    }
    if (sub == "pairs") return pairs(ctx);
    return build(ctx);
}

}  // namespace chenglan::cli
