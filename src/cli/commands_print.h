#pragma once
// words AMOUNT [--plain]; voucher print ... --out FILE.pdf|FILE.xlsx

#include "cli/cli_context.h"

namespace chenglan::cli {

int wordsCommand(Context& ctx);
int voucherPrint(Context& ctx);

}  // namespace chenglan::cli
