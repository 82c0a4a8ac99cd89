// The statements shipped with the template set: the workbooks in table/, the
// rows a new set gets, that an existing workbook is kept, and a worked year
// evaluated from the written workbooks, before and after the month's
// carry-forward.

#include "core/shell/shipped_statements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/periodend/account_figures.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_fixture.h"

namespace chenglan::testing {
namespace {

struct Call {
    std::string kind, code, keyword;  // kind "ZW", "XJ", or the whole argument
};

// Splits a figure cell into its signed ASC calls; false when anything else
// stands between them.
bool splitCalls(const std::string& text, std::vector<std::pair<int, Call>>& calls) {
    // The pattern takes an optional sign, the letters ASC in upper case only, and one quoted
    // argument with no quote inside it. Being static, it is built once and shared by every call.
    static const std::regex call(R"re(([+-]?)ASC\("([^"]*)"\))re");
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
        // Each match must begin exactly where the previous one ended, so any text between calls
        // makes the cell fail. For example, in ASC("a")/ASC("b") the "/" leaves a gap before the
        // second match.
        if (static_cast<std::size_t>(it->position()) != at) return false;
        at += it->length();
        const std::string args = (*it)[2];
        Call c;
        // Only the first two commas split the argument, so "ZW,1001,期末余额,1" gives the keyword
        // "期末余额,1". An argument with fewer than two commas, such as "期间", is kept whole in kind.
        const auto comma1 = args.find(','), comma2 = args.find(',', comma1 + 1);
        if (comma1 == std::string::npos || comma2 == std::string::npos)
            c.kind = args;
        else
            c = {args.substr(0, comma1), args.substr(comma1 + 1, comma2 - comma1 - 1),
                 args.substr(comma2 + 1)};
        // A "-" sign gives -1; an empty or "+" sign gives +1.
        calls.emplace_back((*it)[1] == "-" ? -1 : 1, c);
    }
    // Text after the last call fails the cell. So does a cell with no calls at all, given the
    // empty vectors that every caller passes in.
    return at == text.size() && !calls.empty();
}

// The code becomes the file name in the table folder; for example, "xq01" becomes
// tableFolder()/xq01.xlsx.
std::filesystem::path workbookOf(const ProgramHome& home, std::string_view code) {
    return home.tableFolder() / (std::string(code) + ".xlsx");
}

// Looks up the cell of a named key line of a statement in the shipped key-cell list. On a miss it
// records a non-fatal failure and returns "A1", so the test still runs to its other checks.
std::string cellOf(std::string_view statement, std::string_view name) {
    for (const auto& k : shippedKeyCells())
        if (k.statement == statement && k.name == name) return k.cell;
    ADD_FAILURE() << "no key cell " << name;
    return "A1";
}

// Evaluates a formula sheet for months first..last the way a fill does:
// ZW calls through the statement figures, XJ calls over the cash-flow
// splits, spreadsheet totals over the cells they name.
class SheetEvaluator {
  public:
    // The evaluator keeps references to the sheet and the database, so both must outlive it.
    // figures_ reads from that same database.
    SheetEvaluator(const XlsxSheet& sheet, Database& db, int year, int first, int last)
        : sheet_(sheet), db_(db), figures_(db), year_(year), first_(first), last_(last) {}

    // A cell holding a spreadsheet formula is worked out through total(), which calls back here
    // for each cell it names. Plain text must be nothing but signed ASC calls. Each call is
    // evaluated, and the results are summed with their signs.
    Money value(const std::string& ref) {
        const XlsxCell cell = sheet_.cell(ref);
        if (!cell.formula.empty()) return total(cell.formula);
        // A blank cell counts as zero, so totals may name empty cells.
        if (cell.text.empty()) return {};
        std::vector<std::pair<int, Call>> calls;
        if (!splitCalls(cell.text, calls)) {
            ADD_FAILURE() << ref << " holds no formula: " << cell.text;
            return {};
        }
        Money sum;
        for (const auto& [sign, c] : calls) {
            // Every kind other than XJ, including ZW, is read from the account figures for months
            // first_..last_ with the call's keyword.
            const Money v = c.kind == "XJ"
                                ? cashFlow(c.code, c.keyword)
                                : figures_.value(c.code, year_, first_, c.keyword, last_);
            sum += sign < 0 ? -v : v;
        }
        return sum;
    }

