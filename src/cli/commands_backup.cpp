// backup [FILE] | restore FILE | compact, inside an account set.

#include "cli/cli_context.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/backup.h"
#include "core/shell/compaction.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

// Help for the three commands. backupCommand prints it for --help before rejecting unknown options
// or logging in.
std::string backupHelp() {
    return "Usage (inside an account set, --set CODE --user NAME [--password P]):\n"
           "  chenglan-cli ... backup [FILE]        write a backup; never replaces a file.\n"
           "      Without FILE: <program folder>/bak/<code>-<year>-<month>-<day>.bak\n"
           "  chenglan-cli ... restore FILE [--yes]  put a backup in place of the account set;\n"
           "      the replaced state is kept as data/<code>.old\n"
           "  chenglan-cli ... compact               compact the database file\n"
           "backup and restore need the right \"帐套备份、恢复\". restore asks for confirmation\n"
           "(--yes / --no, else the terminal; without a terminal the answer is No).\n";
}

// Bundles what the backup, restore and compaction routines share: the program home, the set's
// code, the key from the AccountSets registry, the operator, and an error sink named after the
// set.
BackupScope scopeOf(Context& ctx, const LoggedIn& li) {
    return {ctx.home, li.set.entry.code, AccountSets(ctx.home).key(), li.session.operatorName,
            ctx.errorSink(li.set.entry.name)};
}

// The bounds are inclusive and count the command word itself. "backup FILE" is two words and
// "compact" is one.
void requireWords(const std::vector<std::string>& words, std::size_t min, std::size_t max,
                  const std::string& usage) {
    if (words.size() < min || words.size() > max) throw UsageError(usage);
}

int backup(Context& ctx) {
    const auto& words = ctx.args.positional();
    requireWords(words, 1, 2, "backup takes at most one file name");
    // The right is checked only after login, since it belongs to the logged-in session.
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, "数据备份", ctx.errorSink(li.set.entry.name));
    // An explicit FILE is used as given. Otherwise the name comes from the set's code and today's
    // local date, inside the backup folder that prepareBackupFolder returns under the home.
    const std::filesystem::path target =
        words.size() > 1
            ? std::filesystem::path(words[1])
            : prepareBackupFolder(ctx.home) / proposedBackupName(li.set.entry.code, localToday());
    const Outcome outcome = backupAccountSet(li.set.db, scopeOf(ctx, li), target);
    ctx.check(outcome);
    // The status message goes to the error stream, so standard output carries only the backup's
    // path for scripts to capture.
    ctx.err << terminalText(outcome.message) << '\n';
    ctx.out << target.string() << '\n';
    return 0;
}

int restore(Context& ctx) {
    const auto& words = ctx.args.positional();
    requireWords(words, 2, 2, "restore needs the backup file");
    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, "数据恢复", ctx.errorSink(li.set.entry.name));
    // Replacing the account set is not done on a default answer.
    if (!ctx.asker()(Question{kMsgConfirmRestore, "操作确认", false})) return 1;
    const RestoreResult result = restoreAccountSet(li.set.db, scopeOf(ctx, li), words[1]);
    ctx.check(result.outcome);
    ctx.out << terminalText(result.outcome.message) << '\n';
    return 0;
}

// Unlike backup and restore, compaction checks no command right after login.
int compact(Context& ctx) {
    requireWords(ctx.args.positional(), 1, 1, "compact takes no arguments");
    LoggedIn li = openAndLogin(ctx);
    const Outcome outcome = compactAccountSet(li.set.db, scopeOf(ctx, li));
    ctx.check(outcome);
    ctx.out << terminalText(outcome.message) << '\n';
    return 0;
}

}  // namespace

// Dispatches on the command word. The empty set given to rejectUnknownInSet means none of the
// three commands accepts options of its own.
int backupCommand(Context& ctx, const std::string& command) {
    if (ctx.args.flag("help")) {
        ctx.out << backupHelp();
        return 0;
    }
    rejectUnknownInSet(ctx.args, {});
    if (command == "backup") return backup(ctx);
    if (command == "restore") return restore(ctx);
    if (command == "compact") return compact(ctx);
    throw UsageError("unknown command " + quotedExcerpt(command));
}

}  // namespace chenglan::cli
