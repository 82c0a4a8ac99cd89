// The chart of accounts: proposals, the editor's save, the automatic split of
// a used account, deletion, and the chart file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/ledgerdb/database.h"
#include "core/setup/chart.h"
#include "core/setup/chart_editor.h"
#include "core/setup/chart_maintenance.h"
#include "core/setup/chart_transfer.h"
#include "core/shell/operation_log.h"
#include "core/shell/temp_home.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

// Answers questions in turn and remembers them; unplanned questions get No.
struct Answers {
    // Reply i answers question i; once the replies run out, every further question gets No, so
    // {true} accepts only the first question.
    std::vector<bool> replies;
    std::vector<Question> asked;
    Asker asker() {
        // The lambda captures `this`, so the Answers object must outlive every call of the asker.
        return [this](const Question& q) {
            asked.push_back(q);
            return asked.size() <= replies.size() && replies[asked.size() - 1];
        };
    }
};

// Each test gets a new account set for 2026 with a scope over its database, its code structure,
// the year and an operator name.
class ChartTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        set_.emplace(openSet(createSet("甲公司", 2026, 1)));
        scope_.emplace(ChartScope{set_->db, set_->info.codes(), 2026, "管理员", {}});
    }
    void TearDown() override {
        // The scope is built from the set's database, so it is reset before the set.
        scope_.reset();
        set_.reset();
        TempHome::TearDown();
    }

    Database& db() { return set_->db; }
    ChartScope& scope() { return *scope_; }

    // Each line gets its own pzfl from the counter and carries only a debit; one line is enough to
    // mark the account as used.
    void addVoucherLine(int year, int month, const std::string& code, std::int64_t cents) {
        db().execute(
            "INSERT INTO account(kjnf, kjyf, pzbh, pzfl, itembm, jfje, dfje) "
            "VALUES (?, ?, 1, ?, ?, ?, 0)",
            year, month, ++lines_, code, cents);
    }
    // A query that returns no value gives −1, which is distinguishable from a count of zero.
    std::int64_t count(const std::string& sql, const std::string& code) {
        return db().queryInt(sql, code).value_or(-1);
    }
    std::int64_t linesOf(const std::string& code) {
        return count("SELECT count(*) FROM account WHERE itembm = ?", code);
    }
    std::int64_t yearRowsOf(const std::string& code) {
        return count("SELECT count(*) FROM accountcount WHERE itembm = ?", code);
    }
    // A quick add under a parent (or on level 1 with an empty parent).
    SaveResult add(const std::string& parent, const std::string& segment, const std::string& name,
                   const std::string& mnemonic = {}) {
        // Level 1 starts from proposeLevel1; below that, the parent's child proposal is used, and
        // when there is none the failure is recorded and an empty result is returned.
        AccountEdit e;
        if (parent.empty()) {
            e = newAccountEdit(proposeLevel1(scope(), 1, 1));
        } else {
            ChildProposal p = proposeChild(scope(), parent);
            EXPECT_TRUE(p.proposal) << parent << " " << p.outcome.message;
            if (!p.proposal) return {};
            e = newAccountEdit(*p.proposal);
        }
        e.segment = segment;
        e.account.name = name;
        e.account.mnemonic = mnemonic;
        return saveAccount(scope(), e);
    }

    std::optional<OpenedAccountSet> set_;
    std::optional<ChartScope> scope_;
    int lines_ = 0;
};

TEST(ChartClasses, TabCaptionsFollowTheStandardType) {
    using Captions = std::array<std::string, 5>;
    // An empty standard type gets the same five captions as type "1".
    EXPECT_EQ(classTabCaptions(""), (Captions{"资产", "负债", "权益", "成本", "损益"}));
    EXPECT_EQ(classTabCaptions("1"), (Captions{"资产", "负债", "权益", "成本", "损益"}));
    EXPECT_EQ(classTabCaptions("2"), (Captions{"资产", "负债", "成本", "损益", "所有者权益"}));
    EXPECT_EQ(classTabCaptions("3"), (Captions{"资产", "负债", "净资产", "收入", "支出"}));
    EXPECT_EQ(classTabCaptions("4"), (Captions{"资产", "净资产", "所有者权益", "收入", "支出"}));
    EXPECT_EQ(accountClassName(3), "权益");
    // Only classes 1 to 5 have names, so class 6 gives an empty name.
    EXPECT_EQ(accountClassName(6), "");
}

