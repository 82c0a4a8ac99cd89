// voucher add | update | delete | copy | show | list | next-number | import | export

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <memory>

#include "cli/cli_context.h"
#include "cli/commands_post.h"
#include "cli/commands_print.h"
#include "core/books/ledger_export.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/period_commands.h"
#include "core/shell/settings.h"
#include "core/vouchers/csv.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan::cli {
namespace {

// Implements the voucher subcommands that add, update, delete, copy, show, list, number, import
// and export vouchers, and maps the remaining subcommands to handlers from the included command
// headers. Each handler first checks its options and positional words and parses what it can
// without the database. Only then does it call openFor, which logs in, checks the menu right named
// by kEntryCommand or kQueryCommand, and builds an entry context on the heap. The writing handlers
// load or create a VoucherDraft, change it from the options, and pass it to saveVoucher,
// deleteVoucher or copyVoucher, with the context's asker answering their questions. Keys of saved
// or copied vouchers are printed as YEAR-MONTH-NUMBER.
constexpr const char* kEntryCommand = "会计凭证录入";
constexpr const char* kQueryCommand = "会计凭证查询";

std::string voucherHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  voucher add --date D [--number N] [--attachments K]\n"
           "              --line \"CODE,SUMMARY,DEBIT,CREDIT[,DEPT,PROJECT,PARTNER,STAT]\"\n"
           "              [--line ...]\n"
           "                                   save a new voucher; prints YEAR-MONTH-NUMBER\n"
           "  voucher update Y M N [--date D] [--number N] [--attachments K] [--line ...]\n"
           "                                   change a voucher; --line replaces all its lines\n"
           "  voucher delete Y M N [--yes]\n"
           "  voucher copy Y M N --to D [--yes]  copy to a date; prints the new voucher\n"
           "  voucher show Y M N               the lines of one voucher\n"
           "  voucher list [--year Y] [--month M]\n"
           "  voucher next-number [--date D]   the number a new voucher of that date gets\n"
           "  voucher import FILE.csv [--renumber] [--yes|--no]\n"
           "  voucher export [--year Y] [--month M] [--format ledger] --out FILE\n"
           "                                   the CSV below, or with --format ledger the\n"
           "                                   openings and vouchers as a plain-text journal\n"
           "  voucher print [Y M N | --year Y --month M [--from N --to N]] --out FILE.pdf|.xlsx\n"
           "                                   one voucher as a voucher form (.pdf), or the\n"
           "                                   month's (or N..N) batch-printed forms by the\n"
           "                                   pzPrint settings of Config.ini (.xlsx or .pdf)\n"
           "  voucher review Y M N | --all [--year Y --month M]\n"
           "                                   review one voucher, or every unreviewed line\n"
           "                                   of a month (default: the session's month)\n"
           "  voucher unreview [--yes|--no]    take the review off the session's month\n"
           "  voucher post [--list]            post the session's month; --list shows\n"
           "                                   what would be posted\n"
           "  voucher unpost [--yes|--no]      take the session's month back from posting\n"
           "  voucher query [conditions]       voucher lines by date, account, summary, amount,\n"
           "                                   marks and number (below)\n"
           "  voucher renumber [--yes|--no]    close the gaps in the numbers of the month\n"
           "--date is also the login date, so it sets the accounting month of the session.\n"
           "A --line is one CSV record; quote a summary holding a comma: '1001,\"a,b\",100,0'.\n"
           "The four auxiliary codes (department, project, partner, statistics) may follow the\n"
           "credit, e.g. '1122,sale,100,0,01,,K001'. Codes of dimensions the account does not\n"
           "carry are dropped; a code that is not in its dictionary is refused; with\n"
           "[Set] RequireAuxCodes=1 in Config.ini a carried dimension needs its code.\n"
           "Amounts take at most two decimals. Questions of saving (empty summaries, foreign\n"
           "amounts) are answered by --yes or --no, else on the terminal.\n"
           "The CSV has a header naming the columns year,month,date,number,line,code,summary,\n"
           "debit,credit and optionally attachments,rate,fx_amount,qty_debit,qty_credit,\n"
           "unit_price,department,project,partner,statistics; the rows of one voucher are\n"
           "adjacent. The whole file is checked by the rules of saving and stored in one\n"
           "transaction, or nothing is stored; a used number is refused unless --renumber.\n"
           "Writing needs the right 会计凭证录入, show, list, export and query 会计凭证查询,\n"
           "print 凭证批量打印, renumber 重排凭证号 (the session's month, from --date).\n" +
           voucherQueryHelp();
}

