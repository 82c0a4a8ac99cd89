#pragma once
// A voucher a generator prepared (the carry-forward, wages): listed line by
// line, or saved with --save, printing YEAR-MONTH-NUMBER.

#include <string>

#include "cli/cli_context.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan::cli {

// Opened and logged in, with the entry context over the set's database; kept
// on the heap so that the context's reference stays valid.
struct OpenForEntry {
    OpenForEntry(LoggedIn logged, const Settings& settings, ErrorSink sink);
    LoggedIn li;
    EntryContext entry;
};

// --save stores the draft (the asker answers the save's questions), else the
// lines are listed under `title` with the voucher's date.
int emitGeneratedVoucher(Context& ctx, OpenForEntry& open, VoucherDraft& draft,
                         const std::string& title, const Asker& ask);

}  // namespace chenglan::cli
