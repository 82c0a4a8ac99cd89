// "科目导入" and "摘要导入" from another account set.

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/setup/openings.h"
#include "core/setup/set_import.h"
#include "core/shell/auto_backup.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

class SetImportTest : public TempHomeWithSet {
  protected:
    // The base fixture's set, 甲公司, is the target. A second set, 乙公司, is created and opened as the
    // source.
    void SetUp() override {
        TempHomeWithSet::SetUp();
        sourceCode_ = createSet("乙公司");
        // Held in an optional so TearDown can close the source's database before the base
        // fixture's teardown runs.
        source_.emplace(openSet(sourceCode_));
        session_.setCode = code_;
        session_.setName = "甲公司";
        session_.operatorName = "管理员";
        session_.operatorId = 1;
        session_.info = set_->info;
        // Grants every right; one refusal case clears them again.
        session_.rights.fill(true);
    }
    void TearDown() override {
        source_.reset();
        TempHomeWithSet::TearDown();
    }
    SetImportScope scope() {
        // Each error text reported during the import is collected in errors_.
        return {db(), home(), AccountSets(home()).key(), session_,
                [this](const std::string& t) { errors_.push_back(t); }};
    }
    AccountSetEntry sourceEntry() {
        // Records a failure and returns an empty entry when the source set is not among the import
        // sources.
        for (const auto& e : importSources(home(), code_))
            if (e.code == sourceCode_) return e;
        ADD_FAILURE() << "source not listed";
        return {};
    }
    Database& src() { return source_->db; }
    // Returns -1 when the query yields no value.
    std::int64_t count(Database& d, const std::string& sql) { return d.queryInt(sql).value_or(-1); }
    // Every account of a chart as one text, for comparisons.
    std::string chartText(Database& d) {
        std::string out;
        // Nine columns, so "|" separates the first eight and a newline ends each account.
        Statement st = d.prepare(
            "SELECT itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, khhs FROM iteminfo ORDER "
            "BY itembm");
        while (st.step())
            for (int i = 0; i < st.columnCount(); ++i) out += st.text(i) + (i + 1 < 9 ? "|" : "\n");
        return out;
    }
    Outcome importChart(bool answer = true) {
        SetImportScope s = scope();
        // Records every question text and gives the same answer to all of them.
        return importChartFromSet(s, sourceEntry(), [&](const Question& q) {
            questions_.push_back(q.text);
            return answer;
        });
    }

    std::string sourceCode_;
    std::optional<OpenedAccountSet> source_;
    Session session_;
    std::vector<std::string> errors_, questions_;
};

TEST_F(SetImportTest, TheSourceListHoldsTheOtherSetsLastFirst) {
    const std::string third = createSet("丙公司");
    // The target's own code is not listed. The later-created 丙公司 comes first.
    const auto sources = importSources(home(), code_);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].code, third);
    EXPECT_EQ(sources[1].code, sourceCode_);
    EXPECT_EQ(sourceText(sources[1]), sourceCode_ + " 乙公司");
}

