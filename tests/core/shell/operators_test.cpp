// The operators window, the rights editor and the password change on real
// account sets.

#include "core/shell/operators.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/password.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using namespace std::chrono;

// Records every question and answers from a script (default: the question's default).
struct ScriptedAsker {
    // Every question put to the asker, in the order asked, so a test can check both how many
    // questions there were and their text, caption and default.
    std::vector<Question> asked;
    // Answers are used front first, one per question; once they run out, each further question
    // gets its own default answer.
    std::vector<bool> answers;
    // The returned lambda captures this, so the ScriptedAsker has to outlive every use of the
    // Asker it hands out.
    Asker asker() {
        return [this](const Question& q) {
            asked.push_back(q);
            // With no scripted answer left, the asker acts like a user accepting the default,
            // which is Yes for some questions and No for others.
            if (answers.empty()) return q.defaultYes;
            bool a = answers.front();
            // Dropping the used answer keeps the script in order: the second question gets the
            // second answer.
            answers.erase(answers.begin());
            return a;
        };
    }
};

// Every test here works on the one account set the base fixture creates; that set already holds
// one operator row with id 1.
class Operators : public testing::TempHomeWithSet {
  protected:
    // Adds an operator through the rights editor and returns his id.
    int add(const std::string& name, std::optional<std::string> password = std::nullopt,
            std::vector<int> rights = {}) {
        // The draft proposes the new operator's id, and add() returns that id unchanged after the
        // save.
        DraftResult r = newOperatorDraft(db());
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        OperatorDraft d = *r.draft;
        d.name = name;
        d.password = std::move(password);
        // Rights are given by their bz number, which starts at 1, while flags starts at 0: bz 2
        // sets flags[1] and bz 16 sets flags[15].
        for (int bz : rights) d.flags[bz - 1] = true;
        ScriptedAsker ask;
        // The last argument is the acting operator's name; a later test finds it as the operator
        // name of the log entry the save writes.
        EXPECT_TRUE(saveOperator(db(), d, ask.asker(), "管理员").ok);
        // A question only comes when the name is already taken, so an unasked save means the name
        // was new.
        EXPECT_TRUE(ask.asked.empty()) << name << " already existed";
        return d.id;
    }
    // Reads the raw mm column, so a test can tell an empty password ("") from a missing row
    // ("<missing>").
    std::string storedMm(int id) {
        Statement st = db().prepare("SELECT mm FROM czyxx WHERE id = ?");
        st.bind(1, id);
        return st.step() ? st.text(0) : "<missing>";
    }
    OperatorRecord record(int id) {
        for (auto& r : listOperatorRecords(db()))
            if (r.id == id) return r;
        // ADD_FAILURE fails the test without stopping it, and the default record lets the calling
        // expectation go on and report as well.
        ADD_FAILURE() << "no operator " << id;
        return {};
    }
    std::size_t logCount() { return listOperationLog(db()).size(); }
    // Every login in these tests uses the same company name and date; only the operator and the
    // password change.
    LoginResult loginAs(int id, const std::string& password) {
        return login(db(), home(), code_, "甲公司", set_->info, {id, password, year{2026} / 3 / 2});
    }
};

// Ids are taken after the largest existing one: the administrator is 1, 张三 gets 2 and 李四 3, 张三 is
// deleted, and 王五 still gets 4.
TEST_F(Operators, NewOperatorTakesTheIdAfterTheLargestEvenWhenLowerIdsAreFree) {
    EXPECT_EQ(add("张三"), 2);
    EXPECT_EQ(add("李四"), 3);
    ScriptedAsker yes;
    yes.answers = {true};
    // Deleting asks a question whose default is No, so the test scripts a Yes.
    ASSERT_TRUE(deleteOperator(db(), 2, yes.asker()).ok);
    EXPECT_EQ(add("王五"), 4);  // 2 is free, 4 follows the largest
    // Moving the row straight to id 9 shows the draft uses the largest id plus one (10), not a
    // count of rows.
    db().execute("UPDATE czyxx SET id = 9 WHERE id = 4");
    // Only the draft is made here, so nothing is saved under id 10 and the next add() also takes
    // 10.
    EXPECT_EQ(newOperatorDraft(db()).draft->id, 10);

    // A new operator starts with all thirty flags 0, then the chosen rights.
    const int id = add("赵六", std::nullopt, {2, 16});
    const OperatorRecord r = record(id);
    // Of the kRightFlagCount flags only indexes 1 and 15 (bz2 and bz16) may be set; any other flag
    // set by default would fail here.
    for (int i = 0; i < kRightFlagCount; ++i)
        EXPECT_EQ(r.flags[i], i == 1 || i == 15) << "bz" << i + 1;
}

