// aux: the auxiliary dimensions. The dictionaries, their openings and their
// ledgers each have their own file.

#include "cli/cli_context.h"

namespace chenglan::cli {

int auxCommand(Context& ctx, const std::string& sub) {
    if (sub == "opening") return auxOpeningCommand(ctx);
    if (sub == "ledger") return auxLedgerCommand(ctx);
    return auxDictionaryCommand(ctx, sub);
}

}  // namespace chenglan::cli
