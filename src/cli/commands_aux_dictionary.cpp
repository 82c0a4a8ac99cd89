// aux dictionary: not built yet.

#include "cli/cli_context.h"

namespace chenglan::cli {

int auxDictionaryCommand(Context& ctx, const std::string& sub) {
    (void)ctx;
    (void)sub;
    throw UsageError("aux dictionary is not available yet");
}

}  // namespace chenglan::cli
