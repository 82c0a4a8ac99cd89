#pragma once
// What every command of the command line works with.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/cli_app.h"
#include "cli/output.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/account_sets.h"
#include "core/shell/error_log.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan::cli {

// A refusal with the system's own message: printed to stderr, exit code 1.
class CommandFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Context {
    ProgramHome home;
    Format format = Format::Table;
    Args args;
    std::ostream& out;
    std::ostream& err;
    const Terminal& terminal;
    ErrorLog errorLog;
    bool replaceOutFile = false;  // --force: an existing --out file is replaced unasked
    // The main-menu command whose window this command stands for; its right is
    // checked at login. Empty = logging in is enough; none = not known, refused.
    std::optional<std::string> menuCommand = std::nullopt;

    ErrorSink errorSink(const std::string& setName = {});
    // A question of an operation: --yes / --no, else the terminal, else the default.
    Asker asker();
    // --password, else $CHENGLAN_PASSWORD, else a terminal prompt, else empty.
    std::string password();
    // Throws CommandFailed carrying the message when the outcome is a failure.
    void check(const Outcome& outcome);
};

// The message text as a terminal shows it: the box's \r line breaks become \n.
std::string terminalText(const std::string& message);

// A logged-in operator inside the account set of --set.
struct LoggedIn {
    OpenedAccountSet set;
    Session session;
};
// Opens --set and logs --user in, as the account-set and operator windows do,
// and refuses an operator without the right of ctx.menuCommand.
LoggedIn openAndLogin(Context& ctx);
// The main-menu command whose right a session command needs (see
// Context::menuCommand); nullopt for a command no window stands for.
std::optional<std::string> menuCommandOf(const Args& args);
// Refuses with "您没有使用授权！  " when the operator's rights do not cover the command.
void requireCommand(const Session& session, std::string_view command, const ErrorSink& errorLog);
// Usage error for options outside `known` and the options every set command takes.
void rejectUnknownInSet(const Args& args, std::set<std::string> known);

// One subcommand of a command and what runs it.
struct Subcommand {
    std::string_view name;
    std::function<int(Context&)> run;
};
// Runs `sub` of `command`: its help for --help or "help", a usage error naming
// the subcommands when `sub` is missing or unknown.
int runSubcommand(Context& ctx, std::string_view command, const std::string& sub,
                  const std::string& help, const std::vector<Subcommand>& subs);
inline constexpr const char* kMsgCancelled = "已取消，什么也没有改。";
// A question answered No: a refusal without a text of the operation's own.
void checkAnswered(Context& ctx, const Outcome& outcome);

int setCommand(Context& ctx);
// set info|options|relength: the account-set information window
int setInfoCommand(Context& ctx, const std::string& sub);
// settings show|set|slots|import-chart|import-phrases: the settings window
int settingsCommand(Context& ctx, const std::string& sub);
// set restore CODE FILE: for a set that cannot be opened (no login)
int setRestoreCommand(Context& ctx);
// key change: a new key for every account-set file
int keyCommand(Context& ctx);
// log filter|delete (log list is a session command).
int logCommand(Context& ctx, const std::string& sub);
// operator list|add|set-rights|passwd|clear-password|delete
int operatorCommand(Context& ctx, const std::string& sub);
// chart add|update|delete|split|export|import (chart list is a session command)
int chartCommand(Context& ctx, const std::string& sub);
// opening list|set|import|start|unstart
int openingCommand(Context& ctx, const std::string& sub);
// currency list|add|update|delete
int currencyCommand(Context& ctx, const std::string& sub);
// voucher add|update|delete|copy|show|list|next-number|import|export
int voucherCommand(Context& ctx, const std::string& sub);
// voucher query: the lines found by the conditions of the query dialog
int voucherQueryCommand(Context& ctx);
std::string voucherQueryHelp();
// verify [--year Y] [--repair]: the books computed again from the vouchers
int verifyCommand(Context& ctx);
// voucher renumber: closes the gaps in the numbers of the session's month
int voucherRenumberCommand(Context& ctx);
// phrase list|add|update|delete: the summary phrases
int phraseCommand(Context& ctx, const std::string& sub);
// book journal|detail|general|balance|multi|summary|trial|t-account|quantity
int bookCommand(Context& ctx, const std::string& sub);
// cashflow code|pending|split|show|value: cash-flow codes, splits and figures
int cashflowCommand(Context& ctx, const std::string& sub);
// period list|close|reopen: month-end closing and reverse closing
int periodCommand(Context& ctx, const std::string& sub);
// aux list|add|update|delete|export|import | opening | ledger: the auxiliary
// dimensions (--dim dept|project|partner|stat)
int auxCommand(Context& ctx, const std::string& sub);
int auxDictionaryCommand(Context& ctx, const std::string& sub);
int auxOpeningCommand(Context& ctx);
int auxLedgerCommand(Context& ctx);
// layout list|export|import|delete: the print layouts of one window (--source)
int layoutCommand(Context& ctx, const std::string& sub);
// backup [FILE] | restore FILE | compact
int backupCommand(Context& ctx, const std::string& command);
// statement list|new|rename|delete|fill|show: the financial statements
int statementCommand(Context& ctx, const std::string& sub);
// formula check|eval: the statement formula gate and the evaluator
int formulaCommand(Context& ctx, const std::string& sub);
int sessionCommand(Context& ctx, const std::string& command);
std::string sessionHelp();
std::string setHelp();

}  // namespace chenglan::cli
