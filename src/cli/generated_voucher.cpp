/*
 * Opens an account set for voucher entry, and emits a voucher draft that a generator prepared,
 * either by saving it or by listing its lines. OpenForEntry's constructor moves the login in
 * before building the entry context from its database and session; the field order of OpenForEntry
 * makes that order hold. With --save, emitGeneratedVoucher hands the draft to saveVoucher and
 * prints the new key. Without it, the lines are listed with account names looked up in the chart.
 */
#include "cli/generated_voucher.h"

#include <fmt/format.h>

#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan::cli {

OpenForEntry::OpenForEntry(LoggedIn logged, const Settings& settings, ErrorSink sink)
    : li(std::move(logged)),
      entry(EntryContext::fromSession(li.set.db, li.session, settings, std::move(sink))) {}

int emitGeneratedVoucher(Context& ctx, OpenForEntry& open, VoucherDraft& draft,
                         const std::string& title, const Asker& ask) {
    // A declined save and any other unsaved status end the command with different messages; on
    // success only the key is printed.
    if (ctx.args.flag("save")) {
        const SaveResult saved = saveVoucher(open.entry, draft, ask);
        if (saved.status == SaveStatus::Declined) throw CommandFailed(kMsgCancelled);
        if (!saved.saved()) throw CommandFailed(saved.outcome.message);
        const VoucherKey& k = *draft.savedKey;
        ctx.out << fmt::format("{}-{}-{}", k.year, k.month, k.number) << '\n';
        return 0;
    }
    Database& db = open.li.set.db;
    const ChartIndex chart = ChartIndex::load(db);
    TextTable t{{{.name = "line", .kind = CellKind::Integer},
                 {.name = "code"},
                 {.name = "account"},
                 {.name = "summary"},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money}},
                {}};
    int n = 0;
    for (const VoucherLine& l : draft.lines) {
        // A code not found in the chart gives an empty account name rather than an error.
        const IndexedAccount* a = chart.find(l.code);
        t.rows.push_back({std::to_string(++n), l.code, a ? a->name : std::string(), l.summary,
                          l.debit.toString(), l.credit.toString()});
    }
    emitListing(ctx, t, {"", title, {isoDate(*draft.date)}}, &db, open.li.set.entry.name);
    return 0;
}

}  // namespace chenglan::cli
