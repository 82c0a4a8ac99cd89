// aux ledger: not built yet.

#include "cli/cli_context.h"

namespace chenglan::cli {

int auxLedgerCommand(Context& ctx) {
    (void)ctx;
    throw UsageError("aux ledger is not available yet");
}

}  // namespace chenglan::cli