TEST_F(ChartTest, ProposalsPlaceTheNewAccount) {
    const int bankId = readAccount(db(), "1002")->id;
    // 1002 already has 1002001, so the next free 3-digit segment of level 2 is 002; direction 1 is
    // the debit side, taken from 1002.
    ChildProposal child = proposeChild(scope(), "1002");  // has 1002001
    ASSERT_TRUE(child.proposal);
    EXPECT_EQ(child.proposal->prefix, "1002");
    EXPECT_EQ(child.proposal->level, 2);
    EXPECT_EQ(child.proposal->segmentLength, 3);
    EXPECT_EQ(child.proposal->parentId, bankId);
    EXPECT_EQ(child.proposal->direction, 1);
    EXPECT_EQ(child.proposal->suggestedSegment, "002");

    auto sibling = proposeSibling(scope(), "1002001");
    ASSERT_TRUE(sibling);
    EXPECT_EQ(sibling->prefix, "1002");
    EXPECT_EQ(sibling->parentId, bankId);
    EXPECT_EQ(sibling->suggestedSegment, "002");

    // A level-1 sibling has no prefix and no parent (−1), takes class 2 from 2001, and gets no
    // suggested segment.
    auto top = proposeSibling(scope(), "2001");  // 短期借款, a credit account
    ASSERT_TRUE(top);
    EXPECT_EQ(top->prefix, "");
    EXPECT_EQ(top->level, 1);
    EXPECT_EQ(top->parentId, -1);
    EXPECT_EQ(top->accountClass, 2);
    EXPECT_EQ(top->direction, 0);
    EXPECT_EQ(top->suggestedSegment, "");

    // Once 1001 carries a voucher line, the proposal succeeds but asks for a split instead of
    // offering a child.
    addVoucherLine(2026, 1, "1001", 100);
    ChildProposal used = proposeChild(scope(), "1001");
    EXPECT_TRUE(used.outcome.ok);
    EXPECT_TRUE(used.needsSplit);
    EXPECT_FALSE(used.proposal);
}

// With the 4-3-2-2-2-2 structure, five added segments reach the 15-digit level 6, and a seventh
// level is refused.
TEST_F(ChartTest, AddingChildrenStopsAtLevelSix) {
    std::string code = "1001";
    for (const char* segment : {"001", "01", "01", "01", "01"}) {
        SaveResult r = add(code, segment, std::string("下级") + segment + code);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
        EXPECT_EQ(r.code, code + segment);
        code = r.code;
    }
    EXPECT_EQ(readAccount(db(), code)->level, 6);
    ChildProposal p = proposeChild(scope(), code);
    EXPECT_FALSE(p.outcome.ok);
    EXPECT_EQ(p.outcome.message, "科目最多6级。");
    EXPECT_FALSE(p.proposal);
}

// Each step removes only the fault that the previous save reported, so the checks must fire in
// this order: segment length, blank name, missing unit, used mnemonic, used name, used code.
TEST_F(ChartTest, EditorChecksInOrderThenWritesBothRows) {
    ChildProposal p = proposeChild(scope(), "1002");
    ASSERT_TRUE(p.proposal);
    AccountEdit e = newAccountEdit(*p.proposal);
    e.segment = "01";
    e.account.name = "  ";
    e.account.quantity = true;
    e.account.mnemonic = "YHCK";  // 银行存款's
    struct Step {
        std::function<void()> fix;
        const char* message;
        EditorField field;
    };
    // The segment "01" has 2 digits where level 2 needs 3; " 001 " passes the length check because
    // its spaces are not counted, and it only fails later because 1002001 exists.
    const Step steps[] = {
        {[] {}, "科目编码的长度有错误", EditorField::Segment},
        {[&] { e.segment = " 001 "; }, "请输入科目名称", EditorField::Name},
        {[&] { e.account.name = "基本存款账户"; }, "请输入数量单位", EditorField::Unit},
        {[&] { e.account.unit = "个"; }, "助记代码已经被使用,请更换!", EditorField::Mnemonic},
        // The name of 1002001, whose code contains the prefix.
        {[&] { e.account.mnemonic = "GSYH"; }, "科目名称已经被使用,请更换!", EditorField::Name},
        {[&] { e.account.name = "工商银行"; }, "科目已经被使用", EditorField::Segment},
    };
    for (const Step& s : steps) {
        s.fix();
        SaveResult r = saveAccount(scope(), e);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, s.message);
        EXPECT_EQ(r.focus, s.field) << s.message;
    }
    EXPECT_FALSE(readAccount(db(), "1002002"));

    // The new account takes the next id after the current maximum, and its currency is dropped
    // because foreign currency is off.
    const std::int64_t maxId = *db().queryInt("SELECT max(id) FROM iteminfo");
    e.segment = "002";
    e.account.foreignCurrency = false;
    e.account.currency = "美元";  // dropped: no foreign-currency accounting
    SaveResult r = saveAccount(scope(), e);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.code, "1002002");
    auto saved = readAccount(db(), "1002002");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, maxId + 1);
    EXPECT_EQ(saved->parent, readAccount(db(), "1002")->id);
    EXPECT_EQ(saved->level, 2);
    EXPECT_EQ(saved->name, "工商银行");
    EXPECT_TRUE(saved->quantity);
    EXPECT_EQ(saved->unit, "个");
    EXPECT_EQ(saved->currency, "");
    EXPECT_EQ(*db().queryInt("SELECT yl4 FROM accountcount WHERE kjnf = 2026 AND itembm = ?",
                             std::string("1002002")),
              1);
    // The first log entry is the newest one, titled with the saved code.
    EXPECT_EQ(listOperationLog(db()).front().title, "基础科目操作:1002002");
}

