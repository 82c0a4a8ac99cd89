// statement list | new | rename | delete | fill | show: the financial
// statements; formula check | eval: the formula gate and evaluator.

#include <filesystem>
#include <map>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/check_formula.h"
#include "core/periodend/formula_evaluator.h"
#include "core/periodend/statement_print.h"
#include "core/periodend/statements.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

namespace fs = std::filesystem;

// Implements the statement and formula commands. The statement handlers log into the set and work
// on its statement list and on each statement's workbook under the home folder. fill and show
// build CallSources from a period, an AccountFigures over the set database and a cash-flow source;
// fill writes the workbook, while show only previews it. formula check and eval need no set and
// run the formula gate or evaluator on one text word. Every handler validates options and
// positional words before logging in.
std::string statementHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  statement list                      the statements (code, name)\n"
           "  statement new BM NAME               a new statement and its workbook\n"
           "                                      table/BM.xlsx with the sheet 报表公式\n"
           "  statement rename BM NEWBM NEWNAME   a new code and name (the workbook follows)\n"
           "  statement delete BM [--yes]         removes the statement; the workbook stays\n"
           "  statement fill BM [--year Y] [--period P] [--out FILE.xlsx|FILE.pdf]\n"
           "                                      fills the sheet named by the period from\n"
           "                                      the books and saves the workbook; --out\n"
           "                                      also writes a copy or prints the sheet\n"
           "  statement show BM [--year Y] [--period P] [--format table|csv|json]\n"
           "                                      the values a fill gives (row, column,\n"
           "                                      value) without writing the workbook\n"
           "Periods: 1月 .. 12月, 一季度 .. 四季度, 上半年, 下半年, 全年; the default is the\n"
           "session's month and year. Codes are letters, digits, - and _.\n"
           "All need the right of 会计报表管理.\n";
}

std::string formulaHelp() {
    return "Usage:\n"
           "  formula check TEXT   yes when TEXT passes the statement formula gate, else no\n"
           "  formula eval TEXT    the exact value of + - * / ( ) arithmetic, or why not\n"
           "                       (quotients carry 12 decimals, rounded half away from zero)\n"
           "A TEXT that starts with \"--\" needs a blank before it.\n";
}

// Returns the word at index, or raises a usage error naming the command and subcommand. For
// example, "statement rename X" gives "statement rename needs NEWBM NEWNAME".
const std::string& word(const Context& ctx, std::size_t index, const char* what) {
    const auto& words = ctx.args.positional();
    if (words.size() <= index)
        throw UsageError(words[0] + " " + (words.size() > 1 ? words[1] : "") + " needs " + what);
    return words[index];
}

// count includes the command and subcommand words. The first word past count is named in the
// error.
void noMoreWords(const Context& ctx, std::size_t count) {
    const auto& words = ctx.args.positional();
    if (words.size() > count)
        throw UsageError("unexpected argument " + quotedExcerpt(words[count]));
}

// The defaults are the session's year and month, so month 3 with no options gives the name "3月".
// fillPeriod returns nothing for names outside the accepted periods.
FillPeriod periodOf(Context& ctx, const Session& s) {
    const int year = ctx.args.intOption("year").value_or(s.info.currentYear);
    const std::string name =
        ctx.args.option("period").value_or(std::to_string(s.info.currentMonth) + "月");
    const auto p = fillPeriod(year, name);
    if (!p) throw UsageError("--period takes 1月..12月, 一季度..四季度, 上半年, 下半年 or 全年");
    return *p;
}

