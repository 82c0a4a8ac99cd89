// payroll: employees, wage items and the dispatch of the wage commands.

#include "cli/commands_payroll.h"

#include <algorithm>
#include <charconv>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/payroll/employees.h"
#include "core/payroll/wage_formula.h"
#include "core/payroll/wage_items.h"

namespace chenglan::cli {

// The help text handed to each runSubcommand call of the payroll commands, including the nested
// employee, item, data and allocation dispatchers.
std::string payrollHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  payroll employee list\n"
           "  payroll employee stats             head count per education, share and 合计\n"
           "  payroll employee add --number N --name X --dept CODE [FIELDS]\n"
           "  payroll employee update NUMBER [FIELDS]\n"
           "  payroll employee renumber NUMBER --new N   the wage rows follow\n"
           "  payroll employee delete NUMBER [--yes]     refused once it has wage rows\n"
           "      FIELDS: --sex 男|女 --post T --education 中学|大专|本科|硕士|博士|博士后\n"
           "              --employed yes|no --joined YYYY-MM-DD --born YYYY-MM-DD --id-card T\n"
           "              --native-place T --postcode T --home-phone T --phone T --address T\n"
           "              --email T --remark T\n"
           "  payroll item list\n"
           "  payroll item add --name N --category 增项|减项 [--formula F] [--in-use yes|no]\n"
           "  payroll item update ID [--name N] [--category C] [--formula F] [--in-use yes|no]\n"
           "  payroll item delete ID [--yes]\n"
           "  payroll item move ID --up|--down\n"
           "  payroll item check --formula F      the formula check over the items in use\n"
           "  payroll data list --year Y --month M [--dept PREFIX]\n"
           "  payroll data set --year Y --month M --number N --item NAME --amount A\n"
           "  payroll data delete --year Y --month M --number N [--yes]\n"
           "  payroll data copy-previous --year Y --month M\n"
           "  payroll calc --year Y --month M    staff check (current and later months),\n"
           "                                      formulas and totals; prints the rows\n"
           "  payroll sheet --kind slip|pay|summary --year Y --month M [--dept PREFIX]\n"
           "  payroll allocation list\n"
           "  payroll allocation add [--dept D] [--formula F] [--debit ACCOUNT] [--credit "
           "ACCOUNT]\n"
           "  payroll allocation update ID [--dept D] [--formula F] [--debit A] [--credit A]\n"
           "  payroll allocation delete ID\n"
           "  payroll voucher [--merge] [--save]  the wage-cost voucher of the session's month;\n"
           "                                      --save stores it and prints YEAR-MONTH-NUMBER\n"
           "Amounts have at most two decimals. The rights are those of 员工信息, 工资项目,\n"
           "工资数据录入, 打印工资条, 工资发放表, 工资汇总表 and 制作工资凭证.\n";
}

namespace payroll {

// Returns the third positional word, so "payroll employee add" gives "add". With only two words it
// is empty, and runSubcommand then gets an empty subcommand.
std::string action(const Context& ctx) {
    const auto& w = ctx.args.positional();
    return w.size() > 2 ? w[2] : std::string();
}

// Demands exactly count positional words. Too few gives the usage line with "payroll " in front,
// and too many quotes the first extra one. With count 4, "payroll item delete 7" passes and
// "payroll item delete 7 8" is refused over "8".
void expectWords(const Context& ctx, std::size_t count, const std::string& usage) {
    const auto& w = ctx.args.positional();
    if (w.size() < count) throw UsageError("usage: payroll " + usage);
    if (w.size() > count) throw UsageError("unexpected argument " + quotedExcerpt(w[count]));
}

// from_chars must consume the whole word, so "12a", "" and "+3" are refused, as is a value beyond
// int's range. A leading minus such as "-3" is accepted.
int wholeNumber(const std::string& word, const std::string& what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw UsageError(what + " is a whole number, not " + quotedExcerpt(word));
    return value;
}

// Needs the open database, so callers run it after logging in. A missing --year or --month is a
// usage error, and the month must pass checkWageMonth before it is returned.
WageMonth monthOption(Context& ctx, Database& db) {
    const auto year = ctx.args.intOption("year");
    const auto month = ctx.args.intOption("month");
    if (!year || !month) throw UsageError("--year and --month are needed");
    const WageMonth m{*year, *month};
    ctx.check(checkWageMonth(db, m));
    return m;
}

// An absent option gives fallback; callers pass the current value so that an update keeps it.
bool yesNo(const Context& ctx, const std::string& name, bool fallback) {
    return ctx.args.yesNoOption(name).value_or(fallback);
}

}  // namespace payroll