// Whatever way an account comes in, its texts obey the editor's fields.
TEST_F(ChartTest, EditorChecksEveryTextsLengthAndCharacters) {
    // Only 美元 is registered, so the 英镑 case fails as an unknown currency.
    db().execute("INSERT INTO moneyhl(name, hl) VALUES ('美元', 7)");
    struct Case {
        std::function<void(AccountEdit&)> change;
        std::string message;
        EditorField field;
    };
    const std::string name60(60, 'N');
    // Each case changes one field of a fresh, valid edit, so the reported message and focus belong
    // to that field alone.
    const Case cases[] = {
        {[&](AccountEdit& e) { e.account.name = name60 + "N"; }, "科目名称最多60个字符。",
         EditorField::Name},
        {[](AccountEdit& e) { e.account.name = std::string(60, 'A') + "户"; },
         "科目名称最多60个字符。", EditorField::Name},
        {[](AccountEdit& e) { e.account.name = "甲\n乙"; }, "科目名称不能含有换行等控制字符!",
         EditorField::Name},
        {[](AccountEdit& e) { e.account.name = "\xff\xfe"; }, "科目名称含有无效的文字编码(须为UTF-8)!",
         EditorField::Name},
        {[](AccountEdit& e) {
             e.account.quantity = true;
             // "立方米米" plus "米" is five characters, one over the unit's limit of four.
             e.account.unit = "立方米米";
             e.account.unit += "米";
         },
         "数量单位最多4个字符。", EditorField::Unit},
        {[](AccountEdit& e) { e.account.mnemonic = "ABCDEFGHIJKLM"; }, "助记代码最多12个字符。",
         EditorField::Mnemonic},
        {[](AccountEdit& e) { e.segment = "0a1"; }, "科目编码只能由数字组成", EditorField::Segment},
        {[](AccountEdit& e) { e.account.foreignCurrency = true; }, "请选择外币币种",
         EditorField::None},
        {[](AccountEdit& e) {
             e.account.foreignCurrency = true;
             e.account.currency = "英镑";
         },
         "外币币种不存在,请先在外币种类中增加", EditorField::None},
    };
    // Each fresh edit is a valid child 1002009 under 1002, ready to be broken by a single change.
    auto fresh = [&] {
        AccountEdit e = newAccountEdit(*proposeChild(scope(), "1002").proposal);
        e.segment = "009";
        e.account.name = "新户";
        return e;
    };
    for (const Case& c : cases) {
        AccountEdit e = fresh();
        c.change(e);
        SaveResult r = saveAccount(scope(), e);
        EXPECT_EQ(r.outcome.message, c.message);
        EXPECT_EQ(r.focus, c.field) << c.message;
        EXPECT_FALSE(readAccount(db(), "1002009")) << c.message;
    }
    // The limits themselves are allowed, counted in characters, not bytes.
    AccountEdit e = fresh();
    // 57 + 3 = 60 characters, although the name is 66 bytes in UTF-8; the 4-character unit is 12
    // bytes, and the mnemonic uses exactly 12.
    e.account.name = std::string(57, 'A') + "户户户";
    e.account.quantity = true;
    e.account.unit = "立方米米";
    e.account.mnemonic = "ABCDEFGHIJKL";
    e.account.foreignCurrency = true;
    e.account.currency = "美元";
    SaveResult r = saveAccount(scope(), e);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(readAccount(db(), "1002009")->unit, "立方米米");

    // A change is checked alike.
    AccountEdit change = changeAccountEdit(scope(), *readAccount(db(), "1002009"));
    // A change through the editor of a stored account meets the same 60-character limit and leaves
    // the stored name as it was.
    change.account.name = name60 + "N";
    EXPECT_EQ(saveAccount(scope(), change).outcome.message, "科目名称最多60个字符。");
    EXPECT_EQ(readAccount(db(), "1002009")->name, std::string(57, 'A') + "户户户");
}

TEST_F(ChartTest, AnAccountUnderCashOrBankProposesItsMarks) {
    // The cases show xjyh becoming cashOrBank and xjll becoming cashFlow in a child's proposal.
    db().execute("UPDATE iteminfo SET xjyh = 1, xjll = 0 WHERE itembm = '1001'");
    db().execute("UPDATE iteminfo SET xjyh = 1, xjll = 1 WHERE itembm = '1002'");
    struct Case {
        std::optional<AccountProposal> proposal;
        bool cashOrBank, cashFlow;
    };
    const Case cases[] = {
        {proposeChild(scope(), "1002").proposal, true, true},
        {proposeSibling(scope(), "1002001"), true, true},
        {proposeChild(scope(), "1001").proposal, true, false},
        {proposeChild(scope(), "1122").proposal, false, false},  // 应收账款
        {proposeSibling(scope(), "1002"), false, false},         // level 1 has no parent
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.proposal);
        const AccountEdit e = newAccountEdit(*c.proposal);
        EXPECT_EQ(e.account.cashOrBank, c.cashOrBank) << c.proposal->prefix;
        EXPECT_EQ(e.account.cashFlow, c.cashFlow) << c.proposal->prefix;
    }
    // The user may clear them.
    AccountEdit cleared = newAccountEdit(*proposeChild(scope(), "1002").proposal);
    cleared.account.name = "备用金";
    cleared.account.cashOrBank = cleared.account.cashFlow = false;
    const SaveResult r = saveAccount(scope(), cleared);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_FALSE(readAccount(db(), r.code)->cashOrBank);
    EXPECT_FALSE(readAccount(db(), r.code)->cashFlow);
}