TEST_F(SetImportTest, TheChartIsCopiedByColumnNameWithABackupAndFreshFigures) {
    // Gives source account 1001 a child, so 1001 stops being a detail account.
    src().execute(
        "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, khhs) SELECT "
        "'1001001', '零用现金', max(id) + 1, (SELECT id FROM iteminfo WHERE itembm = '1001'), 1, "
        "1, "
        "2, 'LYXJ', 1 FROM iteminfo");
    // The source's columns stand in another order: the values must still land by name.
    src().exec(
        "CREATE TABLE shuffled AS SELECT khhs, shortmc, kmjc, jhd, zl, parent, id, itemmc, itembm, "
        "IDCode, bmhs, xmhs, wbhs, wbmc, xjyh, xjll, gdzc, ljzj, grwl, dwwl, yl1, yl4, tjhs FROM "
        "iteminfo; DROP TABLE iteminfo; ALTER TABLE shuffled RENAME TO iteminfo;");
    // Gives 1001 an opening that the import must clear, which is why the question lists it.
    db().execute("UPDATE accountcount SET ncye = 500 WHERE itembm = '1001'");

    const Outcome o = importChart();
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.message, kMsgChartFromSetDone);
    ASSERT_EQ(questions_.size(), 1u);
    // 1001 gains a sub-account: its opening cannot stay.
    EXPECT_EQ(questions_[0], "是否要从帐套：\r" + sourceCode_ +
                                 " 乙公司导入科目?\r当前帐套的科目将被覆盖!"
                                 "\r以下科目的期初数据将被清空:\r1001 库存现金");
    EXPECT_EQ(chartText(db()), chartText(src()));
    // The chart import backs up into slot 6; the log line below names it code-6.bak.
    EXPECT_TRUE(std::filesystem::exists(autoBackupSlotFile(home(), code_, 6)));
    // One empty figures row per account of the new chart, in the current year.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM accountcount"),
              count(db(), "SELECT count(*) FROM iteminfo"));
    // Every account of the new chart gets a 2026 row with ncye 0, so the 500 on 1001 is gone.
    EXPECT_EQ(count(db(),
                    "SELECT count(*) FROM accountcount WHERE kjnf = 2026 AND ncye = 0 AND "
                    "itembm IN (SELECT itembm FROM iteminfo)"),
              count(db(), "SELECT count(*) FROM iteminfo"));
    EXPECT_EQ(listOperationLog(db()).back().title,
              "科目导入成功,原数据库备份到" + code_ + "-6.bak");
}

TEST_F(SetImportTest, TheOpeningsOfTheDetailAccountsThatStayAreKept) {
    // In the source: 1012006 is gone, 1122 has a sub-account, 1221 is a credit account.
    src().exec(
        "DELETE FROM iteminfo WHERE itembm = '1012006';"
        "UPDATE iteminfo SET jhd = 0 WHERE itembm = '1221';"
        "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc) SELECT "
        "'1122001', '甲客户', max(id) + 1, (SELECT id FROM iteminfo WHERE itembm = '1122'), 1, "
        "1, 2, 'JKH' FROM iteminfo");
    const auto opening = [&](const char* code, std::int64_t cents) {
        db().execute("UPDATE accountcount SET ncye = ? WHERE itembm = ?", cents, code);
    };
    for (const auto& [code, cents] :
         std::vector<std::pair<const char*, std::int64_t>>{{"1001", 50000},
                                                           {"1002001", 30000},
                                                           {"1002", 30000},
                                                           {"1012006", 10000},
                                                           {"1012", 10000},
                                                           {"1122", 20000},
                                                           {"1221", 7000},
                                                           {"3001", 117000}})
        opening(code, cents);
    db().execute("UPDATE accountcount SET ljjf = 4000 WHERE itembm IN ('1002001', '1002')");
    setOpeningStarted(db(), 2026, true);

    ASSERT_TRUE(importChart().ok);
    ASSERT_EQ(questions_.size(), 1u);
    // The three lost openings are listed in code order, joined by "、".
    EXPECT_EQ(questions_[0], "是否要从帐套：\r" + sourceCode_ +
                                 " 乙公司导入科目?\r当前帐套的科目将被覆盖!"
                                 "\r以下科目的期初数据将被清空:\r1012006 外埠存款、1122 "
                                 "应收账款、1221 其他应收款");
    // ncye and ljjf in cents, "ncye/ljjf".
    const auto figures = [&](const std::string& code) {
        // Returns "ncye/ljjf" for the 2026 row, or "no row".
        Statement st =
            db().prepare("SELECT ncye, ljjf FROM accountcount WHERE kjnf = 2026 AND itembm = ?");
        st.bind(1, code);
        return st.step() ? st.text(0) + "/" + st.text(1) : std::string("no row");
    };
    // 1012 drops to 0 with its removed child. 1122 is cleared for gaining a child, and 1221 for
    // its changed direction. The unaffected accounts keep their figures, ljjf included.
    struct Case {
        const char *code, *shown;
    } cases[] = {
        {"1001", "50000/0"}, {"1002001", "30000/4000"}, {"1002", "30000/4000"},
        {"1012", "0/0"},     {"1122", "0/0"},           {"1122001", "0/0"},
        {"1221", "0/0"},     {"3001", "117000/0"},
    };
    for (const Case& c : cases) EXPECT_EQ(figures(c.code), c.shown) << c.code;
    EXPECT_EQ(count(db(), "SELECT count(*) FROM accountcount WHERE itembm = '1012006'"), 0);
    EXPECT_EQ(count(db(), "SELECT count(*) FROM accountcount"),
              count(db(), "SELECT count(*) FROM iteminfo"));
    // What was lost leaves the openings to be balanced and started again.
    EXPECT_FALSE(isOpeningStarted(db(), 2026));

    // The same chart again: nothing is lost, nothing is said, the start stays.
    setOpeningStarted(db(), 2026, true);
    // Importing an identical chart loses nothing, so the question carries no list and the started
    // flag stays set.
    ASSERT_TRUE(importChart().ok);
    EXPECT_EQ(questions_.back(),
              "是否要从帐套：\r" + sourceCode_ + " 乙公司导入科目?\r当前帐套的科目将被覆盖!");
    EXPECT_EQ(figures("1002"), "30000/4000");
    EXPECT_TRUE(isOpeningStarted(db(), 2026));
}