// The logged-in set and the entry context over its database; kept on the
// heap so that the context's reference stays valid.
struct Open {
    // li is declared before entry, so it is initialised first and entry is built from the database
    // and session already moved into li. Reordering the two fields would build entry from an
    // uninitialised li.
    Open(LoggedIn logged, const Settings& settings, ErrorSink sink)
        : li(std::move(logged)),
          entry(EntryContext::fromSession(li.set.db, li.session, settings, std::move(sink))) {}
    LoggedIn li;
    EntryContext entry;
};

// Logs in, checks the menu command's right and, for entry, that the month is open.
std::unique_ptr<Open> openFor(Context& ctx, const char* command) {
    LoggedIn li = openAndLogin(ctx);
    // The error sink is named by the set's entry name. A missing right stops here, before the
    // month check or the settings.
    requireCommand(li.session, command, ctx.errorSink(li.set.entry.name));
    // Only the entry right also needs voucherEntryRefusal to pass; the query commands skip that
    // check.
    if (std::string_view(command) == kEntryCommand)
        if (auto refusal = voucherEntryRefusal(li.set.db, li.session))
            throw CommandFailed(*refusal);
    // Config.ini under ctx.home is read anew on every call.
    const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
    const std::string setName = li.session.setName;
    return std::make_unique<Open>(std::move(li), settings, ctx.errorSink(setName));
}

// Accepts only a whole decimal int with nothing around it. "12a" stops at 'a' and is refused, an
// empty word or a leading '+' or blank does not parse, and a value beyond int gives
// result_out_of_range and is refused as well.
int wordAsInt(const std::string& word, const char* what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError(std::string(what) + " needs a whole number, not " + quotedExcerpt(word));
    return value;
}

// Words 0 and 1 are voucher and the subcommand, so exactly five words are needed. In "voucher show
// Y M N", the words Y, M and N are read in that order. Ranges are not checked here.
VoucherKey keyArguments(const Context& ctx, const std::string& sub) {
    const auto& words = ctx.args.positional();
    if (words.size() < 5) throw UsageError("voucher " + sub + " needs YEAR MONTH NUMBER");
    if (words.size() > 5) throw UsageError("unexpected argument " + quotedExcerpt(words[5]));
    return {wordAsInt(words[2], "YEAR"), wordAsInt(words[3], "MONTH"),
            wordAsInt(words[4], "NUMBER")};
}

