// set restore CODE FILE: a backup in place of an account set that no longer opens.

#include "cli/cli_context.h"
#include "core/shell/set_restore.h"

namespace chenglan::cli {

// Runs set restore without logging into the set. After handling --help, it checks the options and
// that exactly CODE and FILE follow. It then passes the code, backup file, password, confirmation
// source and error sink to restoreUnopenableAccountSet. The outcome goes through checkAnswered,
// and its message is printed on ctx.out.
std::string setRestoreHelp() {
    return "Usage:\n"
           "  chenglan-cli set restore CODE FILE [--yes|--no] [--password P]\n"
           "Puts the backup FILE in place of the account set CODE without logging into it,\n"
           "for a set that can no longer be opened. The backup must be a sound account set;\n"
           "--password is the password of the backup's administrator. The replaced file is\n"
           "kept as data/CODE.damaged. Asks for confirmation (--yes / --no, else the\n"
           "terminal; without a terminal the answer is No).\n";
}

int setRestoreCommand(Context& ctx) {
    // Help is handled before the option check, so --help together with any other options still
    // prints the text.
    if (ctx.args.flag("help")) {
        ctx.out << setRestoreHelp();
        return 0;
    }
    auto extra = ctx.args.unknown({"home", "format", "help", "yes", "no", "password"});
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
    const auto& words = ctx.args.positional();
    // positional() also holds set and restore, so four words means exactly CODE and FILE. Missing
    // or extra words are both refused.
    if (words.size() != 4) throw UsageError("set restore needs the account-set code and the file");
    AccountSets sets(ctx.home, ctx.errorSink());
    const Outcome outcome = restoreUnopenableAccountSet(sets, words[2], words[3], ctx.password(),
                                                        ctx.asker(), ctx.errorSink());
    checkAnswered(ctx, outcome);
    ctx.out << terminalText(outcome.message) << '\n';
    return 0;
}

}  // namespace chenglan::cli