  private:
    // Accepts only signed cell references, such as "C10-C11+C12", which gives value(C10) -
    // value(C11) + value(C12). A function or a range such as SUM(B3:B5) leaves a gap or a tail,
    // and the two expectations catch it.
    Money total(const std::string& formula) {
        static const std::regex term(R"(([+-]?)([A-Z]+[0-9]+))");
        Money sum;
        std::size_t at = 0;
        for (auto it = std::sregex_iterator(formula.begin(), formula.end(), term);
             it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(static_cast<std::size_t>(it->position()), at) << formula;
            at += it->length();
            const Money v = value((*it)[2]);
            sum += (*it)[1] == "-" ? -v : v;
        }
        EXPECT_EQ(at, formula.size()) << formula;
        return sum;
    }
    // In/out of a code and the codes below it; the 本年累计 keywords take the
    // months from January to the last month of the fill.
    Money cashFlow(const std::string& code, const std::string& keyword) {
        // For a year-to-date keyword the lower month becomes 1, whatever first_ is. The keyword's
        // ending then picks the column: "流入" takes the first sum and anything else takes the
        // second.
        const bool yearToDate = keyword.starts_with("本年累计");
        Statement st = db_.prepare(
            "SELECT COALESCE(SUM(lrje), 0), COALESCE(SUM(lcje), 0) FROM xjll_gzdg WHERE kjnf = ? "
            "AND kjyf >= ? AND kjyf <= ? AND substr(bm, 1, length(?)) = ?");
        st.bindAll(year_, yearToDate ? 1 : first_, last_, code, code);
        // An aggregate always returns one row; COALESCE turns a month with no splits into zero.
        EXPECT_TRUE(st.step());
        return keyword.ends_with("流入") ? st.money(0) : st.money(1);
    }