// checkOperatorCount accepts 0 and 10000000 and refuses from 10000001 on, returning the same
// message each time.
TEST(OperatorCount, TheListHoldsAtMostTenMillionAndOneRowsBeforeAddingIsRefused) {
    EXPECT_EQ(checkOperatorCount(0), std::nullopt);
    EXPECT_EQ(checkOperatorCount(10000000), std::nullopt);
    EXPECT_EQ(checkOperatorCount(10000001), "项目最多10000000个。  ");
    EXPECT_EQ(checkOperatorCount(10000002), "项目最多10000000个。  ");
}

TEST_F(Operators, TheAdministratorCanNeitherBeChangedNorDeletedNorLoseHisPassword) {
    // Giving the administrator a password first means the later attempt to clear it has a real
    // password to lose, and storedMm(1) has a hash to compare.
    ASSERT_TRUE(changeOwnPassword(db(), 1, "管理员", {"", "root1", "root1"}).ok);
    const std::string mmBefore = storedMm(1);
    const OperatorRecord before = record(1);

    EXPECT_EQ(editOperatorDraft(db(), 1).outcome.message, "管理员不能修改。   ");
    // A hand-built draft for id 1 goes past editOperatorDraft, so saveOperator has to refuse the
    // administrator by itself.
    OperatorDraft forged{1, false, "管理员", std::string(), {}, false};
    ScriptedAsker ask;
    // Three Yes answers are queued so that no refusal can come from a No answer.
    ask.answers = {true, true, true};
    EXPECT_EQ(saveOperator(db(), forged, ask.asker(), "x").message, "管理员不能修改。   ");
    EXPECT_EQ(deleteOperator(db(), 1, ask.asker()).message, "管理员不能删除。   ");
    EXPECT_EQ(clearOperatorPassword(db(), 1, ask.asker()).message, "管理员密码不能取消。   ");

    // The asker recorded nothing, so each of the three refusals comes before any question.
    EXPECT_TRUE(ask.asked.empty());  // refused before any question
    EXPECT_EQ(storedMm(1), mmBefore);
    EXPECT_EQ(record(1).flags, before.flags);
    EXPECT_EQ(record(1).name, "管理员");
}

// The administrator is whichever row has the lowest id: once row 1 becomes 5, 张三 with id 2 is the
// lowest and cannot be deleted.
TEST_F(Operators, TheAdministratorIsTheFirstRowByIdWhateverItsNumber) {
    const int second = add("张三");
    db().execute("UPDATE czyxx SET id = 5 WHERE id = 1");  // a file with gaps in the ids
    ScriptedAsker ask;
    // An empty script answers with the default, so the refusal message has to come from the
    // administrator rule and not from a declined question.
    EXPECT_EQ(deleteOperator(db(), second, ask.asker()).message, "管理员不能删除。   ");
    EXPECT_EQ(administratorId(db()), second);
}