TEST_F(ChartTest, FirstChildTakesOverTheParentsOpeningsAfterAQuestion) {
    // 1001 has openings for 2026, plus a 2025 row, so its first child triggers the question about
    // taking them over.
    db().execute(
        "UPDATE accountcount SET ncye = 500000, ljjf = 100, wbncye = 7, yl3 = '3' "
        "WHERE kjnf = 2026 AND itembm = '1001'");
    db().execute("INSERT INTO accountcount(kjnf, itembm, ncye) VALUES (2025, '1001', 400000)");
    auto childEdit = [&] {
        AccountEdit e = newAccountEdit(*proposeChild(scope(), "1001").proposal);
        e.segment = "001";
        e.account.name = "人民币";
        return e;
    };
    auto figure = [&](int year, const std::string& column, const std::string& code) {
        return db()
            .queryInt("SELECT " + column + " FROM accountcount WHERE kjnf = ? AND itembm = ?", year,
                      code)
            .value_or(-1);
    };

    // No, or nobody to ask: nothing is written.
    for (bool withAsker : {true, false}) {
        Answers no{{false}, {}};
        SaveResult r = saveAccount(scope(), childEdit(), withAsker ? no.asker() : Asker{});
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, "");
        EXPECT_FALSE(readAccount(db(), "1001001"));
        EXPECT_EQ(yearRowsOf("1001001"), 0);
    }
    Answers no{{false}, {}};
    saveAccount(scope(), childEdit(), no.asker());
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].text,
              "科目1001已有期初数据,增加下级科目后,其期初数据将转入下级科目1001001。\r"
              "确定增加下级科目吗?");
    EXPECT_EQ(no.asked[0].caption, "提示");
    // The question defaults to No.
    EXPECT_FALSE(no.asked[0].defaultYes);

    Answers yes{{true}, {}};
    SaveResult r = saveAccount(scope(), childEdit(), yes.asker());
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    // Yes copies the parent's 2026 row into the child column by column, and also carries over the
    // 2025 opening.
    for (const char* column : {"ncye", "ljjf", "wbncye", "yl3"})
        EXPECT_EQ(figure(2026, column, "1001001"), figure(2026, column, "1001")) << column;
    EXPECT_EQ(figure(2026, "ncye", "1001001"), 500000);
    EXPECT_EQ(figure(2025, "ncye", "1001001"), 400000);
    EXPECT_EQ(figure(2026, "yl4", "1001001"), 0);

    // The second child starts empty and nothing is asked.
    Answers unasked{{}, {}};
    AccountEdit second = childEdit();
    second.segment = "002";
    second.account.name = "美元户";
    ASSERT_TRUE(saveAccount(scope(), second, unasked.asker()).outcome.ok);
    EXPECT_TRUE(unasked.asked.empty());
    EXPECT_EQ(figure(2026, "ncye", "1001002"), 0);
}

TEST_F(ChartTest, NameUniquenessFollowsThePrefixAndTakesQuotesAsText) {
    // Another branch may use the name; level 1 checks the whole chart.
    EXPECT_TRUE(add("1002", "002", "库存现金").outcome.ok);
    EXPECT_EQ(add("", "1009", "基本存款账户").outcome.message, "科目名称已经被使用,请更换!");

    // Apostrophes in the name and the mnemonic are compared as text, so the second "O'Brien 户" and
    // "O'B" each clash.
    EXPECT_TRUE(add("1002", "003", "O'Brien 户", "O'B").outcome.ok);
    EXPECT_EQ(add("1002", "004", "O'Brien 户").outcome.message, "科目名称已经被使用,请更换!");
    EXPECT_EQ(add("1002", "004", "奥布莱恩", "O'B").outcome.message, "助记代码已经被使用,请更换!");
    // An empty mnemonic names nothing and may repeat.
    EXPECT_TRUE(add("1002", "004", "甲户").outcome.ok);
    EXPECT_TRUE(add("1002", "005", "乙户").outcome.ok);
}

// 1002001 becomes used through a voucher line; 1002002 stays free.
TEST_F(ChartTest, ChangeModeKeepsUsedAccountsToNameAndMnemonic) {
    ASSERT_TRUE(add("1002", "002", "工商银行").outcome.ok);
    addVoucherLine(2026, 1, "1002001", 500);
    const int logBefore = static_cast<int>(listOperationLog(db()).size());

    AccountEdit used = changeAccountEdit(scope(), *readAccount(db(), "1002001"));
    // Saving an unchanged edit succeeds without writing anything or adding a log entry.
    SaveResult unchanged = saveAccount(scope(), used);
    EXPECT_TRUE(unchanged.outcome.ok);
    EXPECT_FALSE(unchanged.written);
    EXPECT_EQ(static_cast<int>(listOperationLog(db()).size()), logBefore);

    used.account.direction = 0;
    EXPECT_EQ(saveAccount(scope(), used).outcome.message, "友情提示:科目已经使用,只可以修改名称");
    used.account.direction = 1;
    used.account.name = "基本户";
    used.account.mnemonic = "JBH";
    // A changed segment is ignored, so the rename is saved under 1002001.
    used.segment = "999";  // the code of a stored account never changes
    SaveResult renamed = saveAccount(scope(), used);
    ASSERT_TRUE(renamed.outcome.ok) << renamed.outcome.message;
    EXPECT_EQ(renamed.code, "1002001");
    EXPECT_EQ(readAccount(db(), "1002001")->name, "基本户");
    EXPECT_EQ(readAccount(db(), "1002001")->mnemonic, "JBH");

    // The summary account 1002 gets the same refusal when a department mark is set.
    AccountEdit summary = changeAccountEdit(scope(), *readAccount(db(), "1002"));
    summary.account.department = true;
    EXPECT_EQ(saveAccount(scope(), summary).outcome.message,
              "友情提示:科目已经使用,只可以修改名称");

    // A free leaf takes every change; its missing row of the year comes back.
    db().execute("DELETE FROM accountcount WHERE itembm = '1002002'");
    db().execute("INSERT INTO moneyhl(name, hl) VALUES ('美元', 7)");
    AccountEdit free = changeAccountEdit(scope(), *readAccount(db(), "1002002"));
    free.account.foreignCurrency = true;
    free.account.currency = "美元";
    free.account.direction = 0;
    ASSERT_TRUE(saveAccount(scope(), free).outcome.ok);
    auto changed = readAccount(db(), "1002002");
    EXPECT_EQ(changed->currency, "美元");
    EXPECT_EQ(changed->direction, 0);
    EXPECT_EQ(yearRowsOf("1002002"), 1);
    // Turning foreign currency off clears the stored currency.
    free.account.foreignCurrency = false;
    ASSERT_TRUE(saveAccount(scope(), free).outcome.ok);
    EXPECT_EQ(readAccount(db(), "1002002")->currency, "");
}