// Only voucher and the subcommand are allowed as positional words.
void noArguments(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// An absent option gives nullopt. A text that parseIsoDate refuses is a usage error, never
// silently dropped.
std::optional<std::chrono::year_month_day> dateOption(const Context& ctx, const char* name) {
    auto text = ctx.args.option(name);
    if (!text) return std::nullopt;
    auto d = parseIsoDate(*text);
    if (!d)
        throw UsageError(std::string("--") + name + " needs a date YYYY-MM-DD, not " +
                         quotedExcerpt(*text));
    return d;
}

std::string keyText(const VoucherKey& k) {
    return fmt::format("{}-{}-{}", k.year, k.month, k.number);
}

// The --line options as voucher lines; a fault names the option.
std::vector<VoucherLine> lineOptions(const Context& ctx) {
    std::vector<VoucherLine> lines;
    // n counts records from 1, so each error names the nth --line.
    int n = 0;
    for (const auto& record : ctx.args.options("line")) {
        ++n;
        std::vector<std::string> f;
        try {
            // The record is split by CSV rules, so a quoted summary may hold commas:
            // '1001,"a,b",100,0' gives four fields.
            f = splitCsvRecord(record);
        } catch (const CsvError& e) {
            throw CommandFailed(fmt::format("--line {}: {}", n, e.what()));
        }
        if (f.size() < 4 || f.size() > 8)
            throw CommandFailed(
                fmt::format("--line {}: 需要4到8项 "
                            "CODE,SUMMARY,DEBIT,CREDIT[,DEPT,PROJECT,PARTNER,STAT]，实际{}项",
                            n, f.size()));
        VoucherLine l;
        // The code and the four auxiliary codes are trimmed; the summary is kept exactly as
        // written.
        l.code = trimBlanks(f[0]);
        l.summary = f[1];
        // Padding to eight fields makes the auxiliary indexes valid when they were left off. For
        // example, '1122,sale,100,0,01,,K001' has seven fields, giving department 01, an empty
        // project, partner K001 and an empty statistics code.
        f.resize(8);
        l.department = trimBlanks(f[4]);
        l.project = trimBlanks(f[5]);
        l.partner = trimBlanks(f[6]);
        l.statistics = trimBlanks(f[7]);
        // Side 0 is the debit from field 2 and side 1 the credit from field 3. A blank field
        // leaves a default Money. A field that parseAmount refuses fails with the side's name and
        // parseAmount's reason.
        for (int side = 0; side < 2; ++side) {
            const std::string& text = f[2 + side];
            std::string why;
            Money amount;
            if (!trimBlanks(text).empty()) {
                auto parsed = parseAmount(text, &why);
                if (!parsed)
                    throw CommandFailed(fmt::format("--line {}: {} {}: {}", n,
                                                    side == 0 ? "借方" : "贷方",
                                                    quotedExcerpt(text), why));
                amount = *parsed;
            }
            (side == 0 ? l.debit : l.credit) = amount;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// The fallback applies when --attachments is absent. add passes 0 and update passes the stored
// count, so an update keeps the count unless the option is given. Values outside
// 0..kMaxAttachments are usage errors.
int attachmentsOption(const Context& ctx, int fallback) {
    const auto k = ctx.args.intOption("attachments");
    if (k && (*k < 0 || *k > kMaxAttachments))
        throw UsageError(fmt::format("--attachments takes 0 to {}", kMaxAttachments));
    return k.value_or(fallback);
}

// A declined question ends with the cancelled message; any other unsaved status ends with the
// save's own message.
void checkSaved(const SaveResult& r) {
    if (r.status == SaveStatus::Declined) throw CommandFailed(kMsgCancelled);
    if (!r.saved()) throw CommandFailed(r.outcome.message);
}

int add(Context& ctx) {
    // All argument checks and line parsing run before openFor, so a malformed command fails
    // without logging in.
    rejectUnknownInSet(ctx.args, {"number", "attachments", "line"});
    noArguments(ctx);
    const auto date = dateOption(ctx, "date");
    if (!date) throw UsageError("voucher add needs --date YYYY-MM-DD");
    const auto number = ctx.args.intOption("number");
    if (number && (*number < 1 || *number > kMaxVoucherNumber))
        throw UsageError(fmt::format("--number takes 1 to {}", kMaxVoucherNumber));
    const int attachments = attachmentsOption(ctx, 0);
    if (ctx.args.options("line").empty())
        throw UsageError("voucher add needs at least one --line CODE,SUMMARY,DEBIT,CREDIT");
    auto lines = lineOptions(ctx);
    auto open = openFor(ctx, kEntryCommand);
    // newVoucherOn gives the draft its date and a number; --number, when given, replaces that
    // number.
    VoucherDraft draft = newVoucherOn(open->entry, *date);
    if (number) draft.number = *number;
    draft.attachments = attachments;
    draft.lines = std::move(lines);
    checkSaved(saveVoucher(open->entry, draft, ctx.asker()));
    // savedKey is read only after checkSaved, which throws unless the voucher was stored.
    ctx.out << keyText(*draft.savedKey) << '\n';
    return 0;
}

// Opens the stored voucher in change mode. When no draft comes back, the command fails with
// openVoucher's message before any question is asked.
VoucherDraft existing(Open& open, const VoucherKey& key) {
    OpenedVoucher o = openVoucher(open.li.set.db, key, EntryMode::Change);
    if (!o.draft) throw CommandFailed(o.outcome.message);
    return std::move(*o.draft);
}

int update(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"number", "attachments", "line"});
    const VoucherKey key = keyArguments(ctx, "update");
    const auto date = dateOption(ctx, "date");
    const auto number = ctx.args.intOption("number");
    auto lines = lineOptions(ctx);
    auto open = openFor(ctx, kEntryCommand);
    VoucherDraft draft = existing(*open, key);
    // Options that were not given keep the stored date, number and attachments.
    if (date) draft.date = *date;
    if (number) draft.number = *number;
    draft.attachments = attachmentsOption(ctx, draft.attachments);
    // Without --line the stored lines stay. With it, linesDeleted is set when any existing line
    // was stored, so saveVoucher is told that stored lines are going before the new lines take
    // their place.
    if (!lines.empty()) {
        for (const auto& l : draft.lines) draft.linesDeleted |= l.stored;
        draft.lines = std::move(lines);
    }
    const SaveResult r = saveVoucher(open->entry, draft, ctx.asker());
    // A save that finds nothing changed is turned into a failure with its own message, before
    // checkSaved sees it.
    if (r.status == SaveStatus::Nothing) throw CommandFailed("凭证没有修改。");
    checkSaved(r);
    ctx.out << keyText(*draft.savedKey) << '\n';
    return 0;
}

int remove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const VoucherKey key = keyArguments(ctx, "delete");
    auto open = openFor(ctx, kEntryCommand);
    VoucherDraft draft = existing(*open, key);
    const DeleteResult r = deleteVoucher(open->entry, draft, ctx.asker());
    checkAnswered(ctx, r.outcome);
    return 0;
}

int copy(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"to"});
    const VoucherKey key = keyArguments(ctx, "copy");
    const auto target = dateOption(ctx, "to");
    if (!target) throw UsageError("voucher copy needs --to YYYY-MM-DD");
    auto open = openFor(ctx, kEntryCommand);
    // copyVoucher reads the source by its key; the key printed afterwards is the new voucher's.
    const CopyResult r = copyVoucher(open->entry, key, *target, ctx.asker());
    checkAnswered(ctx, r.outcome);
    ctx.out << keyText(*r.copy) << '\n';
    return 0;
}