namespace {

using namespace payroll;

// The options employee update accepts; employee add takes these plus number. employed is listed
// here but is set through yesNo rather than the text table in applyFields.
const std::set<std::string> kEmployeeFields = {
    "name",   "dept",    "sex",     "post",         "education", "employed",
    "joined", "born",    "id-card", "native-place", "postcode",  "home-phone",
    "phone",  "address", "email",   "remark"};

void applyFields(const Context& ctx, Employee& e) {
    // Pairs each text option with the member it writes. An option not given leaves its member as
    // it was, so employee update changes only the named fields.
    const std::pair<const char*, std::string*> fields[] = {
        {"name", &e.name},         {"dept", &e.department},      {"sex", &e.sex},
        {"post", &e.post},         {"education", &e.education},  {"joined", &e.joined},
        {"born", &e.born},         {"id-card", &e.idCard},       {"native-place", &e.nativePlace},
        {"postcode", &e.postcode}, {"home-phone", &e.homePhone}, {"phone", &e.phone},
        {"address", &e.address},   {"email", &e.email},          {"remark", &e.remark}};
    for (const auto& [option, field] : fields)
        if (auto v = ctx.args.option(option)) *field = *v;
    e.employed = yesNo(ctx, "employed", e.employed);
}

// Returns a copy of the stored employee, or fails with kMsgEmployeeGone when the number is
// unknown.
Employee existing(Database& db, const std::string& number) {
    auto e = findEmployee(db, number);
    if (!e) throw CommandFailed(kMsgEmployeeGone);
    return *e;
}

int employeeList(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    expectWords(ctx, 3, "employee list");
    LoggedIn li = openAndLogin(ctx);
    // The seventeen headings here and the seventeen cells pushed per row below match by position,
    // so a column added or moved here needs the same change in the row.
    TextTable t{{{.name = "编号"},
                 {.name = "姓名"},
                 {.name = "性别"},
                 {.name = "所属部门"},
                 {.name = "职务"},
                 {.name = "联系电话"},
                 {.name = "学历"},
                 {.name = "在职"},
                 {.name = "到岗日期"},
                 {.name = "邮箱"},
                 {.name = "身份证"},
                 {.name = "出生日期"},
                 {.name = "籍贯"},
                 {.name = "邮编"},
                 {.name = "家庭电话"},
                 {.name = "住址"},
                 {.name = "备注"}},
                {}};
    for (const Employee& e : listEmployees(li.set.db))
        t.rows.push_back({e.number, e.name, e.sex, e.department, e.post, e.phone, e.education,
                          e.employed ? "是" : "否", e.joined, e.email, e.idCard, e.born,
                          e.nativePlace, e.postcode, e.homePhone, e.address, e.remark});
    emitListing(ctx, t, {"", "员工字典", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int employeeStats(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    expectWords(ctx, 3, "employee stats");
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "学历"}, {.name = "人数", .kind = CellKind::Integer}, {.name = "比例"}},
                {}};
    // One row per entry of educationCounts. The count is printed as an integer and the share as
    // the text educationCounts supplies.
    for (const EducationCount& c : educationCounts(li.set.db))
        t.rows.push_back({c.education, std::to_string(c.count), c.share});
    emitListing(ctx, t, {"", "人员结构统计", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int employeeAdd(Context& ctx) {
    std::set<std::string> known = kEmployeeFields;
    known.insert("number");
    rejectUnknownInSet(ctx.args, known);
    expectWords(ctx, 3, "employee add --number N --name X --dept CODE");
    LoggedIn li = openAndLogin(ctx);
    Employee e;
    // value_or evaluates its argument first, so proposeEmployeeNumber runs even when --number is
    // given; its proposal is used only when the option is absent.
    e.number = ctx.args.option("number").value_or(proposeEmployeeNumber(li.set.db));
    applyFields(ctx, e);
    // nullopt as the previous number marks a new employee; the number is printed only after the
    // save's outcome passes ctx.check.
    ctx.check(saveEmployee(li.set.db, e, std::nullopt, li.session.operatorName,
                           ctx.errorSink(li.session.setName)));
    ctx.out << e.number << '\n';
    return 0;
}

int employeeUpdate(Context& ctx) {
    rejectUnknownInSet(ctx.args, kEmployeeFields);
    expectWords(ctx, 4, "employee update NUMBER [FIELDS]");
    LoggedIn li = openAndLogin(ctx);
    const std::string number = ctx.args.positional()[3];
    Employee e = existing(li.set.db, number);
    applyFields(ctx, e);
    // The stored number goes in as the previous number so saveEmployee knows which row the edited
    // copy replaces.
    ctx.check(saveEmployee(li.set.db, e, number, li.session.operatorName,
                           ctx.errorSink(li.session.setName)));
    return 0;
}

int employeeRenumber(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"new"});
    expectWords(ctx, 4, "employee renumber NUMBER --new N");
    // --new is checked before logging in. The copy then gets the new number while the old one goes
    // in as the previous number, which is how saveEmployee sees a renumbering.
    const std::string fresh = ctx.args.require("new");
    LoggedIn li = openAndLogin(ctx);
    const std::string number = ctx.args.positional()[3];
    Employee e = existing(li.set.db, number);
    e.number = fresh;
    ctx.check(saveEmployee(li.set.db, e, number, li.session.operatorName,
                           ctx.errorSink(li.session.setName)));
    return 0;
}

int employeeDelete(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    expectWords(ctx, 4, "employee delete NUMBER");
    LoggedIn li = openAndLogin(ctx);
    // No lookup runs first, unlike update. deleteEmployee gets the raw number and the asker, and
    // checkAnswered handles its outcome.
    checkAnswered(ctx, deleteEmployee(li.set.db, ctx.args.positional()[3], ctx.asker(),
                                      ctx.errorSink(li.session.setName)));
    return 0;
}

int itemList(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    expectWords(ctx, 3, "item list");
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "id", .kind = CellKind::Integer},
                 {.name = "项目名称"},
                 {.name = "增减项"},
                 {.name = "正在使用"},
                 {.name = "计算表达式"},
                 {.name = "列", .kind = CellKind::Integer}},
                {}};
    for (const WageItem& i : loadWageItems(li.set.db))
        t.rows.push_back({std::to_string(i.id), i.name, i.category, i.inUse ? "是" : "否",
                          i.formula, std::to_string(i.fieldId)});
    emitListing(ctx, t, {"", "工资项目定义", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int itemSave(Context& ctx, bool adding) {
    rejectUnknownInSet(ctx.args, {"name", "category", "formula", "in-use"});
    // For update the draft starts as a copy of the stored item found by id, and for add as a
    // default WageItemDraft. Each given option then overrides one field, so "item update 3
    // --formula F" keeps item 3's name, category and in-use mark.
    expectWords(ctx, adding ? 3 : 4,
                adding ? "item add --name N --category 增项|减项" : "item update ID");
    LoggedIn li = openAndLogin(ctx);
    WageItemDraft d;
    if (!adding) {
        // Unlike delete and move, update parses its ID after logging in, so a malformed ID is
        // reported only once the login has passed.
        const int id = wholeNumber(ctx.args.positional()[3], "ID");
        const auto items = loadWageItems(li.set.db);
        auto it = std::ranges::find(items, id, &WageItem::id);
        if (it == items.end()) throw CommandFailed(kMsgItemGone);
        d = WageItemDraft{id, it->name, it->category, it->inUse, it->formula};
    }
    d.name = ctx.args.option("name").value_or(d.name);
    d.category = ctx.args.option("category").value_or(d.category);
    d.formula = ctx.args.option("formula").value_or(d.formula);
    d.inUse = yesNo(ctx, "in-use", d.inUse);
    const WageItemSaved r = saveWageItem(li.set.db, d, ctx.errorSink(li.session.setName));
    ctx.check(r.outcome);
    // Only add prints the id saveWageItem returns.
    if (adding) ctx.out << r.id << '\n';
    return 0;
}

int itemDelete(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    expectWords(ctx, 4, "item delete ID");
    const int id = wholeNumber(ctx.args.positional()[3], "ID");
    LoggedIn li = openAndLogin(ctx);
    checkAnswered(ctx,
                  deleteWageItem(li.set.db, id, ctx.asker(), ctx.errorSink(li.session.setName)));
    return 0;
}

int itemMove(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"up", "down"});
    expectWords(ctx, 4, "item move ID --up|--down");
    const bool up = ctx.args.flag("up");
    // up equals down when both flags or neither are given, so exactly one of --up and --down is
    // required.
    if (up == ctx.args.flag("down")) throw UsageError("item move takes --up or --down");
    const int id = wholeNumber(ctx.args.positional()[3], "ID");
    LoggedIn li = openAndLogin(ctx);
    ctx.check(moveWageItem(li.set.db, id, up, ctx.errorSink(li.session.setName)));
    return 0;
}

