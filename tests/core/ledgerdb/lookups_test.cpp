// Account and code-table lookups, the proposed child segment and long names.

#include "core/ledgerdb/lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_set_fixture.h"

namespace chenglan {
namespace {

using testing::AccountSetTest;
using testing::ChartAccount;

// A small chart: 1001 leaf, 1002 with two children, 1002001 with one.
class Lookups : public AccountSetTest {
  protected:
    // The chart spans three levels: 1002 is level 1, 1002001 is level 2 and 100200101 is level 3.
    // That makes 1002 and 1002001 parents, and 1001, 1002002, 100200101 and 2202 leaves. Six
    // accounts are added in all, which ChartSnapshot's size check relies on.
    Lookups() {
        addAccount("1001", "库存现金");
        addAccount({.code = "1002",
                    .name = "银行存款",
                    .accountClass = 1,
                    .direction = 1,
                    .department = true,
                    .partner = true,
                    .foreignCurrency = true,
                    .currency = "美元"});
        addAccount({.code = "1002001",
                    .name = "人民币",
                    .accountClass = 1,
                    .direction = 1,
                    .project = true,
                    .statistics = true});
        addAccount("1002002", "美元户");
        addAccount("100200101", "工商银行");
        addAccount({.code = "2202", .name = "应付账款", .accountClass = 2, .direction = 0});
    }