std::string quantityText(double q) {
    return q == 0 ? std::string() : fmt::format("{}", q);
}

int show(Context& ctx) {
    // --out is accepted for emitListing, which writes the listing.
    rejectUnknownInSet(ctx.args, {"out"});
    const VoucherKey key = keyArguments(ctx, "show");
    auto open = openFor(ctx, kQueryCommand);
    auto v = loadVoucher(open->li.set.db, key);
    if (!v) throw CommandFailed(kMsgNotFound);
    TextTable t{{{.name = "line", .kind = CellKind::Integer},
                 {.name = "code", .field = "itembm"},
                 {.name = "summary", .field = "pzzy"},
                 {.name = "debit", .kind = CellKind::Money, .field = "jfje"},
                 {.name = "credit", .kind = CellKind::Money, .field = "dfje"},
                 {.name = "counterpart", .field = "dfkm"},
                 {.name = "qty_debit", .kind = CellKind::Real},
                 {.name = "qty_credit", .kind = CellKind::Real},
                 {.name = "department"},
                 {.name = "project"},
                 {.name = "partner"},
                 {.name = "statistics"}},
                {}};
    for (std::size_t i = 0; i < v->lines.size(); ++i) {
        const VoucherLine& l = v->lines[i];
        // counterparts runs parallel to lines, so table line i+1 shows counterparts[i].
        t.rows.push_back({std::to_string(i + 1), l.code, l.summary, l.debit.toString(),
                          l.credit.toString(), v->counterparts[i], quantityText(l.debitQuantity),
                          quantityText(l.creditQuantity), l.department, l.project, l.partner,
                          l.statistics});
    }
    // The posted mark wins over the reviewed mark, so a posted voucher never shows the reviewed
    // status.
    const std::string status = v->posted ? "已登帐" : v->reviewed ? "已复核" : "未复核";
    emitListing(
        ctx, t,
        {"",
         "记帐凭证",
         {fmt::format("凭证号:{} 日期:{} 附件数:{} 制单:{} 复核:{} 记帐:{} {}", keyText(key),
                      isoDate(v->date), v->attachments, v->maker, v->reviewer, v->poster, status)}},
        &open->li.set.db, open->li.set.entry.name);
    return 0;
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "out"});
    noArguments(ctx);
    // An absent --year or --month reaches listVouchers as 0, which is why the month check admits
    // 0.
    const int year = ctx.args.intOption("year").value_or(0);
    const int month = ctx.args.intOption("month").value_or(0);
    if (month < 0 || month > 12) throw UsageError("--month takes 1 to 12");
    auto open = openFor(ctx, kQueryCommand);
    TextTable t{{{.name = "year", .kind = CellKind::Integer},
                 {.name = "month", .kind = CellKind::Integer},
                 {.name = "number", .kind = CellKind::Integer},
                 {.name = "date"},
                 {.name = "lines", .kind = CellKind::Integer},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money},
                 {.name = "maker"},
                 {.name = "reviewer"},
                 {.name = "poster"},
                 {.name = "summary"}},
                {}};
    for (const auto& e : listVouchers(open->li.set.db, year, month))
        t.rows.push_back({std::to_string(e.key.year), std::to_string(e.key.month),
                          std::to_string(e.key.number), e.date, std::to_string(e.lines),
                          e.debit.toString(), e.credit.toString(), e.maker, e.reviewer, e.poster,
                          e.firstSummary});
    emitListing(ctx, t, {"", "凭证列表", {}}, &open->li.set.db, open->li.set.entry.name);
    return 0;
}

