// set list | set create | set delete | set attach

#include <sstream>

#include "cli/cli_context.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan::cli {
namespace {

// Handles the account-set commands that work on the set list rather than inside one set.
// setCommand first passes restore, info, options and relength to their own handlers. For list,
// attach, create and delete it builds one AccountSets over the home folder and hands it to the
// chosen handler. Each handler rejects unknown options before doing any work. Create and attach
// print the new code alone on ctx.out and the message on ctx.err.
std::array<int, 6> parseLengths(const std::string& text) {
    std::array<int, 6> out{};
    std::stringstream in(text);
    std::string part;
    std::size_t n = 0;
    // Accepts exactly six comma-separated parts, so "4,3,2,2,2,2" gives {4,3,2,2,2,2}. A seventh
    // part, an empty part as in "4,,2", a three-digit part or a sign all raise the same
    // UsageError.
    while (std::getline(in, part, ',')) {
        // The n check comes first, so a seventh part never writes past the array. The digit check
        // before stoi keeps every value within 0..99.
        if (n >= out.size() || part.empty() || part.size() > 2 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("--lengths takes six numbers such as 4,3,2,2,2,2");
        out[n++] = std::stoi(part);
    }
    // Too few parts end the loop early and are refused here; for "4,3,2", n is 3.
    if (n != out.size()) throw UsageError("--lengths takes six numbers such as 4,3,2,2,2,2");
    return out;
}

// known is taken by value, so adding home, format and help changes only this copy. Only the first
// unknown option is named in the error.
void rejectUnknown(const Args& args, std::set<std::string> known) {
    known.insert({"home", "format", "help"});
    auto extra = args.unknown(known);
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
}

int listSets(Context& ctx, AccountSets& sets) {
    rejectUnknown(ctx.args, {"out", "all"});
    const bool all = ctx.args.flag("all");
    TextTable t{{{"code"}, {"name"}, {"current"}}, {}};
    if (all) t.columns.push_back({"note"});
    // currentCode is read once, and each listed code is compared with it to mark the current set
    // with *.
    const std::string current = sets.currentCode();
    for (const auto& e : sets.list()) {
        t.rows.push_back({e.code, e.name, e.code == current ? "*" : ""});
        // With --all the table has a fourth column, so each set row gets an empty note cell to
        // match the column count.
        if (all) t.rows.back().push_back("");
    }
    // Stray files come after the listed sets. Each is named by its file stem and has empty name
    // and current cells.
    if (all)
        for (const auto& file : sets.strayFiles())
            t.rows.push_back({file.stem().string(), "", "",
                              "未列入帐套列表的文件 " + file.string() + " (可用 set attach 列入)"});
    // The listing goes out whole; what could not be read is said beside it.
    for (const auto& problem : sets.configProblems()) ctx.err << problem << '\n';
    emitListing(ctx, t, {"", "帐套", {}});
    return 0;
}

int attachSet(Context& ctx, AccountSets& sets) {
    rejectUnknown(ctx.args, {"name"});
    const auto& words = ctx.args.positional();
    // positional() also holds set and attach, so the file is words[2].
    if (words.size() < 3) throw UsageError("set attach needs the account-set file");
    AttachResult r = sets.attach(words[2], ctx.args.require("name"));
    ctx.check(r.outcome);
    ctx.err << terminalText(r.outcome.message) << '\n';
    // Only the code goes to ctx.out, which lets a script capture it apart from the message on
    // ctx.err.
    ctx.out << r.code << '\n';
    return 0;
}

}  // namespace

std::string setHelp() {
    return "Usage:\n"
           "  chenglan-cli set list [--all] [--format table|csv|json]\n"
           "  chenglan-cli set create --name N --year Y --month M [--lengths 4,3,2,2,2,2]\n"
           "      [--same-reviewer yes|no] [--edit-others yes|no] [--post-unreviewed yes|no]\n"
           "  chenglan-cli set delete CODE [--yes|--no] [--password P]\n"
           "  chenglan-cli set attach FILE --name N\n"
           "  chenglan-cli --set CODE --user NAME set info|options|relength   (set info --help)\n"
           "Deleting asks for the administrator's password and a confirmation.\n"
           "set list reports what in Config.ini could not be read; --all also lists files\n"
           "in data/ that no listed set owns.\n"
           "set attach lists an account-set file again (after a lost or damaged Config.ini)\n"
           "once it opens with the key and holds one ztxx row: data/CODE.db keeps its code,\n"
           "any other file is copied into data/ under a new code and left where it was.\n";
}

int setCommand(Context& ctx) {
    const auto& words = ctx.args.positional();
    // restore and the in-set subcommands are sent on before the help check, so their own --help
    // text is used. This also happens before AccountSets is built.
    if (words.size() >= 2 && words[1] == "restore") return setRestoreCommand(ctx);
    if (words.size() >= 2 &&
        (words[1] == "info" || words[1] == "options" || words[1] == "relength"))
        return setInfoCommand(ctx, words[1]);
    // With --help, setHelp is printed whatever subcommand follows. With no subcommand and no
    // --help, the command is a usage error.
    if (ctx.args.flag("help") || words.size() < 2) {
        if (!ctx.args.flag("help")) throw UsageError("set needs list, create, delete or attach");
        ctx.out << setHelp();
        return 0;
    }
    AccountSets sets(ctx.home, ctx.errorSink());
    const std::string& sub = words[1];
    if (sub == "list") return listSets(ctx, sets);
    if (sub == "attach") return attachSet(ctx, sets);
    if (sub == "create") {
        rejectUnknown(ctx.args, {"name", "year", "month", "lengths", "same-reviewer", "edit-others",
                                 "post-unreviewed"});
        CreateRequest req;
        req.name = ctx.args.require("name");
        // year is read with a placeholder 0 and then required by presence, so a missing --year is
        // reported after --name has been checked. month defaults to 1, and req.segments is set
        // only when --lengths is given.
        req.year = ctx.args.intOption("year").value_or(0);
        if (!ctx.args.option("year")) throw UsageError("missing option --year");
        req.month = ctx.args.intOption("month").value_or(1);
        if (auto l = ctx.args.option("lengths")) req.segments = parseLengths(*l);
        // When these options are absent, same-reviewer and edit-others default to yes and
        // post-unreviewed defaults to no.
        req.sameReviewerAllowed = ctx.args.yesNoOption("same-reviewer").value_or(true);
        req.editOthersAllowed = ctx.args.yesNoOption("edit-others").value_or(true);
        req.postUnreviewedAllowed = ctx.args.yesNoOption("post-unreviewed").value_or(false);
        CreateResult r = sets.create(req);
        ctx.check(r.outcome);
        ctx.err << terminalText(r.outcome.message) << '\n';
        ctx.out << r.code << '\n';
        return 0;
    }
    if (sub == "delete") {
        rejectUnknown(ctx.args, {"yes", "no", "password"});
        if (words.size() < 3) throw UsageError("set delete needs the account-set code");
        // The password is obtained before remove runs, and the confirmation comes through
        // ctx.asker().
        const std::string password = ctx.password();
        // No set is open in this process.
        ctx.check(sets.remove(words[2], password, ctx.asker()));
        return 0;
    }
    // Any other second word is a usage error and is shown through quotedExcerpt.
    throw UsageError("unknown set command " + quotedExcerpt(sub));
}

}  // namespace chenglan::cli