// Editing an operator under his own name still asks the existing-name question before anything is
// written.
TEST_F(Operators, SavingAnExistingNameAsksFirstEvenWhenTheNameIsUnchanged) {
    const int id = add("张三", std::nullopt, {1});
    const std::size_t logsBefore = logCount();

    OperatorDraft d = *editOperatorDraft(db(), id).draft;
    EXPECT_EQ(d.name, "张三");
    // Clearing every flag and setting only index 4 (bz5) makes each flag change visible: bz1, set
    // by add(), has to go.
    d.flags = {};
    d.flags[4] = true;

    ScriptedAsker no;
    no.answers = {false};
    Outcome r = saveOperator(db(), d, no.asker(), "管理员");
    EXPECT_FALSE(r.ok);
    // Declining gives ok false with an empty message, so nothing is shown to the user and nothing
    // is written.
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].text, "姓名已经存在，你确定要更新该用户吗？");
    EXPECT_TRUE(no.asked[0].defaultYes);
    // bz1 is still set and bz5 still unset, so the declined save changed no flag.
    EXPECT_TRUE(record(id).flags[0]);  // nothing written on No
    EXPECT_FALSE(record(id).flags[4]);
    EXPECT_EQ(logCount(), logsBefore);

    ScriptedAsker yes;
    // This asker has no script, so it answers with the question's default, which the test above
    // found to be Yes.
    ASSERT_TRUE(saveOperator(db(), d, yes.asker(), "管理员").ok);
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_FALSE(record(id).flags[0]);
    EXPECT_TRUE(record(id).flags[4]);
    const auto log = listOperationLog(db());
    ASSERT_EQ(log.size(), logsBefore + 1);
    // The test reads the newest entry at the front of the log, after checking that exactly one
    // entry was added.
    EXPECT_EQ(log.front().title, "用户权限更改:张三");
    EXPECT_EQ(log.front().operatorName, "管理员");
}

// Only a name equal to an existing one after trimming may raise the question; wildcard characters
// and a different case must not match.
TEST_F(Operators, TheNameCheckComparesExactlyAndTrimmed) {
    add("张三");
    add("a_b");
    struct Case {
        std::string name;
        bool asks;
    };
    // LIKE would take _ and % as wildcards and ignore ASCII case.
    const Case cases[] = {{"张%", false}, {"张_", false}, {"%", false},     {"A_B", false},
                          {"aXb", false}, {"张三", true}, {" 张三 ", true}, {"a_b", true}};
    // A name that raises no question is saved as a new operator; none of these names is equal to
    // another, so no earlier case changes a later one.
    for (const auto& c : cases) {
        OperatorDraft d = *newOperatorDraft(db()).draft;
        d.name = c.name;
        ScriptedAsker no;
        no.answers = {false};
        // Each question is answered No, so a name that asks leaves the existing operator
        // untouched.
        saveOperator(db(), d, no.asker(), "管理员");
        EXPECT_EQ(!no.asked.empty(), c.asks) << c.name;
    }
}

// Blank names, including one holding only a tab, are refused no matter what the asker would
// answer.
TEST_F(Operators, ABlankNameIsRefused) {
    for (const std::string name : {"", "   ", "\t"}) {
        OperatorDraft d = *newOperatorDraft(db()).draft;
        d.name = name;
        // No asker is given, so the refusal has to come before any question.
        EXPECT_EQ(saveOperator(db(), d, {}, "管理员").message, "请输入姓名。   ");
    }
    // Only the administrator row is left, so none of the blank names was saved.
    EXPECT_EQ(listOperatorRecords(db()).size(), 1u);
}

// An untouched field (nullopt) and an empty field both store an empty mm; any other text is stored
// as a password hash and has to log in exactly as typed.
TEST_F(Operators, PasswordFieldDecidesTheStoredPassword) {
    struct Case {
        std::optional<std::string> field;
        std::string loginWith;  // must log in
        std::string refusedWith;
    };
    const Case cases[] = {
        {std::nullopt, "", "x"},                       // new operator, field never touched
        {"", "", "x"},                                 // empty field: no password
        {"ab 1", "ab 1", "ab1"},                       // stored as typed
        {"六个汉字密码", "六个汉字密码", "六个汉字"},  // six characters, not bytes
    };
    for (const auto& c : cases) {
        // The name comes from the row count, so it differs each round: with only the administrator
        // row the first name is op1.
        const int id = add("op" + std::to_string(listOperatorRecords(db()).size()), c.field);
        const std::string mm = storedMm(id);
        if (!c.loginWith.empty()) {
            EXPECT_TRUE(isPasswordHash(mm)) << mm;
            // The hash must not contain the password's own text.
            EXPECT_EQ(mm.find(c.loginWith), std::string::npos);  // never in clear
        } else {
            EXPECT_EQ(mm, "");
        }
        EXPECT_TRUE(loginAs(id, c.loginWith).session.has_value()) << c.loginWith;
        // A near miss has to fail: "ab1" without the space, or only the first four of the six
        // characters.
        EXPECT_EQ(loginAs(id, c.refusedWith).outcome.message, kMsgWrongPassword);
    }

    // Refused passwords leave no operator behind; blanks alone are not
    // silently taken as no password.
    const std::pair<const char*, const char*> refused[] = {
        {"1234567", "密码最多6个字符。   "},   {"   ", "密码不能只由空格组成。   "},
        {" \t ", "密码不能只由空格组成。   "}, {"a\nb", "密码不能含有换行等控制字符!"},
        {"\xff\xfe", "密码含有无效的文字编码(须为UTF-8)!"},
    };
    // Each refused password has to leave no row named 拒绝 behind, so every check also runs before
    // anything is written.
    for (const auto& [password, message] : refused) {
        OperatorDraft d = *newOperatorDraft(db()).draft;
        d.name = "拒绝";
        d.password = password;
        EXPECT_EQ(saveOperator(db(), d, {}, "管理员").message, message);
        EXPECT_FALSE(findOperator(db(), "拒绝"));
    }
    // Control characters are refused in a name as well as in a password.
    OperatorDraft named = *newOperatorDraft(db()).draft;
    named.name = "甲\n乙";
    EXPECT_EQ(saveOperator(db(), named, {}, "管理员").message, "姓名不能含有换行等控制字符!");
}