// The next level's segment is filled with zeros and ends in 1: 3 digits give "001", 2 give "01", 1
// gives "1" and 6 give "000001". Level 6 has no next level, so the result is empty.
TEST(SplitChildCode, AppendsZerosAndOne) {
    const CodeStructure standard;
    EXPECT_EQ(splitChildCode(standard, "1001"), "1001001");
    EXPECT_EQ(splitChildCode(standard, "1002001"), "100200101");
    EXPECT_EQ(splitChildCode(CodeStructure({4, 1, 2, 2, 2, 2}), "1001"), "10011");
    EXPECT_EQ(splitChildCode(CodeStructure({4, 6, 2, 2, 2, 2}), "1001"), "100100001");
    EXPECT_EQ(splitChildCode(standard, "100100101010101"), "");  // level 6
}

class SplitTest : public ChartTest {
  protected:
    // 1002001 gets three lines across 2025 and 2026 and yearly rows for both years; the single
    // line on 1001 must not move.
    void SetUp() override {
        ChartTest::SetUp();
        addVoucherLine(2025, 12, "1002001", 100);
        addVoucherLine(2026, 1, "1002001", 200);
        addVoucherLine(2026, 2, "1002001", 300);
        addVoucherLine(2026, 2, "1001", 400);
        db().execute("UPDATE accountcount SET ncye = 5000, jf1 = 200 WHERE itembm = '1002001'");
        db().execute(
            "INSERT INTO accountcount(kjnf, itembm, ncye, jf12) VALUES (2025, '1002001', 4900, "
            "100)");
    }
    std::int64_t ncye(int year, const std::string& code) {
        return db()
            .queryInt("SELECT ncye FROM accountcount WHERE kjnf = ? AND itembm = ?", year, code)
            .value_or(-1);
    }
};

// The split asks twice, then moves 1002001's lines to a new child 100200101 and copies its yearly
// rows.
TEST_F(SplitTest, MovesEveryLineAndCopiesEveryYearlyRow) {
    const AccountRecord old = *readAccount(db(), "1002001");
    const std::int64_t maxId = *db().queryInt("SELECT max(id) FROM iteminfo");
    Answers answers{{true, true}, {}};
    SplitResult r = splitUsedAccount(scope(), "1002001", answers.asker());
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.newCode, "100200101");

    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0].text,
              "科目已在使用,确定自动增加下级科目吗？\r建议先选择否后退出,手工将帐套做下备份处理!");
    EXPECT_EQ(answers.asked[1].text,
              "自动增加的下级科目与上级科目同名,增加后请手工修改名称!\r\r确定将原科目1002001变更为"
              "100200101吗?");
    EXPECT_EQ(answers.asked[0].caption, "提示");

    auto child = readAccount(db(), "100200101");
    ASSERT_TRUE(child);
    // The child equals the old account except for its code, its next free id, its parent (the old
    // account) and level 3.
    AccountRecord expected = old;
    expected.code = "100200101";
    expected.id = static_cast<int>(maxId) + 1;
    expected.parent = old.id;
    expected.level = 3;
    EXPECT_EQ(*child, expected);

    EXPECT_EQ(linesOf("1002001"), 0);
    EXPECT_EQ(linesOf("100200101"), 3);
    EXPECT_EQ(linesOf("1001"), 1);
    for (int year : {2025, 2026}) {
        EXPECT_EQ(ncye(year, "100200101"), ncye(year, "1002001")) << year;
        EXPECT_NE(ncye(year, "1002001"), -1) << "the parent keeps its row of " << year;
    }
    EXPECT_EQ(ncye(2025, "100200101"), 4900);
    EXPECT_EQ(*db().queryInt("SELECT jf12 FROM accountcount WHERE kjnf = 2025 AND itembm = ?",
                             std::string("100200101")),
              100);
}

