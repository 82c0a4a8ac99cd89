// payroll data|calc|sheet|allocation|voucher: the month's wages, their
// printed forms and the wage-cost voucher.

#include <fmt/format.h>

#include <algorithm>

#include "cli/commands_payroll.h"
#include "cli/generated_voucher.h"
#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/payroll/wage_sheets.h"
#include "core/payroll/wage_voucher.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan::cli {

using namespace payroll;

namespace {

Money amountOption(const Context& ctx) {
    const std::string text = ctx.args.require("amount");
    // hasMoreThanCents runs before parseExact, so "12.345" gets the decimals message rather than
    // the generic one. Other unparsable text, such as "abc", gets the second.
    if (Money::hasMoreThanCents(text))
        throw UsageError("--amount has at most two decimals: " + text);
    const auto m = Money::parseExact(text);
    if (!m) throw UsageError("--amount is no amount: " + text);
    return *m;
}

// Number, name, department and one money column per item.
TextTable sheetTable(const WageSheet& sheet, bool summary) {
    // In summary mode the two leading columns carry the department code and name and no third text
    // column is added; rows then put r.number and r.name under them. Item columns follow as Money
    // and amounts are pushed in the same order, so r.amounts has to match sheet.columns in length.
    TextTable t{{{.name = summary ? "部门编码" : "编号"}, {.name = summary ? "部门" : "姓名"}}, {}};
    if (!summary) t.columns.push_back({.name = "部门"});
    for (const WageSheetColumn& c : sheet.columns)
        t.columns.push_back({.name = c.caption, .kind = CellKind::Money});
    for (const WageSheetRow& r : sheet.rows) {
        std::vector<std::string> cells = {r.number, r.name};
        if (!summary) cells.push_back(r.department);
        for (Money m : r.amounts) cells.push_back(m.toString());
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// Payslips to print: blocks of plain cells, several slips to a page.
TextTable slipTable(const WageSheet& slips, WageMonth month) {
    const auto blocks = payslipBlocks(slips, month);
    TextTable t;
    // Three plus one per item column: with 5 items the table has c1 to c8 with blank captions. The
    // rows payslipBlocks builds are taken as they stand.
    const std::size_t width = 3 + slips.columns.size();
    for (std::size_t k = 0; k < width; ++k)
        t.columns.push_back({.name = fmt::format("c{}", k + 1), .caption = " "});
    t.rows = blocks;
    return t;
}

int dataList(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "dept", "out"});
    expectWords(ctx, 3, "data list --year Y --month M");
    LoggedIn li = openAndLogin(ctx);
    const WageMonth m = monthOption(ctx, li.set.db);
    // An absent --dept passes an empty prefix to payslips.
    const WageSheet sheet = payslips(li.set.db, m, ctx.args.option("dept").value_or(""));
    emitListing(ctx, sheetTable(sheet, false), {"", "工资录入", {wageMonthTitle(m)}}, &li.set.db,
                li.set.entry.name);
    return 0;
}

int dataSet(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "number", "item", "amount"});
    expectWords(ctx, 3, "data set --year Y --month M --number N --item NAME --amount A");
    // Every option check, the amount included, runs before logging in. The month can only be
    // checked afterwards, since checkWageMonth needs the database.
    const std::string number = ctx.args.require("number");
    const std::string item = ctx.args.require("item");
    const Money amount = amountOption(ctx);
    LoggedIn li = openAndLogin(ctx);
    const WageMonth m = monthOption(ctx, li.set.db);
    ctx.check(setWageAmount(li.set.db, m, number, item, amount, ctx.errorSink(li.session.setName)));
    return 0;
}

int dataDelete(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month", "number"});
    expectWords(ctx, 3, "data delete --year Y --month M --number N");
    const std::string number = ctx.args.require("number");
    LoggedIn li = openAndLogin(ctx);
    const WageMonth m = monthOption(ctx, li.set.db);
    checkAnswered(
        ctx, deleteWageRow(li.set.db, m, number, ctx.asker(), ctx.errorSink(li.session.setName)));
    return 0;
}

int dataCopy(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month"});
    expectWords(ctx, 3, "data copy-previous --year Y --month M");
    LoggedIn li = openAndLogin(ctx);
    const WageMonth m = monthOption(ctx, li.set.db);
    ctx.check(copyPreviousMonth(li.set.db, m, ctx.errorSink(li.session.setName)));
    return 0;
}

// The session's current year and month: calc passes it alongside the chosen month, and voucher
// builds only for this month.
WageMonth currentMonth(const LoggedIn& li) {
    return {li.session.info.currentYear, li.session.info.currentMonth};
}

}  // namespace

int payrollDataCommand(Context& ctx) {
    return runSubcommand(ctx, "payroll data", action(ctx), payrollHelp(),
                         {{"list", dataList},
                          {"set", dataSet},
                          {"delete", dataDelete},
                          {"copy-previous", dataCopy}});
}

int payrollCalcCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"year", "month"});
    // Two words, because calc takes no action word after "payroll calc".
    expectWords(ctx, 2, "calc --year Y --month M");
    LoggedIn li = openAndLogin(ctx);
    const WageMonth m = monthOption(ctx, li.set.db);
    const RecalcResult r = recalculateMonth(li.set.db, m, currentMonth(li), li.session.operatorName,
                                            ctx.errorSink(li.session.setName));
    ctx.check(r.outcome);
    // The rows value is printed only once the outcome has passed ctx.check.
    ctx.out << r.rows << '\n';
    return 0;
}

int payrollSheetCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"kind", "year", "month", "dept", "out"});
    expectWords(ctx, 2, "sheet --kind slip|pay|summary --year Y --month M");
    const std::string kind = ctx.args.require("kind");
    if (kind != "slip" && kind != "pay" && kind != "summary")
        throw UsageError("--kind takes slip, pay or summary, not " + quotedExcerpt(kind));
    LoggedIn li = openAndLogin(ctx);
    Database& db = li.set.db;
    const WageMonth m = monthOption(ctx, db);
    const std::string dept = ctx.args.option("dept").value_or("");
    const std::string subtitle = wageMonthTitle(m);
    if (kind == "slip") {
        const WageSheet slips = payslips(db, m, dept);
        // Only PDF output gets the block layout of slipTable; any other format prints the plain
        // sheet table of the same slips.
        const bool printed = ctx.format == Format::Pdf;
        emitListing(ctx, printed ? slipTable(slips, m) : sheetTable(slips, false),
                    {"", "工 资 表", {subtitle}}, &db, li.set.entry.name);
    } else if (kind == "pay") {
        emitListing(ctx, sheetTable(paySheet(db, m, dept), false), {"", "工资发放表", {subtitle}},
                    &db, li.set.entry.name);
    } else {
        emitListing(ctx, sheetTable(wageSummary(db, m, dept), true), {"", "工资汇总表", {subtitle}},
                    &db, li.set.entry.name);
    }
    return 0;
}

int payrollAllocationCommand(Context& ctx) {
    const auto list = [](Context& c) {
        rejectUnknownInSet(c.args, {"out"});
        expectWords(c, 3, "allocation list");
        LoggedIn li = openAndLogin(c);
        TextTable t{{{.name = "id", .kind = CellKind::Integer},
                     {.name = "部门"},
                     {.name = "分摊公式"},
                     {.name = "借方科目"},
                     {.name = "贷方科目"},
                     {.name = "分摊金额", .kind = CellKind::Money}},
                    {}};
        for (const Allocation& a : listAllocations(li.set.db))
            t.rows.push_back({std::to_string(a.id), a.department, a.formula, a.debitAccount,
                              a.creditAccount, a.amount.toString()});
        emitListing(c, t, {"", "制作工资费用分摊凭证", {}}, &li.set.db, li.set.entry.name);
        return 0;
    };
    const auto edit = [](Context& c) {
        // One lambda serves add, update and delete, keyed on the action word. delete accepts no
        // options, and only update and delete take an ID word.
        const bool adding = action(c) == "add";
        const bool deleting = action(c) == "delete";
        rejectUnknownInSet(c.args,
                           deleting ? std::set<std::string>{}
                                    : std::set<std::string>{"dept", "formula", "debit", "credit"});
        expectWords(c, adding ? 3 : 4, "allocation " + action(c) + (adding ? "" : " ID"));
        LoggedIn li = openAndLogin(c);
        // The whole list is loaded, changed in memory and written back by saveAllocations, so each
        // add, update or delete rewrites all lines.
        std::vector<Allocation> lines = listAllocations(li.set.db);
        Allocation* line = nullptr;
        if (adding) {
            // The pointer is taken after emplace_back and nothing is inserted afterwards, so it
            // stays valid while the options are applied.
            line = &lines.emplace_back();
        } else {
            const int id = wholeNumber(c.args.positional()[3], "ID");
            auto it = std::ranges::find(lines, id, &Allocation::id);
            if (it == lines.end())
                throw CommandFailed("没有编号为" + std::to_string(id) + "的分摊行");
            // After erase, line stays null, so the option block below is skipped.
            if (deleting)
                lines.erase(it);
            else
                line = &*it;
        }
        if (line) {
            line->department = c.args.option("dept").value_or(line->department);
            line->formula = c.args.option("formula").value_or(line->formula);
            line->debitAccount = c.args.option("debit").value_or(line->debitAccount);
            line->creditAccount = c.args.option("credit").value_or(line->creditAccount);
        }
        c.check(saveAllocations(li.set.db, lines, c.errorSink(li.session.setName)));
        // add prints the count of lines after the add, which is the new line's 1-based position in
        // the list.
        if (adding) c.out << lines.size() << '\n';
        return 0;
    };
    return runSubcommand(ctx, "payroll allocation", action(ctx), payrollHelp(),
                         {{"list", list}, {"add", edit}, {"update", edit}, {"delete", edit}});
}

int payrollVoucherCommand(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"merge", "save", "year", "month"});
    expectWords(ctx, 2, "voucher [--merge] [--save]");
    const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
    LoggedIn li = openAndLogin(ctx);
    const WageMonth current = currentMonth(li);
    const auto year = ctx.args.intOption("year"), month = ctx.args.intOption("month");
    // --year and --month are accepted only when they match the session's month; any other value
    // fails and names the month the voucher uses.
    if ((year && *year != current.year) || (month && *month != current.month))
        throw CommandFailed(
            fmt::format("工资凭证按当前会计月份制作：{}年{}月。", current.year, current.month));
    // setName is copied out before li is moved into OpenForEntry; after the move the session is
    // reached through open.li.
    const std::string setName = li.session.setName;
    OpenForEntry open(std::move(li), settings, ctx.errorSink(setName));
    const bool merge = ctx.args.flag("merge");
    const Asker base = ctx.asker();
    // The merge question is answered by --merge without asking. Every other question goes to the
    // base asker, which is also handed to emitGeneratedVoucher.
    const Asker ask = [&](const Question& q) { return q.text == kMsgAskMerge ? merge : base(q); };
    const auto date = newVoucherDate(open.li.session.loginDate, current.year, current.month,
                                     open.li.session.loginDate);
    WageVoucherResult r = buildWageVoucher(open.entry, date, ask);
    checkAnswered(ctx, r.outcome);
    return emitGeneratedVoucher(ctx, open, *r.draft, "工资费用分摊凭证", base);
}

}  // namespace chenglan::cli