    // Collects every message passed to sink_. Tests that expect a clean lookup assert this stays
    // empty, which proves no error was reported along the way.
    std::vector<std::string> errors_;
    ErrorSink sink_ = [this](const std::string& text) { errors_.push_back(text); };
};

// "100" is a prefix of real codes yet is NotFound, so a match needs the whole code. isLeaf() is
// checked to be true only for the Leaf status, never for HasChildren or NotFound.
TEST_F(Lookups, AccountStatusTellsLeafParentAndUnknown) {
    struct Case {
        const char* code;
        LookupStatus status;
    };
    for (const auto& c :
         {Case{"1002", LookupStatus::HasChildren}, Case{"1002001", LookupStatus::HasChildren},
          Case{"1002002", LookupStatus::Leaf}, Case{"1001", LookupStatus::Leaf},
          Case{"100200101", LookupStatus::Leaf}, Case{"2202", LookupStatus::Leaf},
          Case{"9999", LookupStatus::NotFound}, Case{"100", LookupStatus::NotFound},
          Case{"", LookupStatus::NotFound}}) {
        const AccountLookup a = lookupAccount(db_, c.code, sink_);
        EXPECT_EQ(a.status, c.status) << c.code;
        EXPECT_EQ(a.isLeaf(), c.status == LookupStatus::Leaf) << c.code;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Lookups, AccountFieldsAreCopied) {
    // This overload takes no sink. Level comes from the code's depth in the chart: 1002 is 1 and
    // 1002001 is 2. The six flags and currency are read back as they were stored.
    const AccountLookup bank = lookupAccount(db_, "1002");
    EXPECT_EQ(bank.name, "银行存款");
    EXPECT_EQ(bank.accountClass, 1);
    EXPECT_EQ(bank.direction, 1);
    EXPECT_EQ(bank.level, 1);
    EXPECT_TRUE(bank.department);
    EXPECT_FALSE(bank.project);
    EXPECT_TRUE(bank.partner);
    EXPECT_FALSE(bank.statistics);
    EXPECT_TRUE(bank.foreignCurrency);
    EXPECT_EQ(bank.currency, "美元");

    const AccountLookup rmb = lookupAccount(db_, "1002001");
    EXPECT_EQ(rmb.level, 2);
    EXPECT_FALSE(rmb.department);
    EXPECT_TRUE(rmb.project);
    EXPECT_FALSE(rmb.partner);
    EXPECT_TRUE(rmb.statistics);
    EXPECT_FALSE(rmb.foreignCurrency);

    // The liability account stores direction 0, while both asset accounts above store 1.
    const AccountLookup payable = lookupAccount(db_, "2202");
    EXPECT_EQ(payable.accountClass, 2);
    EXPECT_EQ(payable.direction, 0);
}

TEST_F(Lookups, EmptyCodeIsNotLookedUp) {
    // With the table gone any query fails, so a silent answer means none ran.
    db_.exec("DROP TABLE iteminfo");
    // The empty code returns NotFound with no errorMessage and nothing sent to the sink.
    const AccountLookup empty = lookupAccount(db_, "", sink_);
    EXPECT_EQ(empty.status, LookupStatus::NotFound);
    EXPECT_TRUE(empty.errorMessage.empty());
    EXPECT_TRUE(errors_.empty());
}

// A failed query still gives a plain NotFound answer. The failure is reported in two places:
// errorMessage on the result, and one sink message tagged with the function name.
TEST_F(Lookups, AccountLookupErrorIsReportedAndAnswersNotFound) {
    db_.exec("DROP TABLE iteminfo");
    const AccountLookup a = lookupAccount(db_, "1002", sink_);
    EXPECT_EQ(a.status, LookupStatus::NotFound);
    // rfind(prefix, 0) == 0 is a starts-with test. The message opens with a fixed Chinese prefix
    // and also carries the SQL text after "--".
    EXPECT_EQ(a.errorMessage.rfind("运行出现错误:", 0), 0u) << a.errorMessage;
    EXPECT_NE(a.errorMessage.find("--SELECT * FROM iteminfo WHERE itembm = ?"), std::string::npos)
        << a.errorMessage;
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("f_kmxx--", 0), 0u) << errors_[0];
    EXPECT_NE(errors_[0].find("iteminfo"), std::string::npos) << errors_[0];
}

// The snapshot loads every account in one pass. Its lookup fills the copied fields but never works
// out children, so even a known code reports NotFound. Partner and statistics read back false
// although the chart sets them.
TEST_F(Lookups, ChartSnapshotCopiesFieldsButNotDescendantsOrPartnerFlags) {
    const ChartSnapshot chart = ChartSnapshot::load(db_);
    EXPECT_EQ(chart.size(), 6u);

    const AccountLookup bank = chart.lookup("1002");
    EXPECT_EQ(bank.status, LookupStatus::NotFound);
    EXPECT_EQ(bank.name, "银行存款");
    EXPECT_EQ(bank.level, 1);
    EXPECT_EQ(bank.direction, 1);
    EXPECT_TRUE(bank.department);
    EXPECT_TRUE(bank.foreignCurrency);
    EXPECT_EQ(bank.currency, "美元");
    EXPECT_FALSE(bank.partner);  // khhs = 1 in the chart

    const AccountLookup rmb = chart.lookup("1002001");
    EXPECT_TRUE(rmb.project);
    EXPECT_FALSE(rmb.statistics);  // tjhs = 1 in the chart

    EXPECT_EQ(chart.lookup("2202").direction, 0);
    // An unknown code and an empty code both give a default result with an empty name.
    EXPECT_EQ(chart.lookup("9999").name, "");
    EXPECT_EQ(chart.lookup("").name, "");
}

TEST_F(Lookups, CodeTablesTellLeafParentAndUnknown) {
    // In each table the second code has the first as a prefix. This is what makes the first code
    // HasChildren in the three hierarchical tables.
    db_.execute("INSERT INTO bmbm(bmbm, bmmc) VALUES ('01', '财务部'), ('0101', '会计组')");
    db_.execute("INSERT INTO khbm(khbm, khmc) VALUES ('K1', '甲公司'), ('K101', '甲公司北京')");
    db_.execute("INSERT INTO xjll_code(bm, mc) VALUES ('01', '经营活动'), ('0101', '销售收到')");
    db_.execute("INSERT INTO xmbm(xmbm, xmmc) VALUES ('P1', '一号工程'), ('P101', '一号工程子项')");

    // result is true only for a Leaf in the department, partner and cash-flow tables. The project
    // table gives true for every code, found or not.
    struct Case {
        CodeTable table;
        const char* code;
        LookupStatus status;
        const char* name;
        bool result;
    };
    for (const auto& c : {
             Case{CodeTable::Department, "01", LookupStatus::HasChildren, "财务部", false},
             Case{CodeTable::Department, "0101", LookupStatus::Leaf, "会计组", true},
             Case{CodeTable::Department, "02", LookupStatus::NotFound, "", false},
             Case{CodeTable::Partner, "K1", LookupStatus::HasChildren, "甲公司", false},
             Case{CodeTable::Partner, "K101", LookupStatus::Leaf, "甲公司北京", true},
             Case{CodeTable::Partner, "K2", LookupStatus::NotFound, "", false},
             // Cash-flow codes have no name to give.
             Case{CodeTable::CashFlow, "01", LookupStatus::HasChildren, "", false},
             Case{CodeTable::CashFlow, "0101", LookupStatus::Leaf, "", true},
             Case{CodeTable::CashFlow, "09", LookupStatus::NotFound, "", false},
             // Projects are a flat list and always answer true.
             Case{CodeTable::Project, "P1", LookupStatus::Leaf, "一号工程", true},
             Case{CodeTable::Project, "P101", LookupStatus::Leaf, "一号工程子项", true},
             Case{CodeTable::Project, "P9", LookupStatus::NotFound, "", true},
             Case{CodeTable::Project, "", LookupStatus::NotFound, "", true},
         }) {
        // The table is printed as its enum integer, so a failing row names both its table and its
        // code.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.table)) + " " + c.code);
        const CodeLookup r = lookupCode(db_, c.table, c.code, sink_);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.result, c.result);
    }
    EXPECT_TRUE(errors_.empty());
}

// Each table is dropped in turn and looked up once. The sink message must start with that table's
// function tag. Project still answers result true after an error, the other tables false.
TEST_F(Lookups, CodeTableErrorsAreTaggedAndNeutral) {
    struct Case {
        CodeTable table;
        const char* drop;
        const char* tag;
        bool result;
    };
    for (const auto& c : {Case{CodeTable::CashFlow, "xjll_code", "f_xjlldmxx--", false},
                          Case{CodeTable::Department, "bmbm", "f_bmxx--", false},
                          Case{CodeTable::Partner, "khbm", "f_khxx--", false},
                          Case{CodeTable::Project, "xmbm", "f_xmxx--", true}}) {
        SCOPED_TRACE(c.drop);
        // Drops accumulate across iterations. This is harmless because each case queries only its
        // own table.
        db_.exec(std::string("DROP TABLE ") + c.drop);
        // Cleared so that the count of one message belongs to this lookup alone.
        errors_.clear();
        const CodeLookup r = lookupCode(db_, c.table, "01", sink_);
        EXPECT_EQ(r.status, LookupStatus::NotFound);
        EXPECT_EQ(r.result, c.result);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].rfind(c.tag, 0), 0u) << errors_[0];
    }
}

