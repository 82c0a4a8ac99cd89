#include "cli/cli_context.h"

namespace chenglan::cli {

int currencyCommand(Context&, const std::string& sub) {
    throw UsageError("unknown command '" + sub + "'");
}

}  // namespace chenglan::cli
