// key change: a pass phrase of the user's own for every account-set file.

#include "cli/cli_context.h"
#include "core/shell/key_change.h"
#include "core/shell/key_change_admin.h"

namespace chenglan::cli {
namespace {

// Implements key change. keyCommand checks the options and the single word change, verifies each
// account set's administrator password through checkKeyChangeAdministrators, obtains and vets the
// new pass phrase, and asks for confirmation; only after all of that does changeDatabaseKey
// re-encrypt. administratorPasswords returns a callable that takes a set name and yields either
// one shared password or a prompt for each set. newPassphrase takes --new-key, or two terminal
// entries that must match. Because of this order, a wrong password, a refused pass phrase or a
// declined question stops the command before any file changes.
std::string keyHelp() {
    return "Usage:\n"
           "  chenglan-cli key change [--new-key PASSPHRASE] [--password P] [--yes|--no]\n"
           "Re-encrypts every account set (data/*.db), the template data/test2.db, the\n"
           "data/*.old files and the automatic backups data/Bak/*.bak with a new pass\n"
           "phrase and stores it as [Database] Key in Config.ini (readable by its owner\n"
           "only). Without --new-key the pass phrase is asked twice on the terminal.\n"
           "At least 8 characters. Close the program on every window first.\n"
           "The change needs the administrator's password of every account set: --password\n"
           "(or $CHENGLAN_PASSWORD) when it is the same for all, otherwise each is asked on\n"
           "the terminal.\n"
           "--new-key shows in the process list of the machine; the prompt does not.\n"
           "A change that is stopped part-way is completed when the program next starts;\n"
           "until then every file opens with the old or the new key.\n"
           "Backups written elsewhere before the change (数据备份, the exit backup) keep\n"
           "the old key and cannot be restored with the new one: keep the old key.\n";
}

// --new-key wins over the terminal. Without it, a terminal that can read secrets is required; an
// entry that reads nothing fails, and two different entries fail. The length is checked
// afterwards, by checkNewPassphrase.
std::string newPassphrase(Context& ctx) {
    if (auto key = ctx.args.option("new-key")) return *key;
    if (!ctx.terminal.readSecret) throw UsageError("key change needs --new-key or a terminal");
    auto first = ctx.terminal.readSecret("新密钥: ");
    auto second = ctx.terminal.readSecret("再输入一次: ");
    if (!first || !second) throw CommandFailed("没有输入新密钥。");
    if (*first != *second) throw CommandFailed("两次输入的新密钥不一样。");
    return *first;
}

// One password for every set from --password or the environment, or one
// asked per set on the terminal.
AdministratorPassword administratorPasswords(Context& ctx) {
    // If --password is given, the environment variable is set, or there is no terminal,
    // ctx.password() is called once and its value is captured, so every set receives the same
    // password.
    if (ctx.args.option("password") || std::getenv("CHENGLAN_PASSWORD") || !ctx.terminal.readSecret)
        return [password = ctx.password()](const std::string&) { return password; };
    // This lambda captures ctx by reference, so it must not outlive ctx. It prompts once for each
    // set name it is called with.
    return [&ctx](const std::string& set) {
        return ctx.terminal.readSecret("帐套 " + set + " 的系统管理员密码: ");
    };
}

}  // namespace

int keyCommand(Context& ctx) {
    const auto& words = ctx.args.positional();
    if (ctx.args.flag("help")) {
        ctx.out << keyHelp();
        return 0;
    }
    // Any option outside this list is refused before any password or file is touched.
    auto extra = ctx.args.unknown({"home", "format", "help", "yes", "no", "new-key", "password"});
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
    if (words.size() != 2 || words[1] != "change") throw UsageError("key takes: change");
    // The passwords are checked before the new pass phrase is asked, so a wrong password fails
    // without a pass-phrase prompt.
    ctx.check(checkKeyChangeAdministrators(ctx.home, administratorPasswords(ctx)));
    const std::string passphrase = newPassphrase(ctx);
    // A non-empty return value is the text of the refusal.
    const std::string refusal = checkNewPassphrase(passphrase, "");
    if (!refusal.empty()) throw CommandFailed(refusal);
    // A declined answer throws kMsgCancelled before changeDatabaseKey runs, so nothing is
    // re-encrypted.
    if (!ctx.asker()(
            Question{"确认更改所有帐套文件的密钥吗？\r" + std::string(kMsgOldBackupsKeepTheirKey),
                     "操作确认", false}))
        throw CommandFailed(kMsgCancelled);
    // The final message is printed only after ctx.check has been given the outcome.
    const KeyChangeResult result = changeDatabaseKey(ctx.home, passphrase, ctx.errorSink());
    ctx.check(result.outcome);
    ctx.out << terminalText(result.outcome.message) << '\n';
    return 0;
}

}  // namespace chenglan::cli
