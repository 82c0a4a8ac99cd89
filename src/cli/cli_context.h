#pragma once
// What every command of the command line works with.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/args.h"
#include "cli/cli_app.h"
#include "cli/output.h"
#include "core/ledgerdb/error_sink.h"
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

int setCommand(Context& ctx);
int sessionCommand(Context& ctx, const std::string& command);
std::string sessionHelp();
std::string setHelp();

}  // namespace chenglan::cli
