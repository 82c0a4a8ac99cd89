#pragma once
// voucher review | unreview | post | unpost

namespace chenglan::cli {

struct Context;

int voucherReviewCommand(Context& ctx);
int voucherUnreviewCommand(Context& ctx);
int voucherPostCommand(Context& ctx);
int voucherUnpostCommand(Context& ctx);

}  // namespace chenglan::cli