using ChildSegment = AccountSetTest;

// The arguments are the parent, the child level and the segment width. The proposal is the highest
// existing segment plus one, zero-padded to the width: {"1002001","1002005"} gives 006, not the
// gap 002. A result that outgrows the width is not cut: 999 becomes 1000. With a non-digit segment
// present, the expected answer is 001.
TEST_F(ChildSegment, ProposesTheNextFreeSegment) {
    struct Case {
        std::vector<const char*> children;  // level-2 codes under 1002
        const char* proposed;
    };
    for (const auto& c : {
             Case{{}, "001"}, Case{{"1002001"}, "002"},
             Case{{"1002001", "1002002", "1002003", "1002004", "1002005", "1002006", "1002007",
                   "1002008", "1002009"},
                  "010"},
             Case{{"1002001", "1002005"}, "006"},   // the highest, not the first gap
             Case{{"1002998", "1002999"}, "1000"},  // outgrows the segment, unshortened
             Case{{"1002001", "10020A1"}, "001"},   // a letter in the last segment
         }) {
        SCOPED_TRACE(std::string("expecting ") + c.proposed);
        // The loop shares one fixture, so the table is emptied and the parent re-added before each
        // case.
        db_.exec("DELETE FROM iteminfo");
        addAccount("1002", "银行存款");
        for (const char* code : c.children) addAccount(code, "子目");
        EXPECT_EQ(proposeChildSegment(db_, "1002", 2, 3), c.proposed);
    }
}

// Only direct children of the parent at the given level count. 1001007 has another parent, and
// 100200399 sits a level deeper, so 1002 sees only 003 and proposes 004. Under 1002003 at width 2,
// segment 99 becomes 100. A parent with no children, or one absent from the chart, starts at 001
// or 01.
TEST_F(ChildSegment, CountsOnlyChildrenOfTheParentAtTheLevel) {
    addAccount("1001", "库存现金");
    addAccount("1001007", "别的上级");
    addAccount("1002", "银行存款");
    addAccount("1002003", "人民币");
    addAccount("100200399", "孙目");  // level 3 under 1002003
    addAccount("1003", "存放中央银行款项");
    EXPECT_EQ(proposeChildSegment(db_, "1002", 2, 3), "004");
    EXPECT_EQ(proposeChildSegment(db_, "1002003", 3, 2), "100");
    EXPECT_EQ(proposeChildSegment(db_, "1003", 2, 3), "001");
    EXPECT_EQ(proposeChildSegment(db_, "1002002", 3, 2), "01");
}

// Level 1 or below has no parent segment to extend, so the answer is always the empty string.
TEST_F(ChildSegment, LevelOneHasNoProposal) {
    addAccount("1001", "库存现金");
    EXPECT_EQ(proposeChildSegment(db_, "", 1, 4), "");
    EXPECT_EQ(proposeChildSegment(db_, "", 0, 4), "");
}

// On a failed query the proposal is empty, and exactly one message goes to the sink, tagged
// f_getsubkm--.
TEST_F(ChildSegment, DatabaseErrorIsReportedAndGivesEmpty) {
    std::vector<std::string> errors;
    db_.exec("DROP TABLE iteminfo");
    EXPECT_EQ(proposeChildSegment(db_, "1002", 2, 3,
                                  [&](const std::string& text) { errors.push_back(text); }),
              "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("f_getsubkm--", 0), 0u) << errors[0];
}

// accountLongName gives the code, two spaces, then the ancestors' names down to the account,
// joined by '/'. accountLongName2 drops the code part. An empty code yields empty strings from
// both.
TEST_F(Lookups, LongNames) {
    struct Case {
        const char* code;
        const char* longName;
        const char* longName2;
    };
    for (const auto& c : {
             Case{"1002001", "1002001  银行存款/人民币", "银行存款/人民币"},
             Case{"100200101", "100200101  银行存款/人民币/工商银行", "银行存款/人民币/工商银行"},
             Case{"1002", "1002  银行存款", "银行存款"},
             Case{"", "", ""},
         }) {
        EXPECT_EQ(accountLongName(db_, codes_, c.code), c.longName) << c.code;
        EXPECT_EQ(accountLongName2(db_, codes_, c.code), c.longName2) << c.code;
    }
}

}  // namespace
}  // namespace chenglan