// Bundles the set name, the period, the account figures and the set's cash-flow figures for the
// formula calls.
CallSources sourcesOf(LoggedIn& li, AccountFigures& figures, const FillPeriod& p) {
    return {li.set.entry.name, p, accountFigureSource(figures),
            cashFlowFigureSource(li.set.db)};
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "bm"}, {.name = "name"}}, {}};
    for (const StatementEntry& e : listStatements(li.set.db)) t.rows.push_back({e.code, e.name});
    emitListing(ctx, t, {"", "报表管理", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int create(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    // The words are read before login, so "statement new" alone asks for BM and NAME without
    // opening the set.
    const std::string code = word(ctx, 2, "BM and NAME");
    const std::string name = word(ctx, 3, "NAME");
    noMoreWords(ctx, 4);
    LoggedIn li = openAndLogin(ctx);
    ctx.check(createStatement(li.set.db, ctx.home.folder(), code, name));
    // On success the new workbook's path is printed.
    ctx.out << statementWorkbook(ctx.home.folder(), code).string() << '\n';
    return 0;
}

int rename(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string code = word(ctx, 2, "BM NEWBM NEWNAME");
    const std::string newCode = word(ctx, 3, "NEWBM NEWNAME");
    const std::string newName = word(ctx, 4, "NEWNAME");
    noMoreWords(ctx, 5);
    LoggedIn li = openAndLogin(ctx);
    ctx.check(renameStatement(li.set.db, ctx.home.folder(), code, newCode, newName));
    return 0;
}

int remove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const std::string code = word(ctx, 2, "BM");
    noMoreWords(ctx, 3);
    LoggedIn li = openAndLogin(ctx);
    checkAnswered(ctx, deleteStatement(li.set.db, code, ctx.asker()));
    return 0;
}

// The filled sheet as the sheet window prints it.
void writeStatementPdf(const std::string& file, const StatementPrint& print,
                       const ReportVariables& variables) {
    // OutputError is caught first so its reason() is used; any other exception gives its what().
    // Both become a CommandFailed that names the file.
    try {
        writePdf(composeReport(print.layout, print.table, variables, isoDate(localToday())), file);
    } catch (const OutputError& e) {
        throw CommandFailed("无法写入文件 " + file + ": " + e.reason());
    } catch (const std::exception& e) {
        throw CommandFailed("无法写入文件 " + file + ": " + e.what());
    }
}

int fill(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "period", "out"});
    const std::string code = word(ctx, 2, "BM");
    noMoreWords(ctx, 3);
    const auto out = ctx.args.option("out");
    // The extension is checked before login, so a wrong --out fails without opening the set.
    if (out && !out->ends_with(".xlsx") && !out->ends_with(".pdf"))
        throw UsageError("--out takes a .xlsx or .pdf file");
    LoggedIn li = openAndLogin(ctx);
    const FillPeriod period = periodOf(ctx, li.session);
    AccountFigures figures(li.set.db);
    const CallSources sources = sourcesOf(li, figures, period);
    // The fill saves the workbook first, and --out only copies or prints that result. A failed
    // fill therefore stops at ctx.check and writes no --out file.
    const Outcome o =
        fillStatement(li.set.db, ctx.home.folder(), code, sources, li.session.operatorName);
    ctx.check(o);
    const fs::path workbook = statementWorkbook(ctx.home.folder(), code);
    if (out && out->ends_with(".xlsx")) {
        std::error_code ec;
        // overwrite_existing replaces an existing --out file. The error code turns a failed copy
        // into a CommandFailed with the system message.
        fs::copy_file(workbook, *out, fs::copy_options::overwrite_existing, ec);
        if (ec) throw CommandFailed("无法写入 " + *out + "：" + ec.message());
    } else if (out) {
        // The PDF is built from the sheet named by the period text in the workbook just saved. A
        // refusal stops before anything is written.
        const StatementSheet sheet = statementSheet(ctx.home.folder(), code, period.text);
        if (!sheet.refusal.empty()) throw CommandFailed(sheet.refusal);
        std::string name = code;
        // The name falls back to the code when no listed entry matches; if several match, the last
        // one wins.
        for (const StatementEntry& e : listStatements(li.set.db))
            if (e.code == code) name = e.name;
        writeStatementPdf(*out, statementPrint(sheet, name),
                          {{std::string(kAccountSetNameVariable), li.set.entry.name},
                           {"期间", std::to_string(period.year) + "年" + period.text}});
    }
    ctx.out << terminalText(o.message) << '\n' << workbook.string() << '\n';
    return 0;
}

int show(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "period", "out"});
    const std::string code = word(ctx, 2, "BM");
    noMoreWords(ctx, 3);
    LoggedIn li = openAndLogin(ctx);
    const FillPeriod period = periodOf(ctx, li.session);
    AccountFigures figures(li.set.db);
    // previewStatement computes the same values as a fill but does not write the workbook.
    const StatementSheet sheet =
        previewStatement(li.set.db, ctx.home.folder(), code, sourcesOf(li, figures, period));
    if (!sheet.refusal.empty()) throw CommandFailed(sheet.refusal);
    TextTable t{{{.name = "row", .kind = CellKind::Integer}, {.name = "column"}, {.name = "value"}},
                {}};
    for (const SheetValue& v : sheet.values)
        t.rows.push_back({std::to_string(v.row), columnLetters(v.column), v.text});
    emitListing(ctx, t, {"", code, {std::to_string(period.year) + "年" + period.text}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int check(Context& ctx) {
    const auto extra = ctx.args.unknown({"home", "format"});
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
    const std::string text = word(ctx, 2, "TEXT");
    noMoreWords(ctx, 3);
    const bool ok = checkFormula(text);
    ctx.out << (ok ? "yes" : "no") << '\n';
    // A formula that fails the gate exits with 1, so a script can test the result by exit status
    // alone.
    return ok ? 0 : 1;
}

int eval(Context& ctx) {
    const auto extra = ctx.args.unknown({"home", "format"});
    if (!extra.empty()) throw UsageError("unknown option " + extra.front());
    const std::string text = word(ctx, 2, "TEXT");
    noMoreWords(ctx, 3);
    const FormulaValue v = evaluateFormula(text);
    // On error the evaluator's reason is reported; otherwise value holds the exact result printed
    // below.
    if (!v.ok()) throw CommandFailed("公式错误：" + v.error);
    ctx.out << v.value->toString() << '\n';
    return 0;
}

}  // namespace

int statementCommand(Context& ctx, const std::string& sub) {
    // The subcommand words new and delete map to create and remove.
    return runSubcommand(ctx, "statement", sub, statementHelp(),
                         {{"list", list},
                          {"new", create},
                          {"rename", rename},
                          {"delete", remove},
                          {"fill", fill},
                          {"show", show}});
}

int formulaCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "formula", sub, formulaHelp(), {{"check", check}, {"eval", eval}});
}

}  // namespace chenglan::cli