// A draft made for editing leaves the password field untouched; saving it keeps the stored
// password, and only an explicit "" removes it.
TEST_F(Operators, EditingWithAnUntouchedPasswordFieldKeepsThePassword) {
    const int id = add("张三", "secret");
    OperatorDraft d = *editOperatorDraft(db(), id).draft;
    // The edit draft does not carry the stored password, so the hash can never come back as a new
    // password.
    EXPECT_FALSE(d.password.has_value());
    d.flags[2] = true;
    ScriptedAsker yes;
    ASSERT_TRUE(saveOperator(db(), d, yes.asker(), "管理员").ok);
    EXPECT_TRUE(record(id).flags[2]);
    EXPECT_TRUE(checkOperatorPassword(db(), id, "secret"));
    // Setting the field to "" is an explicit choice, and the save below stores no password.
    d.password = "";
    ASSERT_TRUE(saveOperator(db(), d, yes.asker(), "管理员").ok);
    EXPECT_TRUE(checkOperatorPassword(db(), id, ""));
}

// Filling every flag also sets bz18, bz25 and bz30, so each of those three columns holds 1 and the
// sum is 3.
TEST_F(Operators, SelectAllSetsTheReservedFlagsToo) {
    OperatorDraft d = *newOperatorDraft(db()).draft;
    d.name = "全能";
    d.flags.fill(true);
    ASSERT_TRUE(saveOperator(db(), d, {}, "管理员").ok);
    // queryInt binds d.id to the placeholder, so the test reads only the new operator's row.
    EXPECT_EQ(db().queryInt("SELECT bz18 + bz25 + bz30 FROM czyxx WHERE id = ?", d.id), 3);
}

// Rights are read at login: a session keeps what it got, and a change shows up only in sessions
// opened after it.
TEST_F(Operators, RightsChangedTakeEffectAtTheNextLogin) {
    const int id = add("张三", "pw", {2});
    LoginResult first = loginAs(id, "pw");
    ASSERT_TRUE(first.session);
    EXPECT_TRUE(first.session->rights[1]);
    EXPECT_FALSE(first.session->rights[0]);

    OperatorDraft d = *editOperatorDraft(db(), id).draft;
    d.flags = {};
    d.flags[0] = true;
    ScriptedAsker yes;
    ASSERT_TRUE(saveOperator(db(), d, yes.asker(), "管理员").ok);

    // The first LoginResult is a value held by the test, and the save above did not change it.
    EXPECT_TRUE(first.session->rights[1]);  // the running session keeps its rights
    LoginResult second = loginAs(id, "pw");
    ASSERT_TRUE(second.session);
    EXPECT_TRUE(second.session->rights[0]);
    EXPECT_FALSE(second.session->rights[1]);
}

