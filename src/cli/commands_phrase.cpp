// phrase list | add | update | delete: the summary phrases

#include <charconv>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/vouchers/phrases.h"

namespace chenglan::cli {
namespace {

// Runs the phrase subcommands that list, add, update and delete summary phrases. Each handler
// first checks its options and positional words, then opens the set and logs in through
// openAllowed, and only then calls the phrase store (listPhrases, savePhrase, findPhrase,
// deletePhrase). Because argument errors are thrown as UsageError before openAllowed, a bad
// command line never opens the database. phraseCommand picks the handler by subcommand word
// through runSubcommand, which also receives the help text.
constexpr const char* kAllowedCommand = "凭证摘要";

std::string phraseHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  phrase list                              categories and phrases, as a tree\n"
           "  phrase add --text T [--parent ID] [--code C]   prints the new entry's id\n"
           "  phrase update ID [--text T] [--code C]\n"
           "  phrase delete ID [--yes]\n"
           "An entry without --parent is a category or a top-level phrase; phrases go at\n"
           "most two levels deep. Without --code a new entry's code is the mnemonic of its\n"
           "text, made unique with 1, 2, 3 ... A text is used once under one parent.\n"
           "All need the right of 凭证摘要.\n";
}

// Reads words[2] as the entry id, since words[0] and words[1] are "phrase" and the subcommand, and
// it allows exactly three words. from_chars must consume the whole word, so "7x" and an empty word
// are refused. A value outside int64 sets ec and is refused as well. For example, "phrase delete
// 7" gives 7.
std::int64_t idWord(const Context& ctx, const std::string& sub) {
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("phrase " + sub + " needs the entry's id");
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    std::int64_t id = 0;
    const std::string& w = words[2];
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), id);
    if (ec != std::errc() || ptr != w.data() + w.size())
        throw UsageError("the id is a whole number, not " + quotedExcerpt(w));
    return id;
}

// openAndLogin has already checked the right in ctx.menuCommand. This adds a check of
// kAllowedCommand, which fails with CommandFailed and logs under the set's name, so a phrase
// command passes only if both checks allow it.
LoggedIn openAllowed(Context& ctx) {
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    return li;
}

// Besides the set options, only --out is accepted, and no word may follow "list". Each phrase
// becomes one row, and the text and code columns carry the field names info and Code for
// emitListing.
int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    LoggedIn li = openAllowed(ctx);
    TextTable t{{{.name = "id", .kind = CellKind::Integer},
                 {.name = "parent", .kind = CellKind::Integer},
                 {.name = "text", .field = "info"},
                 {.name = "code", .field = "Code"}},
                {}};
    for (const auto& p : listPhrases(li.set.db))
        t.rows.push_back({std::to_string(p.id), std::to_string(p.parent), p.text, p.code});
    emitListing(ctx, t, {"", "凭证摘要", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int add(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"text", "parent", "code"});
    if (ctx.args.positional().size() > 2)
        throw UsageError("unexpected argument " + quotedExcerpt(ctx.args.positional()[2]));
    const std::string text = ctx.args.require("text");
    const auto parent = ctx.args.intOption("parent");
    LoggedIn li = openAllowed(ctx);
    const PhraseSaved r = savePhrase(
        li.set.db, {std::nullopt, parent.value_or(kPhraseRoot), text, ctx.args.option("code")});
    ctx.check(r.outcome);
    ctx.out << r.id << '\n';
    return 0;
}

// Either --text or --code must be given. The stored entry is read first, so the save keeps its
// parent and, without --text, its text. The code is passed as given, so an absent --code stays
// nullopt. An id that no longer exists fails with kMsgPhraseGone before anything is saved.
int update(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"text", "code"});
    const std::int64_t id = idWord(ctx, "update");
    const auto text = ctx.args.option("text");
    const auto code = ctx.args.option("code");
    if (!text && !code) throw UsageError("phrase update needs --text or --code");
    LoggedIn li = openAllowed(ctx);
    const auto current = findPhrase(li.set.db, id);
    if (!current) throw CommandFailed(kMsgPhraseGone);
    ctx.check(
        savePhrase(li.set.db, {id, current->parent, text.value_or(current->text), code}).outcome);
    return 0;
}

// Only the set options, --yes and --no included, are accepted. deletePhrase receives ctx.asker()
// so it can put a question, and checkAnswered turns the outcome into the command's result.
int remove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::int64_t id = idWord(ctx, "delete");
    LoggedIn li = openAllowed(ctx);
    const Outcome r = deletePhrase(li.set.db, id, ctx.asker());
    checkAnswered(ctx, r);
    return 0;
}

}  // namespace

// The word "delete" maps to remove, and the other three words map to functions of the same name.
int phraseCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "phrase", sub, phraseHelp(),
                         {{"list", list}, {"add", add}, {"update", update}, {"delete", remove}});
}

}  // namespace chenglan::cli
