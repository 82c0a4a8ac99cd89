// Amounts in words and voucher printing on the command line.

#include "cli/commands_print.h"

#include <charconv>
#include <filesystem>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_store.h"
#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/text_rules.h"
#include "core/ledgerdb/voucher_form_layout.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/vouchers/amount_in_words.h"
#include "core/vouchers/batch_print.h"
#include "core/vouchers/voucher_form.h"

namespace chenglan::cli {
namespace {

// Runs two commands. words writes an amount in Chinese capital numerals through amount_in_words.
// voucher print writes one voucher, or a month's vouchers, to a PDF or XLSX file. voucher print
// builds a BatchQuery from either a Y M N key or --year and --month with an optional --from/--to
// pair, checks the file extension, and then logs in and reads the batch print settings from the
// config file. A single voucher written to PDF goes through printForm and the voucher form layout;
// every other case goes through queryBatchRows and the batch writers. Errors raised while writing
// are rethrown as CommandFailed.
constexpr const char* kWordsHelp =
    "Usage: words AMOUNT [--plain]\n"
    "  The amount in Chinese capital numerals as a voucher writes its total\n"
    "  (1234.56 -> 壹仟贰佰叁拾肆元伍角陆分); more than two decimals are rounded\n"
    "  half away from zero. --plain writes a plain number (3.25 -> 叁点贰伍).\n";

// The whole word must parse as an int. "3a", an empty word and an out-of-range value are all
// refused, with the word quoted and labelled by what.
int wholeNumber(const std::string& word, const char* what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError(std::string(what) + " needs a whole number, not " + quotedExcerpt(word));
    return value;
}

void checkMonth(int month) {
    if (month < 1 || month > 12) throw UsageError("the month takes 1 to 12");
}

// Lower-cases ASCII letters only, so "A.PDF" gives ".pdf". extension() keeps the dot and is empty
// for a name without one, which the caller then refuses.
std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The voucher form of one voucher through the first layout of zw_kjpz.
void printForm(LoggedIn& li, const BatchPrintSettings& settings, const VoucherKey& key,
               const std::string& file) {
    Database& db = li.set.db;
    // voucherFormTable gives nothing when no voucher has the key, and that case becomes
    // kMsgNotFound.
    const auto data = voucherFormTable(db, li.session.info.codes(), key,
                                       voucherFormSigners(settings, li.session.setName));
    if (!data) throw CommandFailed(kMsgNotFound);
    // The built-in layout is the fallback. The first stored layout of kVoucherFormSource replaces
    // it only when that layout has content. If it fails to parse, the command fails, naming the
    // layout and the parser's reason, instead of printing with the fallback.
    ReportLayout layout = voucherFormLayout();
    const ReportList layouts = ReportList::load(db, kVoucherFormSource);
    if (!layouts.empty() && layouts.hasContent(0)) {
        try {
            layout = parseLayout(layouts.at(0).layout);
        } catch (const std::invalid_argument& e) {
            throw CommandFailed("报表格式“" + layouts.at(0).name + "”无法读取: " + e.what());
        }
    }
    // The set's name is passed as the account set name variable, and today's local date in ISO
    // form goes to composeReport.
    const ReportVariables variables{{std::string(kAccountSetNameVariable), li.session.setName}};
    writePdf(composeReport(layout, *data, variables, isoDate(localToday())), file);
}

}  // namespace

int wordsCommand(Context& ctx) {
    if (ctx.args.flag("help")) {
        ctx.out << kWordsHelp;
        return 0;
    }
    // --help is answered before any check. Only home, format and plain are accepted, and exactly
    // one word may follow "words".
    const auto extra = ctx.args.unknown({"home", "format", "plain"});
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
    const auto& words = ctx.args.positional();
    if (words.size() != 2) throw UsageError("words needs one AMOUNT");
    try {
        // amount_in_words throws std::invalid_argument for a malformed amount, and this is
        // reported as a usage error quoting the word.
        ctx.out << amount_in_words(ctx.args.flag("plain") ? kWordsPlain : kWordsMoney, words[1])
                << '\n';
    } catch (const std::invalid_argument&) {
        throw UsageError("AMOUNT must be a decimal number such as 1234.56, not " +
                         quotedExcerpt(words[1]));
    }
    return 0;
}

int voucherPrint(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "from", "to", "out"});
    const auto& words = ctx.args.positional();
    std::optional<VoucherKey> single;
    BatchQuery query;
    // Five words mean Y M N, and mixing them with the range options is refused. The key becomes a
    // query whose from and to are both its number, so "2024 3 15" gives {2024, 3, 15, 15}, and the
    // batch path can still print it.
    if (words.size() == 5) {
        if (ctx.args.option("year") || ctx.args.option("month") || ctx.args.option("from") ||
            ctx.args.option("to"))
            throw UsageError("give either Y M N or --year/--month, not both");
        single = VoucherKey{wholeNumber(words[2], "YEAR"), wholeNumber(words[3], "MONTH"),
                            wholeNumber(words[4], "NUMBER")};
        checkMonth(single->month);
        query = {single->year, single->month, single->number, single->number};
    } else if (words.size() == 2) {
        // With two words, --year and --month are both required. --from and --to are optional but
        // must be given together.
        if (!ctx.args.option("year") || !ctx.args.option("month"))
            throw UsageError("voucher print needs Y M N or --year Y --month M");
        query.year = *ctx.args.intOption("year");
        query.month = *ctx.args.intOption("month");
        checkMonth(query.month);
        query.from = ctx.args.intOption("from");
        query.to = ctx.args.intOption("to");
        if (query.from.has_value() != query.to.has_value())
            throw UsageError("--from and --to go together");
    } else {
        // With three, four, or more than five words, only the case of more than five quotes the
        // first surplus word.
        throw UsageError(words.size() > 5 ? "unexpected argument " + quotedExcerpt(words[5])
                                          : "voucher print needs Y M N or --year Y --month M");
    }
    const std::string file = ctx.args.require("out");
    const std::string ext = lowerExtension(file);
    // The extension is checked before login, so a wrong file name never opens the set.
    if (ext != ".pdf" && ext != ".xlsx") throw UsageError("--out must name a .pdf or .xlsx file");

    LoggedIn li = openAndLogin(ctx);
    const BatchPrintSettings settings =
        readBatchPrintSettings(IniFile::load(ctx.home.configFile()));
    try {
        // Only a single voucher written to PDF uses the voucher form. A single voucher written to
        // XLSX goes through the batch rows like a range does.
        if (single && ext == ".pdf") {
            printForm(li, settings, *single, file);
            return 0;
        }
        const auto rows = queryBatchRows(li.set.db, li.session.info.codes(), query, settings.lines);
        // An empty result reads as not found for a single key, and as nothing to print for a
        // range.
        if (rows.empty()) throw CommandFailed(single ? kMsgNotFound : "没有要打印的凭证");
        if (ext == ".xlsx")
            writeBatchXlsx(file, rows, settings);
        else
            writePdf(composeBatchPages(rows, settings), file);
    } catch (const CommandFailed&) {
        throw;
    } catch (const OutputError& e) {
        throw CommandFailed("无法写入文件 " + file + ": " + e.reason());
    } catch (const std::exception& e) {
        throw CommandFailed(batchFailureMessage(e.what()));
    }
    return 0;
}

}  // namespace chenglan::cli