int itemCheck(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"formula"});
    expectWords(ctx, 3, "item check --formula F");
    const std::string formula = ctx.args.require("formula");
    LoggedIn li = openAndLogin(ctx);
    // The formula is checked only against the names of the items in use, and nothing is saved. A
    // refusal's text becomes the failure message.
    if (auto refusal = checkWageFormula(formula, namesInUse(loadWageItems(li.set.db))))
        throw CommandFailed(*refusal);
    ctx.out << kMsgFormulaCorrect << '\n';
    return 0;
}

int employeeCommand(Context& ctx) {
    return runSubcommand(ctx, "payroll employee", action(ctx), payrollHelp(),
                         {{"list", employeeList},
                          {"stats", employeeStats},
                          {"add", employeeAdd},
                          {"update", employeeUpdate},
                          {"renumber", employeeRenumber},
                          {"delete", employeeDelete}});
}

int itemCommand(Context& ctx) {
    // The lambdas fix the adding argument, so add and update share itemSave.
    return runSubcommand(ctx, "payroll item", action(ctx), payrollHelp(),
                         {{"list", itemList},
                          {"add", [](Context& c) { return itemSave(c, true); }},
                          {"update", [](Context& c) { return itemSave(c, false); }},
                          {"delete", itemDelete},
                          {"move", itemMove},
                          {"check", itemCheck}});
}

}  // namespace

int payrollCommand(Context& ctx, const std::string& sub) {
    // employee and item dispatch once more on the third word through action(ctx), as data and
    // allocation do in the wage file. calc, sheet and voucher take no further word.
    return runSubcommand(ctx, "payroll", sub, payrollHelp(),
                         {{"employee", employeeCommand},
                          {"item", itemCommand},
                          {"data", payrollDataCommand},
                          {"calc", payrollCalcCommand},
                          {"sheet", payrollSheetCommand},
                          {"allocation", payrollAllocationCommand},
                          {"voucher", payrollVoucherCommand}});
}

}  // namespace chenglan::cli