    const XlsxSheet& sheet_;
    Database& db_;
    AccountFigures figures_;
    int year_, first_, last_;
};

using ShippedStatements = TempHomeWithSet;

TEST_F(ShippedStatements, WorkbooksAreWrittenAsFormsWhoseFormulasNameTheShippedChartAndCodes) {
    // Collects the set's account codes and cash-flow codes, so that every ASC call in the shipped
    // workbooks can be checked against them.
    std::set<std::string> accounts, cashCodes;
    for (Statement st = db().prepare("SELECT itembm FROM iteminfo"); st.step();)
        accounts.insert(st.text(0));
    for (Statement st = db().prepare("SELECT bm FROM xjll_code"); st.step();)
        cashCodes.insert(st.text(0));
    // The four keywords an XJ call may use. cashFlow tells them apart by their leading 本年累计 and
    // their trailing 流入.
    const std::set<std::string> cashKeywords = {"本期流入", "本期流出", "本年累计流入",
                                                "本年累计流出"};
    // These are the expected row-4 headings. Their count also fixes the last column: 8 headings
    // give H for xq01, and 4 give D for the others.
    const std::map<std::string_view, std::vector<std::string>> headers = {
        {"xq01",
         {"资产", "行次", "期末余额", "年初余额", "负债和所有者权益", "行次", "期末余额",
          "年初余额"}},
        {"xq02", {"项目", "行次", "本年累计金额", "本月金额"}},
        {"xq03", {"项目", "行次", "本年累计金额", "本月金额"}},
    };

    for (const ShippedStatement& s : shippedStatements()) {
        SCOPED_TRACE(std::string(s.code));
        const XlsxSheet sheet = readXlsxSheet(workbookOf(home(), s.code));
        EXPECT_EQ(sheet.name, "报表公式");
        EXPECT_EQ(sheet.text("A1"), s.name);
        EXPECT_TRUE(sheet.cell("A1").font.bold);
        const auto& header = headers.at(s.code);
        // 'A' + size - 1 turns 8 into 'H' and 4 into 'D'. The title is merged across row 1 up to
        // that column.
        const std::string last(1, static_cast<char>('A' + header.size() - 1));
        EXPECT_EQ(sheet.merged.front(), "A1:" + last + "1");
        EXPECT_EQ(sheet.text(last + "2"), s.formNumber);
        EXPECT_EQ(sheet.text("A3"), "编制单位：ASC(\"帐套名称\")");
        EXPECT_EQ(sheet.text(last + "3"), "单位：元");
        for (std::size_t c = 0; c < header.size(); ++c) {
            const std::string ref = std::string(1, static_cast<char>('A' + c)) + "4";
            EXPECT_EQ(sheet.text(ref), header[c]) << ref;
            EXPECT_TRUE(sheet.cell(ref).font.bold) << ref;
        }
        EXPECT_GT(sheet.columnWidths.at(1), 20);

        int calls = 0;
        bool period = false;
        for (const auto& [ref, cell] : sheet.cells) {
            if (cell.text.find("ASC(") == std::string::npos || ref == "A3") continue;
            std::vector<std::pair<int, Call>> parsed;
            ASSERT_TRUE(splitCalls(cell.text, parsed)) << ref << ": " << cell.text;
            for (const auto& [sign, c] : parsed) {
                ++calls;
                if (c.kind == "期间") {
                    period = true;
                } else if (c.kind == "ZW") {
                    EXPECT_TRUE(accounts.contains(c.code)) << ref << " " << c.code;
                    EXPECT_TRUE(isAccountKeyword(c.keyword)) << ref << " " << c.keyword;
                } else {
                    // Any call that is neither 期间 nor ZW must be XJ. The fatal assert ends the
                    // test at the first unknown kind.
                    ASSERT_EQ(c.kind, "XJ") << ref << ": " << cell.text;
                    EXPECT_TRUE(cashCodes.contains(c.code)) << ref << " " << c.code;
                    EXPECT_TRUE(cashKeywords.contains(c.keyword)) << ref << " " << c.keyword;
                }
            }
        }
        EXPECT_TRUE(period);
        EXPECT_GT(calls, 20);
        // Every key cell of the statement must be computable. It holds either a spreadsheet
        // formula or text that starts with an ASC call.
        for (const auto& k : shippedKeyCells())
            if (k.statement == s.code) {
                const XlsxCell cell = sheet.cell(k.cell);
                EXPECT_TRUE(!cell.formula.empty() || cell.text.starts_with("ASC(")) << k.name;
            }
    }
    // The figure cells of a line are where the lookup says.
    EXPECT_EQ(shippedFigureCell("xq01", 1, 0), "C6");
    EXPECT_EQ(shippedFigureCell("xq01", 31, 1), "H6");
    // substr(1) drops the one-letter column, so both grand totals must sit on the same row.
    EXPECT_EQ(cellOf("xq01", "资产总计/期末余额").substr(1),
              cellOf("xq01", "负债和所有者权益总计/期末余额").substr(1));
    // An unknown line or an unknown statement gives no cell.
    EXPECT_EQ(shippedFigureCell("xq02", 33, 0), std::nullopt);
    EXPECT_EQ(shippedFigureCell("xq09", 1, 0), std::nullopt);
}

TEST_F(ShippedStatements, ANewSetListsTheStatementsAndCarriesTheCashFlowCodes) {
    // Exactly the three shipped statements are listed, in code order; the final step proves
    // nothing follows them.
    Statement list = db().prepare("SELECT bm, name FROM bbmc ORDER BY bm");
    for (const char* expected : {"xq01 资产负债表", "xq02 利润表", "xq03 现金流量表"}) {
        ASSERT_TRUE(list.step());
        EXPECT_EQ(list.text(0) + " " + list.text(1), expected);
    }
    EXPECT_FALSE(list.step());

    // The codes form a tree: a child's code is its parent's and two characters more.
    std::map<std::int64_t, std::string> codeOf;
    // Maps each id to its code, so that a child's code can be built from its parent's.
    for (Statement st = db().prepare("SELECT id, bm FROM xjll_code"); st.step();)
        codeOf[st.int64(0)] = st.text(1);
    EXPECT_EQ(codeOf.size(), shippedCashFlowCodes().size());
    for (Statement st = db().prepare("SELECT parent, bm, fx FROM xjll_code"); st.step();) {
        const std::string bm = st.text(1);
        // Root rows have parent -1 and a two-character code. A child such as 0101 under 01 must
        // equal its parent's code plus its own last two characters.
        EXPECT_TRUE(st.text(2) == "流入" || st.text(2) == "流出") << bm;
        if (st.int64(0) == -1)
            EXPECT_EQ(bm.size(), 2u);
        else
            EXPECT_EQ(codeOf.at(st.int64(0)) + bm.substr(bm.size() - 2), bm);
    }

    // The template holds them; one made before them still gives a set with them.
    {
        // The template is opened with the account-set key, checked, and then emptied of both
        // tables, so that the next set starts from a template without them.
        Database tpl = Database::open(home().templateFile(), AccountSets(home()).key());
        EXPECT_EQ(tpl.queryInt("SELECT count(*) FROM bbmc"), 3);
        EXPECT_EQ(tpl.queryInt("SELECT count(*) FROM xjll_code"),
                  static_cast<std::int64_t>(shippedCashFlowCodes().size()));
        tpl.exec("DELETE FROM bbmc; DELETE FROM xjll_code;");
    }
    {
        // Even from the emptied template, the new set has all three statements and every shipped
        // code.
        OpenedAccountSet later = openSet(createSet("乙公司"));
        EXPECT_EQ(later.db.queryInt("SELECT count(*) FROM bbmc"), 3);
        EXPECT_EQ(later.db.queryInt("SELECT count(*) FROM xjll_code"),
                  static_cast<std::int64_t>(shippedCashFlowCodes().size()));
    }

    // Installing again adds nothing; a set's own cash-flow codes stay as they are.
    db().exec("DELETE FROM xjll_code; DELETE FROM bbmc WHERE bm = 'xq02';");
    // The emptied code table now holds one code that is not shipped, and xq02 is missing from the
    // list.
    db().exec(
        "INSERT INTO xjll_code(id, parent, bm, mc, fx) VALUES (1, -1, '09', '自定义', '流出')");
    // Running it twice puts xq02 back once, with no duplicate. The cash-flow table keeps only its
    // own single code, so shipped codes are not added to a table that already has one.
    installShippedStatementRows(db());
    installShippedStatementRows(db());
    EXPECT_EQ(db().queryInt("SELECT count(*) FROM bbmc"), 3);
    EXPECT_EQ(db().queryInt("SELECT count(*) FROM xjll_code"), 1);
}

TEST_F(ShippedStatements, AWorkbookAlreadyInTheTableFolderIsNeverReplaced) {
    const auto edited = workbookOf(home(), "xq01");
    // Overwrites xq01 with bytes that are not a workbook, and removes xq02.
    std::ofstream(edited, std::ios::binary | std::ios::trunc) << "the user's own workbook";
    std::filesystem::remove(workbookOf(home(), "xq02"));

    createSet("乙公司");  // a second set makes what is missing, and only that
    std::ifstream in(edited, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own workbook");
    // The missing xq02 is written again as a real workbook with its formula sheet.
    EXPECT_EQ(readXlsxSheet(workbookOf(home(), "xq02")).name, "报表公式");

    std::vector<std::string> errors;
    // With every workbook already present, nothing is returned and no error is reported.
    EXPECT_TRUE(ensureShippedWorkbooks(home().tableFolder(), [&](const std::string& t) {
                    errors.push_back(t);
                }).empty());
    EXPECT_TRUE(errors.empty());
    // Every entry is an .xlsx file, so writing leaves no temporary file behind.
    for (const auto& entry : std::filesystem::directory_iterator(home().tableFolder()))
        EXPECT_EQ(entry.path().extension(), ".xlsx") << entry.path();  // no private file left

    // A folder that cannot be written is reported, not thrown.
    const auto blocked = folder_ / "blocked";
    // A regular file stands where the folder should be, so every write below it fails.
    std::ofstream(blocked) << "a file, not a folder";
    EXPECT_TRUE(ensureShippedWorkbooks(blocked, [&](const std::string& t) {
                    errors.push_back(t);
                }).empty());
    // The error list was empty before this call. The three entries therefore come from this one
    // call, one for each shipped statement.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors.front().starts_with("报表模板写入失败:")) << errors.front();
}

// A worked year: openings, a February carried forward, a March with sales, a
// refund on the income side, interest income on the expense side, debtors on
// both sides and cash-flow splits.
class ShippedStatementFill : public VoucherTest {
  protected:
    // The opening balances are in cents. Cash 50000 plus 8000 on 1405 plus 20000 on 1601, less
    // 4000 on 1602, gives 74000 yuan, the same as 3001. 1002 and its detail 1002001 carry the same
    // amount. 1122 customers are entered with jhd 1 and the 2203 customer with jhd 0.
    void SetUp() override {
        VoucherTest::SetUp();
        // Customers below 1122 and 2203, so that the balances split by side.
        db().exec(
            "INSERT INTO iteminfo (itembm, itemmc, zl, jhd, kmjc) VALUES "
            "('1122001', '客户甲', 1, 1, 2), ('1122002', '客户乙', 1, 1, 2), "
            "('2203001', '客户丙', 2, 0, 2);"
            "INSERT INTO accountcount (kjnf, itembm) VALUES (2026, '1122001'), (2026, '1122002'), "
            "(2026, '2203001');");
        for (const auto& [code, cents] : std::map<std::string, std::int64_t>{{"1002001", 5000000},
                                                                             {"1002", 5000000},
                                                                             {"1405", 800000},
                                                                             {"1601", 2000000},
                                                                             {"1602", 400000},
                                                                             {"3001", 7400000}})
            db().execute("UPDATE accountcount SET ncye = ? WHERE kjnf = 2026 AND itembm = ?", cents,
                         code);
    }

    // The voucher is dated the 28th of the month and tagged with the source. The fixture's yes_
    // answers any question that saving asks.
    void saveIn(int month, std::vector<VoucherLine> lines, const std::string& source = {}) {
        EntryContext c{db(), "张三", true, false, 2026, month, true, {}};
        VoucherDraft d = newVoucherOn(c, ymd(2026, month, 28));
        d.lines = std::move(lines);
        d.source = source;
        const SaveResult r = saveVoucher(c, d, yes_);
        ASSERT_TRUE(r.saved()) << r.outcome.message;
    }
    void post(int month) {
        // A user other than the voucher's maker posts the whole month.
        PostingContext p{db(), "李四", 2026, month, true, CodeStructure::read(db()), {}};
        const PostingResult r = postMonth(p);
        ASSERT_TRUE(r.done()) << r.outcome.message << " " << r.detail;
    }
    // Writes a cash-flow split row directly, with the inflow and outflow in cents, keyed by month
    // and voucher number.
    void split(int month, int number, const char* code, std::int64_t in, std::int64_t out) {
        db().execute(
            "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) VALUES (2026, ?, ?, ?, ?, ?)",
            month, number, code, in, out);
    }
    // The month's carry-forward as the carry-forward builds it: every detail
    // account of class 5 with a balance gives it back, on the other side when
    // negative; the difference goes to 本年利润.
    void carryForward(int month) {
        AccountFigures figures(db());
        std::vector<VoucherLine> lines;
        Money profit;
        // Takes class-5 accounts that have no account below them, that is, no code that starts
        // with theirs and is at least one character longer.
        for (Statement st = db().prepare(
                 "SELECT itembm, jhd FROM iteminfo i WHERE zl = 5 AND NOT EXISTS (SELECT 1 FROM "
                 "iteminfo c WHERE c.itembm LIKE i.itembm || '_%') ORDER BY itembm");
             st.step();) {
            const Money e = figures.closingBalance(st.text(0), 2026, month);
            // Accounts with a zero balance, such as February's accounts after their carry-forward,
            // get no line.
            if (e == Money{}) continue;
            const bool debitAccount = st.integer(1) == 1;
            // A debit-nature account lowers profit by its balance, and any other account raises
            // it. For example, 5603002, credited 30, has balance -30 and so adds 30.
            profit += debitAccount ? -e : e;
            // A debit account with a positive balance is credited back; a negative balance flips
            // the side. Credit accounts mirror this.
            const bool creditLine = debitAccount == (e > Money{});
            const Money amount = e > Money{} ? e : -e;
            VoucherLine l = line(st.text(0), "0", "0", "结转本年利润");
            (creditLine ? l.credit : l.debit) = amount;
            lines.push_back(l);
        }
        VoucherLine target = line("3103", "0", "0", "结转本年利润");
        (profit >= Money{} ? target.credit : target.debit) = profit >= Money{} ? profit : -profit;
        lines.insert(lines.begin(), target);
        saveIn(month, lines, "sys_jzsy");
    }

    Money figure(std::string_view statement, std::string_view key, int first, int last) {
        // Each call reads the workbook again and evaluates one named key cell for months
        // first..last.
        const XlsxSheet sheet = readXlsxSheet(workbookOf(home(), statement));
        SheetEvaluator eval(sheet, db(), 2026, first, last);
        return eval.value(cellOf(statement, key));
    }
    Money lineFigure(std::string_view statement, int lineNo, int column, int month) {
        const XlsxSheet sheet = readXlsxSheet(workbookOf(home(), statement));
        SheetEvaluator eval(sheet, db(), 2026, month, month);
        // The optional is dereferenced, so the line and column must have a cell.
        return eval.value(*shippedFigureCell(statement, lineNo, column));
    }

    static Money yuan(const char* text) { return Money::parseOrThrow(text); }
};

TEST_F(ShippedStatementFill, KeyLinesAgreeBeforeAndAfterTheCarryForward) {
    // February: a cash sale and an expense, carried forward and posted.
    saveIn(2, {line("1002001", "2000", "0"), line("5001", "0", "2000")});
    saveIn(2, {line("5602010", "300", "0"), line("1002001", "0", "300")});
    split(2, 1, "0101", 200000, 0);
    split(2, 2, "0106", 0, 30000);
    post(2);
    // The carry-forward voucher is saved after the first posting, so it needs a second post.
    carryForward(2);
    post(2);

    // March.
    saveIn(3, {line("1122001", "11300", "0"), line("5001", "0", "10000"),
               line("222100105", "0", "1300")});
    saveIn(3, {line("1002001", "5000", "0"), line("1122002", "0", "5000")});  // paid in advance
    saveIn(3, {line("2203001", "800", "0"), line("5051", "0", "800")});       // owed on 2203
    saveIn(3, {line("5401", "6000", "0"), line("1405", "0", "6000")});
    saveIn(3,
           {line("5602003", "500", "0"), line("5603001", "200", "0"), line("1002001", "0", "700")});
    saveIn(3, {line("1002001", "30", "0"), line("5603002", "0", "30")});  // interest income
    saveIn(3, {line("5001", "1000", "0"), line("222100105", "130", "0"),
               line("1122001", "0", "1130")});  // a refund
    saveIn(3, {line("5602012", "100", "0"), line("1602", "0", "100")});
    saveIn(3, {line("5801", "250", "0"), line("2221006", "0", "250")});
    split(3, 2, "0101", 500000, 0);
    split(3, 5, "0106", 0, 70000);
    split(3, 6, "0102", 3000, 0);
    post(3);

    // The month's profit from the vouchers above, and February's.
    const Money march =
        yuan("10000") - yuan("1000") + yuan("800") -
        (yuan("6000") + yuan("500") + yuan("200") - yuan("30") + yuan("100") + yuan("250"));
    ASSERT_EQ(march, yuan("2780"));
    const Money february = yuan("1700");

    // The expected figures are the same in both passes, so the statements must give one answer
    // whether or not March's profit has reached 3103.
    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "after the carry-forward" : "before the carry-forward");
        if (carried) {
            carryForward(3);
            post(3);
            // Eight class-5 detail accounts have March balances (5001, 5051, 5401, 5602003,
            // 5602012, 5603001, 5603002, 5801). Together with the 3103 line, that makes 9 posted
            // lines.
            ASSERT_EQ(count("SELECT count(*) FROM account WHERE pzly = 'sys_jzsy' AND kjyf = 3 AND "
                            "jzbz = 1"),
                      9);
        }
        EXPECT_EQ(figure("xq02", "净利润/本月金额", 3, 3), march);
        EXPECT_EQ(figure("xq02", "净利润/本年累计金额", 3, 3), march + february);
        EXPECT_EQ(figure("xq02", "营业收入/本月金额", 3, 3), yuan("9800"));
        // 利润总额 is 净利润 plus the 250 on 5801: 2780 + 250 = 3030.
        EXPECT_EQ(figure("xq02", "利润总额/本年累计金额", 3, 3), yuan("3030") + february);
        EXPECT_EQ(lineFigure("xq02", 19, 1, 3), yuan("170"));  // interest less interest income
        EXPECT_EQ(figure("xq02", "净利润/本年累计金额", 1, 3), march + february);  // 一季度

        for (const char* column : {"/期末余额", "/年初余额"})
            EXPECT_EQ(figure("xq01", std::string("资产总计") + column, 3, 3),
                      figure("xq01", std::string("负债和所有者权益总计") + column, 3, 3))
                << column;
        // The openings give 74000 on both sides, as set up in SetUp.
        EXPECT_EQ(figure("xq01", "资产总计/年初余额", 3, 3), yuan("74000"));
        EXPECT_EQ(figure("xq01", "未分配利润/期末余额", 3, 3), march + february);
        // Cash is 50000 + 2000 - 300 + 5000 - 700 + 30 = 56030.
        EXPECT_EQ(lineFigure("xq01", 1, 0, 3), yuan("56030"));  // 货币资金
        // 1122001 gives 11300 - 1130 = 10170, and 2203001 adds its debit of 800.
        EXPECT_EQ(lineFigure("xq01", 4, 0, 3), yuan("10970"));  // 应收账款: 1122001 and 2203001
        EXPECT_EQ(lineFigure("xq01", 34, 0, 3), yuan("5000"));  // 预收账款: 1122002
        // 20000 - 4000 - 100 = 15900; inventory is 8000 - 6000 = 2000; taxes are 1300 - 130 + 250
        // = 1420.
        EXPECT_EQ(lineFigure("xq01", 20, 0, 3), yuan("15900"));  // 固定资产账面价值
        EXPECT_EQ(lineFigure("xq01", 9, 0, 3), yuan("2000"));    // 存货
        EXPECT_EQ(lineFigure("xq01", 36, 0, 3), yuan("1420"));   // 应交税费

        // Cash flow: the closing cash equals the cash accounts' balance.
        EXPECT_EQ(figure("xq03", "现金净增加额/本月金额", 3, 3), yuan("4330"));
        EXPECT_EQ(figure("xq03", "期初现金余额/本月金额", 3, 3), yuan("51700"));
        EXPECT_EQ(figure("xq03", "期末现金余额/本月金额", 3, 3), yuan("56030"));
        EXPECT_EQ(figure("xq03", "期初现金余额/本年累计金额", 3, 3), yuan("50000"));
        EXPECT_EQ(figure("xq03", "期末现金余额/本年累计金额", 3, 3), yuan("56030"));
    }
}

}  // namespace
}  // namespace chenglan::testing