TEST_F(SetImportTest, AnOlderSourceLayoutTakesDefaultsAndAMissingColumnRefuses) {
    // Drops a column after setting it, so the imported value can only come from a default. Every
    // khhs must end up 0.
    src().exec("UPDATE iteminfo SET khhs = 1; ALTER TABLE iteminfo DROP COLUMN khhs");
    Outcome o = importChart();
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(count(db(), "SELECT count(*) FROM iteminfo WHERE khhs <> 0"), 0);

    // Without jhd the import is refused, naming the missing column, and the chart stays as it was.
    src().exec("ALTER TABLE iteminfo DROP COLUMN jhd");
    const std::string before = chartText(db());
    o = importChart();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, std::string(kMsgChartFromSetFailed) + "\r来源帐套的科目表缺少\"jhd\"列");
    EXPECT_EQ(chartText(db()), before);
}

TEST_F(SetImportTest, TheChartImportIsRefusedBeforeAnythingIsAskedOrWritten) {
    struct Case {
        const char* what;
        std::function<void(Database& mine, Database& source, Session& session)> arrange;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"voucher lines",
         [](Database& mine, Database&, Session&) {
             mine.exec("INSERT INTO account(kjnf, kjyf, pzbh, itembm) VALUES (2026, 1, 1, '1001')");
         },
         "已经录入凭证,基础资料不允许导入!"},
        {"code lengths",
         [](Database&, Database& source, Session&) { source.exec("UPDATE ztxx SET kmcd4 = 3"); },
         "两个帐套的科目编码长度不同(本帐套4-3-2-2-2-2,来源帐套4-3-2-3-2-2),不能导入科目"},
        {"a broken source chart",
         [](Database&, Database& source, Session&) {
             source.exec("UPDATE iteminfo SET zl = 9 WHERE itembm = '1001'");
         },
         "来源帐套的科目(按编码排序)第1行: 科目类别(zl)应为1到5,文件中是9"},
        {"no right", [](Database&, Database&, Session& session) { session.rights.fill(false); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recreates home and both sets, so each arrangement starts from fresh data.
        TearDown();
        SetUp();
        c.arrange(db(), src(), session_);
        const std::string before = chartText(db());
        const Outcome o = importChart();
        EXPECT_FALSE(o.ok);
        if (c.reason.empty())
            EXPECT_EQ(o.message, kMsgNoRight);
        else
            EXPECT_EQ(o.message, std::string(kMsgChartFromSetFailed) + "\r" + c.reason);
        // Each refusal comes before the question, the backup and any write.
        EXPECT_TRUE(questions_.empty());
        EXPECT_FALSE(std::filesystem::exists(autoBackupSlotFile(home(), code_, 6)));
        EXPECT_EQ(chartText(db()), before);
    }
}

TEST_F(SetImportTest, AFailureHalfWayLeavesTheSetWholeAndNeverReportsSuccess) {
    // Every update of accountcount aborts with "disk full", so the import fails after it has begun
    // writing.
    db().exec(
        "CREATE TRIGGER stop_figures BEFORE UPDATE ON accountcount BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END");
    // Removing the 6xxx accounts makes the source chart differ from the target's.
    src().exec("DELETE FROM iteminfo WHERE itembm LIKE '6%'");
    const std::string before = chartText(db());
    const Outcome o = importChart();
    EXPECT_FALSE(o.ok);
    // rfind from position 0 tests that the message begins with the failure text.
    EXPECT_EQ(o.message.rfind(kMsgChartFromSetFailed, 0), 0u) << o.message;
    EXPECT_NE(o.message.find("disk full"), std::string::npos);
    EXPECT_EQ(chartText(db()), before);
    // The figures table still holds its rows, so the earlier writes were undone along with the
    // chart.
    EXPECT_NE(count(db(), "SELECT count(*) FROM accountcount"), 0);
    ASSERT_EQ(errors_.size(), 1u);
    for (const auto& e : listOperationLog(db()))
        EXPECT_EQ(e.title.find("科目导入成功"), std::string::npos);
}

TEST_F(SetImportTest, PhrasesKeepTheirIdsSoEveryPhraseStaysUnderItsCategory) {
    src().exec(
        "DELETE FROM account_zy;"
        "INSERT INTO account_zy(id, parent, info, Code) VALUES (7, -1, '费用', 'FY'),"
        "(3, 7, '报销差旅费', 'BXCLF'), (12, -1, '收款', 'SK'), (20, 12, '收到货款', 'SDHK'),"
        "(21, -1, '提现', 'TX');");
    // Besides the starter phrases of the new set.
    db().exec("INSERT INTO account_zy(parent, info, Code) VALUES (-1, '旧摘要', 'JZY')");
    const std::int64_t usedBefore = count(db(), "SELECT max(id) FROM account_zy");
    // A voucher line in the target does not stop a phrase import, unlike a chart import.
    db().exec("INSERT INTO account(kjnf, kjyf, pzbh, itembm) VALUES (2026, 1, 1, '1001')");
    SetImportScope s = scope();
    const Outcome o = importPhrasesFromSet(s, sourceEntry(), [&](const Question& q) {
        questions_.push_back(q.text);
        return true;
    });
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.message, kMsgPhrasesFromSetDone);
    EXPECT_EQ(questions_.at(0),
              "是否要从帐套：\r" + sourceCode_ + " 乙公司导入凭证摘要?\r当前帐套的摘要将被覆盖!");
    auto rows = [](Database& d) {
        std::string out;
        Statement st = d.prepare("SELECT id, parent, info, Code FROM account_zy ORDER BY id");
        while (st.step())
            out += st.text(0) + "," + st.text(1) + "," + st.text(2) + "," + st.text(3) + ";";
        return out;
    };
    // Ids, parents, texts and codes all match the source row for row.
    EXPECT_EQ(rows(db()), rows(src()));
    EXPECT_TRUE(std::filesystem::exists(autoBackupSlotFile(home(), code_, 7)));
    EXPECT_EQ(listOperationLog(db()).back().title,
              "凭证摘要导入成功,原数据库备份为" + code_ + "-7.bak");
    // A new phrase gets an id past the copied ones and past every id the set
    // used before.
    db().exec("INSERT INTO account_zy(parent, info, Code) VALUES (-1, '新', 'X')");
    // A new id passes both the copied maximum and the highest id used before. For example, with
    // usedBefore at 30 the new phrase gets 31, not 22.
    EXPECT_EQ(count(db(), "SELECT max(id) FROM account_zy"),
              std::max<std::int64_t>(21, usedBefore) + 1);
}

TEST_F(SetImportTest, APhraseTreeDeeperThanTwoLevelsIsRefused) {
    // Three levels, c under b under a.
    src().exec(
        "DELETE FROM account_zy; INSERT INTO account_zy(id, parent, info, Code) VALUES "
        "(1, -1, 'a', 'A'), (2, 1, 'b', 'B'), (3, 2, 'c', 'C')");
    // Besides the starter phrases of the new set.
    db().exec("INSERT INTO account_zy(parent, info, Code) VALUES (-1, '旧摘要', 'JZY')");
    SetImportScope s = scope();
    const Outcome o = importPhrasesFromSet(s, sourceEntry(), [](const Question&) { return true; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, std::string(kMsgPhrasesFromSetFailed) +
                             "\r来源帐套的摘要\"c\"的上级分类不存在或不是第一级");
    // The refusal leaves the target's phrases untouched.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM account_zy WHERE info = '旧摘要'"), 1);
}

}  // namespace
}  // namespace chenglan::testing