int nextNumber(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    noArguments(ctx);
    auto open = openFor(ctx, kEntryCommand);
    const Session& s = open->li.session;
    // The date is derived as for a new entry, from the login date, the session's current year and
    // month, and today. Nothing is saved; only the number a fresh draft would get is printed.
    const auto date =
        newVoucherDate(s.loginDate, s.info.currentYear, s.info.currentMonth, localToday());
    const VoucherDraft d = newVoucherOn(open->entry, date);
    ctx.out << d.number << '\n';
    return 0;
}

int importFile(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"renumber"});
    const auto& words = ctx.args.positional();
    // Word 2 is the CSV path. It is opened before login, so an unreadable path fails without
    // touching the set.
    if (words.size() < 3) throw UsageError("voucher import needs the CSV file");
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    std::ifstream in(words[2], std::ios::binary);
    if (!in) throw CommandFailed("无法读取文件: " + words[2]);
    auto open = openFor(ctx, kEntryCommand);
    const VoucherImportResult r =
        importVouchersCsv(open->entry, in, {ctx.args.flag("renumber"), words[2]}, ctx.asker());
    checkAnswered(ctx, r.outcome);
    ctx.out << r.outcome.message << '\n';
    return 0;
}

int exportFile(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "out"});
    noArguments(ctx);
    // --out is required. --format ledger selects the journal; any other value, or none, selects
    // the CSV.
    const std::string file = ctx.args.require("out");
    const int year = ctx.args.intOption("year").value_or(0);
    const int month = ctx.args.intOption("month").value_or(0);
    if (month < 0 || month > 12) throw UsageError("--month takes 1 to 12");
    auto open = openFor(ctx, kQueryCommand);
    // Written beside the target and renamed, so a failed export leaves the old file.
    try {
        writeOutputFile(file, [&](const std::filesystem::path& scratch) {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            if (ctx.args.option("format") == "ledger")
                writeLedgerJournal(open->li.set.db, out, year, month);
            else
                exportVouchersCsv(open->li.set.db, year, month, out);
            // Closing and testing the stream inside the callback turns a failed write into an
            // OutputError, so writeOutputFile sees the failure as an exception.
            out.close();
            if (!out) throw OutputError(scratch, "写入失败");
        });
    } catch (const OutputError& e) {
        // The failure is reported against the target file, not the scratch path.
        throw CommandFailed("无法写入文件 " + file + ": " + e.reason());
    }
    return 0;
}

}  // namespace

int voucherCommand(Context& ctx, const std::string& sub) {
    // Maps each subcommand word to its handler. print, review, unreview, post, unpost, query and
    // renumber come from the other command files.
    return runSubcommand(ctx, "voucher", sub, voucherHelp(),
                         {{"add", add},
                          {"update", update},
                          {"delete", remove},
                          {"copy", copy},
                          {"show", show},
                          {"list", list},
                          {"next-number", nextNumber},
                          {"import", importFile},
                          {"export", exportFile},
                          {"print", voucherPrint},

                          {"review", voucherReviewCommand},
                          {"unreview", voucherUnreviewCommand},
                          {"post", voucherPostCommand},
                          {"unpost", voucherUnpostCommand},

                          {"query", voucherQueryCommand},

                          {"renumber", voucherRenumberCommand}});
}

}  // namespace chenglan::cli
