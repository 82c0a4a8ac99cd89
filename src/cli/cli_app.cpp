/*
 * Runs one command-line call and turns it into an exit code. The words are parsed twice: once to
 * learn whether --out is present and so whether --force may be stripped, then for real. A Context
 * with the program home, output format, streams and error log is built. An interrupted key change
 * is finished and the --out file checked before the first word picks the handler. Handlers use the
 * Context for questions, passwords and outcome checks, and every error ends as a message on err
 * with exit code 2 for usage and invalid-argument errors or 1 otherwise.
 */
#include "cli/cli_app.h"

#include <cstdlib>
#include <iostream>

#include "cli/cli_context.h"
#include "cli/commands_asset.h"
#include "cli/commands_carry.h"
#include "cli/commands_payroll.h"
#include "cli/commands_print.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/key_change.h"

namespace chenglan::cli {
namespace {

// Any option not listed here or in kAssetValueOptions is parsed as a flag, so a new option that
// takes a value must be added; otherwise its value lands among the positional words.
const std::set<std::string> kValueOptions = {
    "home", "dim", "by", "format", "set", "user", "password", "date", "name", "year", "month",
    "lengths", "level", "same-reviewer", "edit-others", "post-unreviewed", "rights", "old", "new",
    "new-password", "operator", "from", "to", "keyword", "parent", "segment", "direction",
    "mnemonic", "unit", "currency", "rate", "ncye", "ljjf", "ljdf", "out", "source", "new-key",
    "number", "attachments", "line", "text", "code", "kind", "from-date", "to-date", "from-number",
    "to-number", "reviewed", "posted", "account", "column", "rename", "to-account", "from-account",
    "summary", "from-amount", "to-amount", "mode", "pair", "period", "item", "file", "new-code",
    "amount",
    // payroll
    "dept", "sex", "post", "education", "employed", "joined", "born", "id-card", "native-place",
    "postcode", "home-phone", "phone", "address", "email", "remark", "category", "formula",
    "in-use", "debit", "credit",
    // settings
    "length", "fill", "side", "cut"};

// Every option that takes a value: the list above and those of asset.
std::set<std::string> valueOptions() {
    // The set is built again on each call; a name in both lists is kept once.
    std::set<std::string> all = kValueOptions;
    all.insert(kAssetValueOptions.begin(), kAssetValueOptions.end());
    return all;
}

// Printed for --help with no command, for the word help, and after every usage error.
constexpr const char* kUsage =
    "Usage: chenglan-cli [--home DIR] [--format table|csv|json|xlsx|pdf [--out FILE]] COMMAND\n"
    "\n"
    "Account sets:\n"
    "  set list [--all]                 list the account sets (--all: also unlisted files)\n"
    "  set create --name N --year Y --month M [--lengths 4,3,2,2,2,2]\n"
    "             [--same-reviewer yes|no] [--edit-others yes|no] [--post-unreviewed yes|no]\n"
    "  set delete CODE [--yes] [--password P]   (the administrator's password)\n"
    "  set attach FILE --name N         list an existing account-set file again\n"
    "  set restore CODE FILE [--yes] [--password P]   a backup in place of a set that\n"
    "                                   no longer opens (the backup's administrator)\n"
    "  key change [--new-key K] [--yes]  re-encrypt every account-set file with a new key\n"
    "  set info | set options | set relength   the account-set information\n"
    "                                   (set info --help)\n"
    "\n"
    "Inside an account set (--set CODE --user NAME [--password P] [--date YYYY-MM-DD]):\n"
    "  login                            log in and show the session\n"
    "  chart list [--level N]           the chart of accounts\n"
    "  log list | log filter | log delete   the operation log (filters: --operator, --from,\n"
    "                                   --to, --keyword)\n"
    "  operator list|add|set-rights|passwd|clear-password|delete\n"
    "  backup [FILE] | restore FILE [--yes] | compact\n"
    "  chart add|update|delete|split|export|import\n"
    "  opening list|set|import|start|unstart\n"
    "  currency list|add|update|delete\n"
    "  layout list|export|import|delete --source NAME   the print layouts of a window\n"
    "  voucher add|update|delete|copy|show|list|next-number|import|export|print   vouchers\n"
    "  phrase list|add|update|delete    the summary phrases\n"
    "  settings show|set|slots|import-chart|import-phrases   the settings (settings --help)\n"
    "  book journal|detail|general|balance|multicolumn|summary|trial|taccount|quantity\n"
    "                                   the books and reports (book --help)\n"
    "  aux list|add|update|delete|export|import|opening|ledger --dim dept|project|partner|stat\n"
    "                                   the auxiliary dimensions (aux --help)\n"
    "  carry-forward [--mode pairs|auto] [--save] | carry-forward pairs list|add|delete\n"
    "                                   the profit-and-loss carry-forward voucher\n"
    "  asset category|method|condition|card|decrease|workload|depreciate|undepreciate|\n"
    "        voucher|query ...          fixed assets and their depreciation (asset --help)\n"
    "  payroll employee|item|data|calc|sheet|allocation|voucher   wages (payroll help)\n"
    "  statement list|new|rename|delete|fill|show   the financial statements (statement --help)\n"
    "  formula check|eval TEXT          the statement formula gate and evaluator\n"
    "  cashflow code|pending|split|show|value   cash-flow codes, voucher splits and\n"
    "                                   statement figures (cashflow --help)\n"
    "  period list | close [--yes|--no] | reopen --yes   month-end closing and reverse\n"
    "                                   closing of the session's month (period --help)\n"
    "  words AMOUNT [--plain]           an amount in Chinese capital numerals\n"
    "  verify [--year Y] [--repair]     check accountcount and the vouchers (exit 1 on a\n"
    "                                   difference)\n"
    "\n"
    "Listings (set list, chart list, log list ...) go to --out FILE when given; xlsx and\n"
    "pdf need it. A pdf is printed through the first layout of the listing's window.\n"
    "An existing --out file is replaced only after a Yes at the terminal or with --force.\n"
    "The program folder is --home DIR, else $CHENGLAN_HOME, else ~/.local/share/chenglan.\n"
    "The password may also come from $CHENGLAN_PASSWORD or a terminal prompt.\n"
    "Use COMMAND --help for the options of one command.\n";

}  // namespace

// Turns each \r into \n, then drops trailing spaces only, so "A\r\rB  " becomes "A\n\nB".
std::string terminalText(const std::string& message) {
    std::string out;
    for (char c : message) out += c == '\r' ? '\n' : c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The sink captures this, so it must not outlive the Context; each text is appended to the error
// log under setName.
ErrorSink Context::errorSink(const std::string& setName) {
    return [this, setName](const std::string& text) { errorLog.append(setName, text); };
}

// --yes wins when both --yes and --no are given. With no terminal, or when askYesNo gives no
// answer, the question's own default is used, so a script without either flag gets defaultYes.
Asker Context::asker() {
    return [this](const Question& q) {
        if (args.flag("yes")) return true;
        if (args.flag("no")) return false;
        if (terminal.askYesNo)
            if (auto a = terminal.askYesNo(terminalText(q.text), q.defaultYes)) return *a;
        return q.defaultYes;
    };
}

// The option was already checked for UTF-8 while parsing; the environment and the prompt are
// checked here. An empty string comes back when no source gives a password.
std::string Context::password() {
    if (auto p = args.option("password")) return *p;
    if (const char* env = std::getenv("CHENGLAN_PASSWORD")) {
        if (!isValidUtf8(env)) throw UsageError("$CHENGLAN_PASSWORD is not valid UTF-8 text");
        return env;
    }
    if (terminal.readSecret)
        if (auto p = terminal.readSecret("密码: ")) {
            if (!isValidUtf8(*p)) throw UsageError("the password typed is not valid UTF-8 text");
            return *p;
        }
    return {};
}

void Context::check(const Outcome& outcome) {
    if (!outcome.ok) throw CommandFailed(outcome.message);
}

// A failure with no message is taken as a No to a question and reported as kMsgCancelled. A
// failure with a message goes through check, so both end in CommandFailed and exit code 1.
void checkAnswered(Context& ctx, const Outcome& outcome) {
    if (!outcome.ok && outcome.message.empty()) throw CommandFailed(kMsgCancelled);
    ctx.check(outcome);
}

// Help comes before dispatch: --help prints the help text even after a valid subcommand word.
int runSubcommand(Context& ctx, std::string_view command, const std::string& sub,
                  const std::string& help, const std::vector<Subcommand>& subs) {
    if (ctx.args.flag("help") || sub == "help") {
        ctx.out << help;
        return 0;
    }
    for (const Subcommand& s : subs)
        if (s.name == sub) return s.run(ctx);
    std::string names;
    // Joins the names as prose: for list, add and delete, i=0 adds nothing, i=1 adds ", " and i=2,
    // the last, adds " or ", giving "list, add or delete"; a single name has no separator.
    for (std::size_t i = 0; i < subs.size(); ++i)
        names += (i == 0 ? "" : i + 1 == subs.size() ? " or " : ", ") + std::string(subs[i].name);
    const std::string cmd(command);
    // A missing subcommand and an unknown one get different messages; both point to the command's
    // help.
    if (sub.empty()) throw UsageError(cmd + " needs " + names + " (" + cmd + " help)");
    throw UsageError("unknown " + cmd + " command " + quotedExcerpt(sub) + " (" + cmd + " help)");
}

int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err,
           const Terminal& terminal) {
    try {
        // --force (replace an existing --out file) goes with --out in every command.
        std::vector<std::string> arguments(argv);
        // The first parse is only for --out, and it throws on bad UTF-8 just as the second does.
        // Because of the short-circuit, every "--force" is erased only when --out is present;
        // otherwise it stays and reaches the command as an ordinary flag.
        const bool force = Args(argv, valueOptions()).option("out").has_value() &&
                           std::erase(arguments, "--force") > 0;
        Args args(arguments, valueOptions());
        const auto& words = args.positional();
        // With no words, only --help prints the usage; everything else is a usage error.
        if (words.empty()) {
            if (args.flag("help")) {
                out << kUsage;
                return 0;
            }
            throw UsageError("no command given");
        }
        ProgramHome home = ProgramHome::resolve(args.option("home"));
        // "voucher export --format ledger" writes a journal, no listing.
        const std::string formatName = args.option("format").value_or("table");
        // Only "voucher export" takes the ledger format past parseFormat; anywhere else "ledger"
        // goes to parseFormat together with whether --out was given.
        const bool journal = formatName == "ledger" && words.size() >= 2 && words[0] == "voucher" &&
                             words[1] == "export";
        const Format format =
            journal ? Format::Table : parseFormat(formatName, args.option("out").has_value());
        // replaceOutFile is true only when --force came with --out.
        Context ctx{home, format, args, out, err, terminal, ErrorLog(home.folder()), force};
        // A key change stopped part-way is completed before any file is opened.
        for (const auto& problem : finishInterruptedKeyChange(home))
            err << "chenglan-cli: " << problem << '\n';
        // The --out check runs before any handler, so it applies before the command does work;
        // with --help it is skipped.
        if (!args.flag("help")) checkOutFile(ctx);
        // The right every command inside an account set is checked against at login.
        ctx.menuCommand = menuCommandOf(args);
        // set and key are dispatched before any account-set command. The group below shares
        // sessionCommand, which gets the first word itself; the rest get the second word as their
        // subcommand, empty when missing, which runSubcommand reports.
        if (words[0] == "set") return setCommand(ctx);
        if (words[0] == "key") return keyCommand(ctx);
        if (words[0] == "login" || words[0] == "chart" || words[0] == "log" ||
            words[0] == "operator" || words[0] == "backup" || words[0] == "restore" ||
            words[0] == "compact" || words[0] == "opening" || words[0] == "currency" ||
            words[0] == "layout")
            return sessionCommand(ctx, words[0]);
        const std::string sub = words.size() > 1 ? words[1] : "";
        if (words[0] == "voucher") return voucherCommand(ctx, sub);
        if (words[0] == "phrase") return phraseCommand(ctx, sub);
        if (words[0] == "settings") return settingsCommand(ctx, sub);
        if (words[0] == "book") return bookCommand(ctx, sub);
        if (words[0] == "aux") return auxCommand(ctx, sub);
        if (words[0] == "carry-forward") return carryForwardCommand(ctx, sub);
        if (words[0] == "asset") return assetCommand(ctx, sub);
        if (words[0] == "payroll") return payrollCommand(ctx, sub);
        if (words[0] == "statement") return statementCommand(ctx, sub);
        if (words[0] == "formula") return formulaCommand(ctx, sub);
        if (words[0] == "cashflow") return cashflowCommand(ctx, sub);
        if (words[0] == "period") return periodCommand(ctx, sub);
        if (words[0] == "words") return wordsCommand(ctx);
        if (words[0] == "verify") return verifyCommand(ctx);
        if (words[0] == "help") {
            out << kUsage;
            return 0;
        }
        throw UsageError("unknown command " + quotedExcerpt(words[0]));
    } catch (const UsageError& e) {
        err << "chenglan-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::invalid_argument& e) {
        err << "chenglan-cli: " << e.what() << '\n';
        return 2;
    } catch (const CommandFailed& e) {
        err << terminalText(e.what()) << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "chenglan-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace chenglan::cli