TEST_F(SplitTest, NoChangesNothing) {
    // A No to the first or the second question stops the split, and the question after a No is
    // never asked.
    for (const std::vector<bool>& replies : {std::vector<bool>{false}, {true, false}}) {
        Answers answers{replies, {}};
        SplitResult r = splitUsedAccount(scope(), "1002001", answers.asker());
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, "");
        EXPECT_EQ(answers.asked.size(), replies.size());
        EXPECT_FALSE(readAccount(db(), "100200101"));
        EXPECT_EQ(linesOf("1002001"), 3);
    }
}

TEST_F(SplitTest, FailurePartWayLeavesEverythingAsItWas) {
    // A stray row of the new code makes the last step, the copy of the
    // yearly rows, fail after the account was added and the lines moved.
    db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2025, '100200101')");
    std::vector<std::string> logged;
    scope().errorLog = [&](const std::string& text) { logged.push_back(text); };
    Answers answers{{true, true}, {}};
    SplitResult r = splitUsedAccount(scope(), "1002001", answers.asker());
    EXPECT_FALSE(r.outcome.ok);
    // rfind(…, 0) == 0 checks that the message starts with the prefix.
    EXPECT_EQ(r.outcome.message.rfind("数据提交失败,无法完成更新!\r", 0), 0u) << r.outcome.message;
    EXPECT_FALSE(readAccount(db(), "100200101"));
    EXPECT_EQ(linesOf("1002001"), 3);
    EXPECT_EQ(linesOf("100200101"), 0);
    EXPECT_EQ(yearRowsOf("100200101"), 1);
    ASSERT_EQ(logged.size(), 1u);
    // Exactly one error-log entry is written, prefixed as shown.
    EXPECT_EQ(logged[0].rfind("Tzw_kmzd.Button2Click--", 0), 0u);
}

// 1012001 has both department and project openings, and the department refusal wins, which shows
// the order of the checks; no case asks before refusing.
TEST_F(ChartTest, DeletionRefusalsComeInOrder) {
    ASSERT_TRUE(add("1002", "002", "工商银行").outcome.ok);
    addVoucherLine(2026, 1, "1002002", 100);
    db().execute("INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '01', '1002002', 1)");
    db().execute("INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '01', '1012001', 1)");
    db().execute("INSERT INTO xmqc(kjnf, xmbm, itembm, qcye) VALUES (2026, '01', '1012001', 1)");
    db().execute("INSERT INTO xmqc(kjnf, xmbm, itembm, qcye) VALUES (2026, '01', '1012002', 1)");
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"1002", "不能删除汇总科目。"},
        {"1002002", "科目已使用不能删除。"},
        {"1012001", "部门核算中已使用不能删除。"},
        {"1012002", "项目核算中已使用不能删除。"},
    };
    for (const Case& c : cases) {
        Answers answers{{true}, {}};
        Outcome o = deleteAccount(scope(), c.code, answers.asker());
        EXPECT_EQ(o.message, c.message);
        EXPECT_TRUE(answers.asked.empty());
        EXPECT_TRUE(readAccount(db(), c.code));
    }
}

// The 2026 row comes from the account set and the 2025 row is added here: No keeps both, Yes
// removes both.
TEST_F(ChartTest, DeleteAsksThenRemovesTheRowsOfEveryYear) {
    db().execute("INSERT INTO accountcount(kjnf, itembm, ncye) VALUES (2025, '1012006', 7)");
    Answers cancel{{false}, {}};
    EXPECT_FALSE(deleteAccount(scope(), "1012006", cancel.asker()).ok);
    ASSERT_EQ(cancel.asked.size(), 1u);
    EXPECT_EQ(cancel.asked[0].text, "科目删除后不可恢复，确认要删除？");
    EXPECT_EQ(cancel.asked[0].caption, "提示");
    EXPECT_TRUE(readAccount(db(), "1012006"));
    EXPECT_EQ(yearRowsOf("1012006"), 2);

    Answers ok{{true}, {}};
    EXPECT_TRUE(deleteAccount(scope(), "1012006", ok.asker()).ok);
    EXPECT_FALSE(readAccount(db(), "1012006"));
    EXPECT_EQ(yearRowsOf("1012006"), 0);
}