// Both actions take the same arguments and ask a question whose default is No, so one loop tests
// them together.
TEST_F(Operators, DeleteAndClearPasswordAskAWarningDefaultingToNo) {
    const int id = add("张三", "pw");
    struct Case {
        const char* text;
        Outcome (*run)(Database&, int, const Asker&);
    };
    const Case cases[] = {{"确实要删除吗?", &deleteOperator},
                          {"确实要取消吗?", &clearOperatorPassword}};
    for (const auto& c : cases) {
        // An empty script means the default answer, which here is No, so the action is cancelled
        // and the password still works.
        ScriptedAsker no;  // the default answer
        EXPECT_FALSE(c.run(db(), id, no.asker()).ok);
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, c.text);
        EXPECT_EQ(no.asked[0].caption, "确认信息");
        EXPECT_FALSE(no.asked[0].defaultYes);
        EXPECT_TRUE(checkOperatorPassword(db(), id, "pw"));
    }
    ScriptedAsker yes;
    // One Yes for clearing the password and one for the delete; the third call below meets an
    // empty script.
    yes.answers = {true, true};
    ASSERT_TRUE(clearOperatorPassword(db(), id, yes.asker()).ok);
    EXPECT_TRUE(loginAs(id, "").session.has_value());
    ASSERT_TRUE(deleteOperator(db(), id, yes.asker()).ok);
    EXPECT_FALSE(findOperator(db(), "张三"));
    // A second delete of the same id reports that the operator no longer exists.
    EXPECT_EQ(deleteOperator(db(), id, yes.asker()).message, "该操作员已不存在。   ");
}

// The cases run in order on the same two operators, so every failed case before the success has to
// leave old1 working.
TEST_F(Operators, PasswordChangeChecksOldAndConfirmation) {
    const int withPw = add("张三", "old1");
    const int without = add("李四");
    struct Case {
        int id;
        PasswordChange change;
        std::string message;
        std::string loginAfter;
        bool logged;
    };
    // Each case holds the change (old, new, confirm), the expected message, a password that must
    // work afterwards and whether one log entry is added. Changing no password to no password
    // gives an empty message and writes nothing; the last case shows a quote, % and _ are taken as
    // plain characters.
    const Case cases[] = {
        {withPw, {"old2", "new1", "new1"}, "原密码不对！   ", "old1", false},
        {withPw, {"", "", ""}, "原密码不对！   ", "old1", false},
        {withPw, {"old1", "new1", "new2"}, "请重新输入新密码！   ", "old1", false},
        {withPw, {"old1", "1234567", "1234567"}, "密码最多6个字符。   ", "old1", false},
        {withPw, {"old1", "   ", "   "}, "密码不能只由空格组成。   ", "old1", false},
        {without, {"", "", ""}, "", "", false},  // closes without a word
        {without, {"x", "", ""}, "原密码不对！   ", "", false},
        {withPw, {"old1", "new1", "new1"}, "修该成功！     ", "new1", true},
        {without, {"", "n'%_", "n'%_"}, "修该成功！     ", "n'%_", true},
    };
    for (const auto& c : cases) {
        const std::size_t before = logCount();
        const Outcome r = changeOwnPassword(db(), c.id, "某人", c.change);
        EXPECT_EQ(r.message, c.message) << c.change.oldPassword << "/" << c.change.newPassword;
        EXPECT_TRUE(checkOperatorPassword(db(), c.id, c.loginAfter)) << c.loginAfter;
        // Only a successful change adds a log entry; every refusal leaves the log as it was.
        EXPECT_EQ(logCount(), before + (c.logged ? 1 : 0));
        if (c.logged) {
            EXPECT_EQ(listOperationLog(db()).front().title, "密码修改成功!");
        }
    }
}

// ensureAdministrator writes only into an empty operator table: it returns false while a row
// exists and true after adding the passwordless id 1 row.
TEST_F(Operators, EnsureAdministratorOnlyFillsAnEmptyList) {
    EXPECT_FALSE(ensureAdministrator(db()));
    add("张三");
    db().exec("DELETE FROM czyxx");
    // After the DELETE the table is empty, so this call inserts the administrator row.
    EXPECT_TRUE(ensureAdministrator(db()));
    const auto ops = listOperatorRecords(db());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].id, 1);
    EXPECT_EQ(ops[0].name, "管理员");
    EXPECT_FALSE(ops[0].hasPassword);
    EXPECT_EQ(storedMm(1), "");
    EXPECT_FALSE(ensureAdministrator(db()));
}

}  // namespace
}  // namespace chenglan
