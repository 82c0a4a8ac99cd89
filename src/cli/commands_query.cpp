// voucher query: the voucher lines found by the conditions of the query dialog.

#include <fmt/format.h>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"
#include "core/vouchers/voucher_query.h"

namespace chenglan::cli {
namespace {

// Runs voucher query. readFlags reads and checks every option before the set is opened, so a
// malformed flag never causes a login. After login and a check of the kQueryCommand right, missing
// dates are filled from the session's current month and the date order is checked. The account
// texts are then resolved against the set, and the lines from queryVoucherLines are listed through
// emitListing under kVoucherQuerySource. Only voucherQueryHelp and voucherQueryCommand are visible
// outside this file.
constexpr const char* kQueryCommand = "会计凭证查询";

}  // namespace

std::string voucherQueryHelp() {
    return "\n"
           "  voucher query [--from-date D] [--to-date D] [--from-account CODE]\n"
           "                [--to-account CODE] [--summary TEXT] [--from-amount A]\n"
           "                [--to-amount A] [--reviewed yes|no|all] [--posted yes|no|all]\n"
           "                [--from-number N] [--to-number N] [--out FILE]\n"
           "The voucher lines that meet every condition, in order of year, month, number\n"
           "and line. The dates default to the first and last day of the session's\n"
           "accounting month (--date). Account codes are compared as text, so 1001 to 1002\n"
           "finds 1001, 100101 and 1002 but not 100201; a mnemonic code (KCXJ) is taken\n"
           "as its account's code. The summary text is found anywhere in the summary,\n"
           "% and _ as themselves. Amounts (at most two decimals) are compared with debit\n"
           "plus credit of a line; an amount or number of 0 leaves that end open.\n"
           "Needs the right 会计凭证查询.\n";
}

namespace {

// An absent flag gives nullopt, so the caller can take the session's month instead. A date that is
// present but does not parse is a usage error naming the flag.
std::optional<std::chrono::year_month_day> dateFlag(const Context& ctx, const char* name) {
    const auto text = ctx.args.option(name);
    if (!text) return std::nullopt;
    const auto d = parseIsoDate(*text);
    if (!d)
        throw UsageError(
            fmt::format("--{} needs a date YYYY-MM-DD, not {}", name, quotedExcerpt(*text)));
    return d;
}

// An absent flag gives a default Money(). When parseAmount refuses a text, it fills why with the
// reason, which is shown after the flag and the quoted text.
Money amountFlag(const Context& ctx, const char* name) {
    const auto text = ctx.args.option(name);
    if (!text) return Money();
    std::string why;
    const auto amount = parseAmount(*text, &why);
    if (!amount) throw UsageError(fmt::format("--{} {}: {}", name, quotedExcerpt(*text), why));
    return *amount;
}

// An absent flag means all. The comparison is case-sensitive, so "Yes" is refused.
MarkFilter markFlag(const Context& ctx, const char* name) {
    const std::string text = ctx.args.option(name).value_or("all");
    if (text == "all") return MarkFilter::All;
    if (text == "yes") return MarkFilter::Yes;
    if (text == "no") return MarkFilter::No;
    throw UsageError(fmt::format("--{} takes yes, no or all, not {}", name, quotedExcerpt(text)));
}

// An absent flag gives 0. Values outside 0 to kMaxVoucherNumber are refused here, before login.
int numberFlag(const Context& ctx, const char* name) {
    const int n = ctx.args.intOption(name).value_or(0);
    if (n < 0 || n > kMaxVoucherNumber)
        throw UsageError(fmt::format("--{} takes 0 to {}", name, kMaxVoucherNumber));
    return n;
}

std::string quantityText(double q) {
    return q == 0 ? std::string() : fmt::format("{}", q);
}

// The flags as given, checked before the set is opened; the dates missing
// come from the session's month, the account codes from the set's chart.
struct QueryFlags {
    // The dates stay optional because their defaults need the session, which is not yet open when
    // the flags are read.
    std::optional<std::chrono::year_month_day> from, to;
    VoucherQueryConditions rest;
};

// The account options are not read here, because resolving them needs the database; they are taken
// from the args again after login.
QueryFlags readFlags(const Context& ctx) {
    QueryFlags f;
    f.from = dateFlag(ctx, "from-date");
    f.to = dateFlag(ctx, "to-date");
    f.rest.summary = ctx.args.option("summary").value_or("");
    f.rest.fromAmount = amountFlag(ctx, "from-amount");
    f.rest.toAmount = amountFlag(ctx, "to-amount");
    f.rest.reviewed = markFlag(ctx, "reviewed");
    f.rest.posted = markFlag(ctx, "posted");
    f.rest.fromNumber = numberFlag(ctx, "from-number");
    f.rest.toNumber = numberFlag(ctx, "to-number");
    return f;
}

}  // namespace

int voucherQueryCommand(Context& ctx) {
    rejectUnknownInSet(
        ctx.args, {"from-date", "to-date", "from-account", "to-account", "summary", "from-amount",
                   "to-amount", "reviewed", "posted", "from-number", "to-number", "out"});
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
    const QueryFlags flags = readFlags(ctx);

    LoggedIn li = openAndLogin(ctx);
    requireCommand(li.session, kQueryCommand, ctx.errorSink(li.set.entry.name));
    Database& db = li.set.db;
    VoucherQueryConditions c = flags.rest;
    // Only the from and to bounds of the month's default conditions are used. They fill in
    // whichever date flag is missing.
    const VoucherQueryConditions month =
        defaultQueryConditions(li.session.info.currentYear, li.session.info.currentMonth);
    c.from = flags.from.value_or(month.from);
    c.to = flags.to.value_or(month.to);
    // Comparing sys_days orders the dates by day count. Equal dates pass, which queries a single
    // day, while, for example, 2024-03-31 to 2024-03-01 is refused.
    if (std::chrono::sys_days{c.from} > std::chrono::sys_days{c.to})
        throw UsageError(
            fmt::format("--from-date {} is after --to-date {}", isoDate(c.from), isoDate(c.to)));
    // Resolution happens after login because a mnemonic code is looked up in the set's accounts.
    c.fromAccount = resolveAccountText(db, ctx.args.option("from-account").value_or(""));
    c.toAccount = resolveAccountText(db, ctx.args.option("to-account").value_or(""));
    const VoucherQueryResult result = queryVoucherLines(db, li.session.info.codes(), c);

    TextTable t{{{.name = "year", .kind = CellKind::Integer, .field = "kjnf"},
                 {.name = "month", .kind = CellKind::Integer, .field = "kjyf"},
                 {.name = "date", .field = "rq"},
                 {.name = "number", .kind = CellKind::Integer, .field = "pzbh"},
                 {.name = "reviewed", .field = "fhbz"},
                 {.name = "posted", .field = "jzbz"},
                 {.name = "code", .field = "itembm"},
                 {.name = "name", .field = "itemmc"},
                 {.name = "summary", .field = "pzzy"},
                 {.name = "debit", .kind = CellKind::Money, .field = "jfje"},
                 {.name = "credit", .kind = CellKind::Money, .field = "dfje"},
                 {.name = "qty_debit", .kind = CellKind::Real, .field = "yl4"},
                 {.name = "qty_credit", .kind = CellKind::Real, .field = "yl5"}},
                {}};
    t.rows.reserve(result.rows.size());
    // Date, code and summary come from accessors on the result and are converted to std::string.
    // Reviewed and posted print as yes and no.
    for (const VoucherQueryRow& r : result.rows)
        t.rows.push_back({std::to_string(r.key.year), std::to_string(r.key.month),
                          std::string(result.date(r)), std::to_string(r.key.number),
                          r.reviewed ? "yes" : "no", r.posted ? "yes" : "no",
                          std::string(result.code(r)), result.nameOf(r),
                          std::string(result.summary(r)), r.debit.toString(), r.credit.toString(),
                          quantityText(r.debitQuantity), quantityText(r.creditQuantity)});
    // The title shows the date range actually used, including any defaults from the session's
    // month.
    emitListing(ctx, t,
                {kVoucherQuerySource,
                 "凭证查询",
                 {fmt::format("日期:{} 至 {}", isoDate(c.from), isoDate(c.to))}},
                &db, li.set.entry.name);
    return 0;
}

}  // namespace chenglan::cli