class ChartFileTest : public ChartTest {
  protected:
    std::filesystem::path file(const char* name) { return folder_ / name; }
    static std::string bytesOf(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ChartFileTest, ExportIsTabSeparatedGbkWithCrLf) {
    // The tab inside the name becomes a space in the file, which keeps the columns intact.
    ASSERT_TRUE(add("1002", "002", "O'Brien\t户").outcome.ok);
    Outcome o = exportChart(db(), file("chart.xls"));
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.message, "导出完毕!");
    const std::string bytes = bytesOf(file("chart.xls"));
    const std::string text = gbkToUtf8(bytes);
    EXPECT_NE(bytes.find(utf8ToGbk("库存现金")), std::string::npos);
    // GBK bytes for Chinese text are not valid UTF-8, which shows that the file is not UTF-8.
    EXPECT_FALSE(isValidUtf8(bytes));
    EXPECT_EQ(text.rfind("itembm\titemmc\tid\tparent\tzl\tjhd\tkmjc\tbmhs\t", 0), 0u) << text;
    const auto lineEnd = text.find("\r\n") + 2;
    const std::string header = text.substr(0, lineEnd), line = "1001\t库存现金\t1\t-1\t1\t1\t1\t";
    // The header ends in tjhs followed by a tab, just as each account line ends in a tab before
    // CRLF.
    EXPECT_EQ(header.substr(header.size() - 8), "\ttjhs\t\r\n");
    EXPECT_EQ(text.substr(lineEnd, line.size()), line);
    EXPECT_NE(text.find("1002002\tO'Brien 户\t"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\t\r\n");
}

TEST_F(ChartFileTest, ImportReplacesTheChartAndStartsTheYearAfresh) {
    ASSERT_TRUE(add("1002", "002", "工商银行", "GSYH").outcome.ok);
    // The extra fields make sure that yl4, the unit and the currency travel through the file.
    db().execute(
        "UPDATE iteminfo SET yl4 = 1, yl1 = '吨', wbhs = 1, wbmc = '美元' "
        "WHERE itembm = '1002002'");
    const std::string before = chartFileText(db());
    ASSERT_TRUE(exportChart(db(), file("chart.xls")).ok);

    // These edits must all be undone by the import: the renamed and deleted accounts, the 2025 row
    // and the changed openings.
    db().execute("UPDATE iteminfo SET itemmc = '改了' WHERE itembm = '1001'");
    db().execute("DELETE FROM iteminfo WHERE itembm = '1002002'");
    db().execute("INSERT INTO accountcount(kjnf, itembm, ncye) VALUES (2025, '1001', 9)");
    db().execute("UPDATE accountcount SET ncye = 123");
    Answers answers{{true}, {}};
    Outcome o = importChart(scope(), file("chart.xls"), answers.asker());
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.message, "导入完毕!");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text,
              "是否导入科目字典?\r数据库中科目字典表将被清空,同时将重新进行建账!");
    EXPECT_EQ(answers.asked[0].caption, "请注意");

    EXPECT_EQ(chartFileText(db()), before);
    const std::int64_t accounts = *db().queryInt("SELECT count(*) FROM iteminfo");
    // Exactly one 2026 row is left per account, with a zero opening; every other year's row is
    // gone.
    EXPECT_EQ(*db().queryInt("SELECT count(*) FROM accountcount WHERE kjnf = 2026 AND ncye = 0"),
              accounts);
    EXPECT_EQ(*db().queryInt("SELECT count(*) FROM accountcount"), accounts);
    // The yearly row of 1002002 takes yl4 = 1 from the imported chart.
    EXPECT_EQ(*db().queryInt("SELECT yl4 FROM accountcount WHERE itembm = '1002002'"), 1);
    // Every bmhs is stored as an integer, not as the text read from the file.
    EXPECT_EQ(*db().queryInt("SELECT count(*) FROM iteminfo WHERE typeof(bmhs) <> 'integer'"), 0);

    // The same chart as UTF-8 with a byte-order mark reads alike.
    std::ofstream(file("chart.txt"), std::ios::binary) << "\xEF\xBB\xBF" << before;
    Answers again{{true}, {}};
    ASSERT_TRUE(importChart(scope(), file("chart.txt"), again.asker()).ok);
    EXPECT_EQ(chartFileText(db()), before);
}

TEST_F(ChartFileTest, ImportRefusalsAndFailuresLeaveTheChart) {
    const std::string before = chartFileText(db());
    const std::string header = before.substr(0, before.find("\r\n") + 2);
    // A code twice: the whole import is undone.
    std::ofstream(file("dup.txt"), std::ios::binary)
        << header << "9001\t甲\t1\t-1\t1\t1\t1\t\r\n9001\t乙\t2\t-1\t1\t1\t1\t\r\n";
    Answers yes{{true}, {}};
    // The duplicate code is only found while the file is written in, and the whole import is
    // rolled back.
    Outcome failed = importChart(scope(), file("dup.txt"), yes.asker());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message.rfind("导入出现异常,导入失败!", 0), 0u) << failed.message;
    EXPECT_EQ(chartFileText(db()), before);

    Answers no{{false}, {}};
    EXPECT_FALSE(importChart(scope(), file("dup.txt"), no.asker()).ok);
    EXPECT_EQ(chartFileText(db()), before);

    // Once a voucher line exists, the import is refused before any question is asked.
    addVoucherLine(2026, 1, "1001", 100);
    Answers unasked{{true}, {}};
    Outcome refused = importChart(scope(), file("dup.txt"), unasked.asker());
    EXPECT_EQ(refused.message, "已经录入凭证,基础资料不允许导入!");
    EXPECT_TRUE(unasked.asked.empty());
}

// A chart file of the given account lines (code, name, id, parent, zl, jhd,
// kmjc; the other columns empty) under the exported header.
std::string chartFile(const std::string& header, const std::vector<std::string>& lines) {
    // Each line ends in a tab and CRLF, like the exported file.
    std::string out = header;
    for (const std::string& l : lines) out += l + "\t\r\n";
    return out;
}

