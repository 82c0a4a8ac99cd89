// operator list | add | set-rights | passwd | clear-password | delete

#include <sstream>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"
#include "core/shell/operators.h"

namespace chenglan::cli {
namespace {

// The right that requireCommand checks for list, add, set-rights, clear-password and delete;
// passwd skips that check and acts only on the logged-in operator.
constexpr const char* kAllowedCommand = "操作员及授权";

std::string operatorHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  operator list                                   the operators and their rights\n"
           "  operator add --name N [--new-password P] [--rights all|none|1,2,5]\n"
           "  operator set-rights NAME --rights all|none|1,2,5 [--new-password P] [--yes|--no]\n"
           "  operator passwd --old P --new P                 your own password\n"
           "  operator clear-password NAME [--yes]\n"
           "  operator delete NAME [--yes]\n"
           "Rights are numbered 1 to 17 as `operator list --format json` shows them; all and\n"
           "none set or clear the reserved flags too. A password has at most 6 characters;\n"
           "an empty --new-password removes it. All but passwd need the right 操作员授权.\n";
}

// --rights: "all", "none" or right numbers 1..17; nullopt when not given.
std::optional<RightFlags> parseRights(const Context& ctx, const RightFlags& current) {
    // Starts from all-false flags. "all" sets every flag, reserved ones included, and "none"
    // returns them all false. A number list copies the reserved flags from current and then sets
    // flag n-1 for each number, so "1,2,5" sets flags 0, 1 and 4 and replaces the old rights
    // rather than adding to them. A repeated number just sets the same flag again.
    auto text = ctx.args.option("rights");
    if (!text) return std::nullopt;
    RightFlags flags{};
    if (*text == "all") {
        flags.fill(true);
        return flags;
    }
    if (*text == "none") return flags;
    // Reserved flags stay as they were: only select-all and clear-all touch them.
    for (int i = kRightCount; i < kRightFlagCount; ++i) flags[i] = current[i];
    std::stringstream in(*text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int n = 0;
        // The length and digit tests run before stoi, so stoi only ever sees one or two digits.
        // "-1", " 2" and "123" all end in the usage error, as does the empty piece in ",1" or
        // "1,,2".
        if (part.empty() || part.size() > 2 ||
            part.find_first_not_of("0123456789") != std::string::npos ||
            (n = std::stoi(part)) < 1 || n > kRightCount)
            throw UsageError("--rights takes all, none or numbers 1 to 17 such as 1,2,5");
        flags[n - 1] = true;
    }
    return flags;
}

// Joins the captions of the set rights 0..kRightCount-1 with ";" and skips the reserved flags.
// Flags 0 and 4 give "caption0;caption4", and no set right gives an empty string.
std::string rightCaptions(const RightFlags& flags) {
    std::string out;
    for (int i = 0; i < kRightCount; ++i) {
        if (!flags[i]) continue;
        if (!out.empty()) out += ";";
        out += rightDefinitions()[i].caption;
    }
    return out;
}

// Counts characters with characterCount against kMaxPasswordChars; an absent option and an empty
// one both pass.
void checkPasswordOption(const std::optional<std::string>& password) {
    if (password && characterCount(*password) > kMaxPasswordChars)
        throw UsageError("--new-password takes at most 6 characters");
}

int targetId(Database& db, const std::string& name) {
    auto op = findOperator(db, name);
    if (!op) throw CommandFailed("操作员不存在: " + name);
    return op->id;
}

// Expects exactly three positional words and returns the third as the operator name. Fewer ask for
// the name, and more quote the first extra word.
std::string targetName(const Context& ctx, const std::string& sub) {
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("operator " + sub + " needs the operator's name");
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    return words[2];
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    TextTable t{{{"id", true, CellKind::Integer}, {"name"}, {"has_password"}, {"rights"}}, {}};
    for (const auto& r : listOperatorRecords(li.set.db))
        t.rows.push_back(
            {std::to_string(r.id), r.name, r.hasPassword ? "yes" : "no", rightCaptions(r.flags)});
    emitListing(ctx, t, {"", "操作员", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int add(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"name", "new-password", "rights"});
    const std::string name = ctx.args.require("name");
    const auto password = ctx.args.option("new-password");
    checkPasswordOption(password);
    // Parsed before logging in so a bad --rights stops early. With empty current flags a number
    // list leaves the reserved flags false, and without --rights the draft keeps the flags
    // newOperatorDraft gave it.
    const auto rights = parseRights(ctx, {});
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    DraftResult d = newOperatorDraft(li.set.db);
    ctx.check(d.outcome);
    d.draft->name = name;
    d.draft->password = password;
    if (rights) d.draft->flags = *rights;
    checkAnswered(ctx, saveOperator(li.set.db, *d.draft, ctx.asker(), li.session.operatorName));
    // The new operator's id is read as the id of the last entry listOperators returns.
    ctx.out << listOperators(li.set.db).back().id << '\n';
    return 0;
}

int setRights(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"rights", "new-password"});
    const std::string name = targetName(ctx, "set-rights");
    // Requiring --rights here is what lets the second parseRights call below be dereferenced
    // without a check.
    if (!ctx.args.option("rights")) throw UsageError("missing option --rights");
    parseRights(ctx, {});  // usage errors before logging in
    const auto password = ctx.args.option("new-password");
    checkPasswordOption(password);
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    DraftResult d = editOperatorDraft(li.set.db, targetId(li.set.db, name));
    ctx.check(d.outcome);
    // Parsed again with the draft's flags as current, so a number list keeps the operator's stored
    // reserved flags.
    d.draft->flags = *parseRights(ctx, d.draft->flags);
    // Set from the option even when it is absent, so the draft then holds nullopt; saveOperator
    // decides what that means.
    d.draft->password = password;
    checkAnswered(ctx, saveOperator(li.set.db, *d.draft, ctx.asker(), li.session.operatorName));
    return 0;
}

