// aux opening: not built yet.

#include "cli/cli_context.h"

namespace chenglan::cli {

int auxOpeningCommand(Context& ctx) {
    (void)ctx;
    throw UsageError("aux opening is not available yet");
}

}  // namespace chenglan::cli