// Every case must be refused with the common prefix plus its reason and leave the chart as it was,
// which shows that the file is checked before anything is replaced.
TEST_F(ChartFileTest, ImportChecksTheWholeFileBeforeReplacingAnything) {
    const std::string before = chartFileText(db());
    const std::string header = before.substr(0, before.find("\r\n") + 2);
    const std::string cash = "1001\t现金\t1\t-1\t1\t1\t1", petty = "1001001\t备用金\t2\t1\t1\t1\t2";
    // Half a file: the parent of a later line is missing.
    const std::string half = before.substr(0, before.find("\r\n1002\t") + 2) +
                             before.substr(before.find("\r\n1002001\t") + 2);
    struct Case {
        std::string bytes, reason;
    };
    // Codes are checked against the 4-3-2-2-2-2 structure, so a code that is too short, too long
    // or not all digits gives the same message.
    const Case cases[] = {
        {"", "文件是空的,没有标题行"},
        {header, "文件中没有科目"},
        {header + "\r\n \t\r\n", "文件中没有科目"},
        {"Dear accountant,\r\nthis is a letter.\r\n",
         "第1行: 第1列应为\"itembm\",文件中是\"Dear accountant,\""},
        {"itembm\titemmc\t\r\n1001\t现金\t\r\n", "第1行: 标题行缺少\"id\"列"},
        {half,
         "第" +
             std::to_string(
                 std::count(half.begin(), half.begin() + half.find("\r\n1002001\t"), '\n') + 2) +
             "行: 上级科目1002不在文件中"},
        {chartFile(header, {cash, "\t无码\t2\t-1\t1\t1\t1"}), "第3行: 缺少科目编码"},
        {chartFile(header, {"9\t九\t1\t-1\t1\t1\t1"}),
         "第2行: 科目编码\"9\"与帐套的科目编码结构(4-3-2-2-2-2)不符"},
        {chartFile(header, {"12345678901234567890\t长\t1\t-1\t1\t1\t1"}),
         "第2行: 科目编码\"12345678901234567890\"与帐套的科目编码结构(4-3-2-2-2-2)不符"},
        {chartFile(header, {"10a1\t字\t1\t-1\t1\t1\t1"}),
         "第2行: 科目编码\"10a1\"与帐套的科目编码结构(4-3-2-2-2-2)不符"},
        {chartFile(header, {cash, "1001001\t备用金\t2\t1\tabc\t1\t2"}),
         "第3行: zl列应为整数,文件中是\"abc\""},
        {chartFile(header, {"1001\t现金\t1\t-1\t7\t1\t1"}),
         "第2行: 科目类别(zl)应为1到5,文件中是7"},
        {chartFile(header, {"1001\t现金\t1\t-1\t1\t2\t1"}),
         "第2行: 余额方向(jhd)应为1(借)或0(贷),文件中是2"},
        {chartFile(header, {"1001\t现金\t1\t-1\t1\t1\t2"}), "第2行: 级次(kmjc)应为1"},
        {chartFile(header, {"1001\t现金\t1\t-1\t1\t1\t1\t5"}), "第2行: bmhs列应为0或1,文件中是5"},
        {chartFile(header, {"1001\t现金\t1\t\t1\t1\t1"}), "第2行: 缺少parent列的值"},
        {chartFile(header, {"1001\t" + std::string(61, 'N') + "\t1\t-1\t1\t1\t1"}),
         "第2行: 科目名称最多60个字符。"},
        {chartFile(header, {"1001\t现\x01金\t1\t-1\t1\t1\t1"}),
         "第2行: 科目名称不能含有换行等控制字符!"},
        {chartFile(header, {cash, "1001\t又一个\t2\t-1\t1\t1\t1"}),
         "第3行: 科目编码1001与第2行重复"},
        {chartFile(header, {cash, "1002\t银行\t1\t-1\t1\t1\t1"}), "第3行: id 1与第2行重复"},
        {chartFile(header, {cash, "1001001\t备用金\t2\t9\t1\t1\t2"}),
         "第3行: parent应为上级科目1001的id 1"},
        {chartFile(header, {cash, "1001001\t备用金\t2\t1\t2\t1\t2"}),
         "第3行: 科目类别与上级科目1001不同"},
        {chartFile(header, {"1001\t现金\t1\t0\t1\t1\t1"}), "第2行: 一级科目的parent应为-1"},
        {chartFile(header, {cash + std::string(30, '\t') + "多余"}), "第2行: 列数多于标题行"},
        {header + "1001\t\xff\xff\xff\t1\t-1\t1\t1\t1\t\r\n", "文件不是GBK或UTF-8编码的文本"},
    };
    for (const Case& c : cases) {
        // trunc makes sure that no case leaves bytes behind from a longer earlier case.
        std::ofstream(file("bad.txt"), std::ios::binary | std::ios::trunc) << c.bytes;
        Answers yes{{true}, {}};
        const Outcome r = importChart(scope(), file("bad.txt"), yes.asker());
        EXPECT_FALSE(r.ok) << c.reason;
        EXPECT_EQ(r.message, std::string("导入出现异常,导入失败!\r") + c.reason);
        EXPECT_EQ(chartFileText(db()), before) << c.reason;
    }

    // A small sound chart is taken whole.
    std::ofstream(file("small.txt"), std::ios::binary | std::ios::trunc)
        << chartFile(header, {cash, petty});
    Answers yes{{true}, {}};
    const Outcome r = importChart(scope(), file("small.txt"), yes.asker());
    ASSERT_TRUE(r.ok) << r.message;
    // The two-line chart replaces all others, leaving exactly 1001 and 1001001.
    EXPECT_EQ(*db().queryInt("SELECT count(*) FROM iteminfo"), 2);
    EXPECT_EQ(readAccount(db(), "1001001")->name, "备用金");
}

}  // namespace
}  // namespace chenglan
