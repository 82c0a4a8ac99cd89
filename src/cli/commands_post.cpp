// voucher review | unreview | post | unpost: review of vouchers and posting
// of the session's month.

#include "cli/commands_post.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <iostream>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/period_commands.h"
#include "core/vouchers/month_lines.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/review.h"

namespace chenglan::cli {
namespace {

// Runs voucher review, unreview, post and unpost. Each entry point checks options and positional
// words, logs in with openAndLogin, builds a ReviewContext or PostingContext from the session and
// its error sink, calls the core review or posting function, and prints a one-line result. Review
// takes either one voucher key, as year, month and number, or --all for a whole month. Posting and
// unposting report progress through terminalProgress, and checkPosting turns any status other than
// Done into an error. Unpost checks for a refusal and asks for confirmation before it changes
// anything.
int wholeNumber(const std::string& word, const char* what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError(std::string(what) + " needs a whole number, not " + quotedExcerpt(word));
    return value;
}

// Refuses a positional word at index expected or beyond and quotes the first such word. For
// example, expected 2 allows only "voucher post".
void noMoreWords(const Context& ctx, std::size_t expected) {
    const auto& words = ctx.args.positional();
    if (words.size() > expected)
        throw UsageError("unexpected argument " + quotedExcerpt(words[expected]));
}

// A progress line that rewrites itself, only when stderr is a terminal.
PostingProgress terminalProgress(Context& ctx, const char* what) {
    // Returns an empty PostingProgress, meaning no reporting, when ctx.err is a stream other than
    // std::cerr or when stderr is not a terminal. This way, redirected output never receives
    // carriage returns.
    if (&ctx.err != &std::cerr || !::isatty(STDERR_FILENO)) return {};
    // The callback captures ctx by reference, so it must not outlive ctx. last starts at -1, so
    // the first percentage always prints, and a repeated value is skipped. The '\r' returns to the
    // start of the line so each value overwrites the last, and 100 ends the line with a newline.
    return [&ctx, what, last = -1](int percent) mutable {
        if (percent == last) return;
        last = percent;
        ctx.err << '\r' << what << ' ' << percent << '%' << (percent == 100 ? "\n" : "")
                << std::flush;
    };
}

// Nothing gets its own message. Any other status except Done fails with the outcome's message, and
// when detail is non-empty it is appended after ": ".
void checkPosting(const PostingResult& r) {
    if (r.status == PostingStatus::Done) return;
    if (r.status == PostingStatus::Nothing)
        throw CommandFailed("本月没有要登帐的凭证,什么也没有登帐。");
    if (!r.detail.empty()) throw CommandFailed(r.outcome.message + ": " + r.detail);
    throw CommandFailed(r.outcome.message);
}

int reviewAll(Context& ctx, LoggedIn& li) {
    const int year = ctx.args.intOption("year").value_or(li.session.info.currentYear);
    const int month = ctx.args.intOption("month").value_or(li.session.info.currentMonth);
    if (month < 1 || month > 12) throw UsageError("--month takes 1 to 12");
    if (auto refusal = reviewMonthRefusal(li.session.info, year, month))
        throw CommandFailed(*refusal);
    ReviewContext rc =
        ReviewContext::fromSession(li.set.db, li.session, ctx.errorSink(li.session.setName));
    const BatchReviewResult r = batchReview(rc, year, month);
    ctx.check(r.outcome);
    ctx.out << fmt::format("{}-{} 已复核{}行", year, month, r.reviewed) << '\n';
    if (!r.outcome.message.empty()) ctx.out << terminalText(r.outcome.message) << '\n';
    return 0;
}

}  // namespace

// With --all, only --all, --year and --month are accepted, and no word may follow "review".
// Without --all, exactly three words must follow, so "voucher review 2024 3 15" gives the key
// {2024, 3, 15}. The words are counted before login, but wholeNumber converts them only after
// openAndLogin.
int voucherReviewCommand(Context& ctx) {
    const bool all = ctx.args.flag("all");
    rejectUnknownInSet(
        ctx.args, all ? std::set<std::string>{"all", "year", "month"} : std::set<std::string>{});
    const auto& words = ctx.args.positional();
    if (all) {
        noMoreWords(ctx, 2);
    } else {
        if (words.size() < 5) throw UsageError("voucher review needs YEAR MONTH NUMBER or --all");
        noMoreWords(ctx, 5);
    }
    LoggedIn li = openAndLogin(ctx);
    if (all) return reviewAll(ctx, li);
    const VoucherKey key{wholeNumber(words[2], "YEAR"), wholeNumber(words[3], "MONTH"),
                         wholeNumber(words[4], "NUMBER")};
    ReviewContext rc =
        ReviewContext::fromSession(li.set.db, li.session, ctx.errorSink(li.session.setName));
    const ReviewResult r = reviewStored(rc, key);
    ctx.check(r.outcome);
    ctx.out << fmt::format("{}-{}-{} 已复核", key.year, key.month, key.number) << '\n';
    return 0;
}

int voucherUnreviewCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    // reverseReview receives the asker so it can put its question. Its message is printed only
    // after checkAnswered has handled the outcome.
    const Outcome o =
        reverseReview(li.set.db, li.session, ctx.asker(), ctx.errorSink(li.session.setName));
    checkAnswered(ctx, o);
    ctx.out << terminalText(o.message) << '\n';
    return 0;
}

int voucherPostCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"list", "out"});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    PostingContext pc =
        PostingContext::fromSession(li.set.db, li.session, ctx.errorSink(li.session.setName));
    // --list shows the month's lines for pc.codes, pc.year and pc.month from the same
    // PostingContext, and it returns without posting anything.
    if (ctx.args.flag("list")) {
        const auto lines = listMonthLines(li.set.db, pc.codes, pc.year, pc.month,
                                          {pc.postUnreviewedAllowed, true});
        TextTable t{{{.name = "year", .kind = CellKind::Integer, .field = "kjnf"},
                     {.name = "month", .kind = CellKind::Integer, .field = "kjyf"},
                     {.name = "date", .field = "rq"},
                     {.name = "number", .kind = CellKind::Integer, .field = "pzbh"},
                     {.name = "reviewed", .field = "fhbz"},
                     {.name = "code", .field = "itembm"},
                     {.name = "account", .field = "kmmc"},
                     {.name = "summary", .field = "pzzy"},
                     {.name = "debit", .kind = CellKind::Money, .field = "jfje"},
                     {.name = "qty_debit", .kind = CellKind::Real, .field = "yl4"},
                     {.name = "credit", .kind = CellKind::Money, .field = "dfje"},
                     {.name = "qty_credit", .kind = CellKind::Real, .field = "yl5"}},
                    {}};
        // A zero quantity becomes an empty cell. Other values use fmt's shortest form, for example
        // 2.5 gives "2.5".
        auto quantity = [](double q) { return q == 0 ? std::string() : fmt::format("{}", q); };
        for (const MonthLine& l : lines)
            t.rows.push_back({std::to_string(l.key.year), std::to_string(l.key.month), l.date,
                              std::to_string(l.key.number), l.reviewed ? "1" : "0", l.code,
                              l.accountName, l.summary, l.debit.toString(),
                              quantity(l.debitQuantity), l.credit.toString(),
                              quantity(l.creditQuantity)});
        // The title names the period as year-month without zero padding, for example 2024-3.
        emitListing(ctx, t, {"", "凭证登帐", {fmt::format("{}-{}", pc.year, pc.month)}}, &li.set.db,
                    li.set.entry.name);
        return 0;
    }
    // checkPosting throws unless the status is Done, so the count of posted lines prints only on
    // success.
    const PostingResult r = postMonth(pc, terminalProgress(ctx, "登帐"));
    checkPosting(r);
    ctx.out << fmt::format("{}-{} 登帐{}行", pc.year, pc.month, r.lines) << '\n';
    return 0;
}

int voucherUnpostCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    // The refusal is checked before the question, so a period that is refused never prompts the
    // user.
    if (auto refusal = reversePostingRefusal(li.set.db, li.session)) throw CommandFailed(*refusal);
    PostingContext pc =
        PostingContext::fromSession(li.set.db, li.session, ctx.errorSink(li.session.setName));
    const Question q{
        fmt::format("将本月已记帐凭证恢复到记帐前状态,反登帐月份:{}-{},确认吗?", pc.year, pc.month),
        "操作确认", false};
    // If the asker answers false, the command fails with kMsgCancelled before unpostMonth runs.
    if (!ctx.asker()(q)) throw CommandFailed(kMsgCancelled);
    const PostingResult r = unpostMonth(pc, terminalProgress(ctx, "反登帐"));
    checkPosting(r);
    ctx.out << fmt::format("{}-{} 反登帐{}行", pc.year, pc.month, r.lines) << '\n';
    return 0;
}

}  // namespace chenglan::cli