int passwd(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"old", "new"});
    const std::string newPassword = ctx.args.require("new");
    // --old defaults to an empty string, and the new password fills both the new and the repeated
    // field; length rules are left to changeOwnPassword.
    PasswordChange change{ctx.args.option("old").value_or(""), newPassword, newPassword};
    LoggedIn li = openAndLogin(ctx);
    const Outcome r =
        changeOwnPassword(li.set.db, li.session.operatorId, li.session.operatorName, change);
    ctx.check(r);
    if (!r.message.empty()) ctx.out << terminalText(r.message) << '\n';
    return 0;
}

// Serves clear-password and delete. The name is resolved to an id after the right check, and sub
// picks which call runs with ctx.asker().
int removeOrClear(Context& ctx, const std::string& sub) {
    rejectUnknownInSet(ctx.args, {});
    const std::string name = targetName(ctx, sub);
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kAllowedCommand, ctx.errorSink(li.set.entry.name));
    const int id = targetId(li.set.db, name);
    checkAnswered(ctx, sub == "delete" ? deleteOperator(li.set.db, id, ctx.asker())
                                       : clearOperatorPassword(li.set.db, id, ctx.asker()));
    return 0;
}

}  // namespace

int operatorCommand(Context& ctx, const std::string& sub) {
    // Help is checked first, so "operator add --help" prints the usage without checking add's
    // arguments.
    if (ctx.args.flag("help") || sub == "help") {
        ctx.out << operatorHelp();
        return 0;
    }
    if (sub.empty())
        throw UsageError(
            "operator needs list, add, set-rights, passwd, clear-password or delete "
            "(operator help)");
    if (sub == "list") return list(ctx);
    if (sub == "add") return add(ctx);
    if (sub == "set-rights") return setRights(ctx);
    if (sub == "passwd") return passwd(ctx);
    if (sub == "clear-password" || sub == "delete") return removeOrClear(ctx, sub);
    throw UsageError("unknown operator command " + quotedExcerpt(sub) + " (operator help)");
}

}  // namespace chenglan::cli
