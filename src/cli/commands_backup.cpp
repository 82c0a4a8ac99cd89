#include "cli/cli_context.h"

namespace chenglan::cli {

int backupCommand(Context&, const std::string& command) {
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace chenglan::cli
