// aux list | add | update | delete | export | import: the code dictionaries
// from the command line, in-process, on a temporary program folder.

#include <fstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Each test starts on a new set opened in January 2026; exec writes straight into its database for
// states the CLI cannot make.
class AuxDictionaryCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }
    void exec(const std::string& sql) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        // ASSERT in a void helper returns only from the helper, but it still marks the test as
        // failed.
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        opened.set->db.exec(sql);
    }
    // Only the standard output is kept; callers check listings, not exit codes.
    std::string list(const std::string& dim) { return admin({"aux", "list", "--dim", dim}).out; }
};

TEST_F(AuxDictionaryCli, TreeCodesAddUpdateDeleteAndList) {
    // Adding a dictionary entry prints the code that was stored.
    EXPECT_EQ(admin({"aux", "add", "--dim", "dept", "--code", "01", "--name", "销售部"}).out,
              "01\n");
    // The parent and segment are joined: 01 + A1 = 01A1.
    EXPECT_EQ(admin({"aux", "add", "--dim", "dept", "--parent", "01", "--segment", "A1", "--name",
                     "一组"})
                  .out,
              "01A1\n");
    // A full code may be given instead; its parent 01 comes from its prefix.
    EXPECT_EQ(admin({"aux", "add", "--dim", "dept", "--code", "0102", "--name", "二组"}).code, 0);
    // Rows are listed by code, so 0102 comes before 01A1 ('0' sorts before 'A'). Ids follow the
    // insert order: 01 is 1, 01A1 is 2, 0102 is 3. 01 has children, so it is not a leaf.
    EXPECT_EQ(list("dept"),
              "code,name,id,parent,leaf\n01,销售部,1,-1,no\n0102,二组,3,1,yes\n01A1,一组,2,1,"
              "yes\n");

    // Each case runs on the state the earlier ones left. For example, 03 is added, kept by a
    // delete without --yes, deleted, then found missing.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // The failing cases cover a quote in the code, a missing parent 09, a segment with a space, a
    // duplicate, a move to another parent, renaming a parent code, a delete without confirmation
    // and a 41-character partner name.
    const Case cases[] = {
        {{"add", "--dim", "dept", "--code", "03", "--name", "x"}, 0, ""},
        {{"add", "--dim", "dept", "--code", "0'", "--name", "x"},
         1,
         "部门编码只能由字母和数字组成。\n"},
        {{"add", "--dim", "dept", "--code", "0901", "--name", "x"}, 1, "上级编码不存在。 09\n"},
        {{"add", "--dim", "dept", "--parent", "01", "--segment", " 5", "--name", "x"},
         1,
         "每级编码长度为2位\n"},
        {{"add", "--dim", "dept", "--code", "01", "--name", "x"}, 1, "编码已经被使用\n"},
        {{"update", "--dim", "dept", "--code", "0102", "--new-code", "0202"},
         1,
         "新编码须与原编码同属上级编码01\n"},
        {{"update", "--dim", "dept", "--code", "01", "--new-code", "09"},
         1,
         "不能修改汇总编码。\n"},
        {{"update", "--dim", "dept", "--code", "0102", "--new-code", "0109", "--name", "新组"},
         0,
         ""},
        {{"delete", "--dim", "dept", "--code", "01", "--yes"}, 1, "     不能删除汇总编码。\n"},
        {{"delete", "--dim", "dept", "--code", "03"}, 1, "已取消，什么也没有改。\n"},
        {{"delete", "--dim", "dept", "--code", "03", "--yes"}, 0, ""},
        {{"delete", "--dim", "dept", "--code", "03", "--yes"}, 1, "该编码已不存在。\n"},
        {{"add", "--dim", "stat", "--code", "01", "--name", "甲"}, 0, ""},
        {{"add", "--dim", "partner", "--code", "01", "--name", std::string(41, 'x')},
         1,
         "往来单位名称最多40个字符。\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"aux"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = admin(args);
        // Every case has at least five arguments, and args[4] is the value after --code or
        // --parent, which names the case.
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[4] << ": " << r.err;
        // The error text is compared only for the failing cases.
        if (c.code != 0) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    // The renamed code keeps its id 3 and its parent 1.
    EXPECT_TRUE(contains(list("dept"), "0109,新组,3,1,yes"));
    // The stat dictionary is kept apart from the departments: its only entry gets id 1.
    EXPECT_EQ(list("stat"), "code,name,id,parent,leaf\n01,甲,1,-1,yes\n");
}

TEST_F(AuxDictionaryCli, UsedCodesKeepTheirValue) {
    ASSERT_EQ(admin({"aux", "add", "--dim", "partner", "--code", "01", "--name", "甲"}).code, 0);
    ASSERT_EQ(admin({"aux", "add", "--dim", "project", "--code", "P1", "--name", "大楼"}).code, 0);
    // One voucher row that names partner 01 and project P1 is enough to mark both as used.
    exec(
        "INSERT INTO account(kjnf, kjyf, pzbh, itembm, khbm, xmbm) VALUES (2026, 1, 1, '1122', "
        "'01', 'P1')");
    // A used code cannot get children, since it would stop being a leaf.
    EXPECT_EQ(admin({"aux", "add", "--dim", "partner", "--parent", "01", "--segment", "01",
                     "--name", "x"})
                  .err,
              "编码已使用不能增加下级。\n");
    EXPECT_EQ(admin({"aux", "update", "--dim", "partner", "--code", "01", "--new-code", "02"}).err,
              "编码已使用不能修改。\n");
    EXPECT_EQ(admin({"aux", "update", "--dim", "project", "--code", "P1", "--new-code", "P2"}).err,
              "编码已使用不能修改。\n");
    EXPECT_EQ(admin({"aux", "delete", "--dim", "project", "--code", "P1", "--yes"}).err,
              "已使用不能删除。\n");
    // Renaming is allowed on a used code; only its code is fixed.
    ASSERT_EQ(admin({"aux", "update", "--dim", "partner", "--code", "01", "--name", "乙"}).code, 0);
    EXPECT_EQ(list("partner"), "code,name,id,parent,leaf\n01,乙,1,-1,yes\n");
    // The import is refused too.
    EXPECT_EQ(admin({"aux", "import", "--dim", "partner", "--file", "x.xls", "--yes"}).err,
              "已经录入凭证,基础资料不允许导入!\n");
}

TEST_F(AuxDictionaryCli, ExportAndImport) {
    ASSERT_EQ(admin({"aux", "add", "--dim", "stat", "--code", "01", "--name", "甲"}).code, 0);
    ASSERT_EQ(admin({"aux", "add", "--dim", "stat", "--code", "0101", "--name", "乙"}).code, 0);
    // The export file lives in the temporary program folder.
    const std::string file = (home_ / "tj.xls").string();
    const auto exported = admin({"aux", "export", "--dim", "stat", "--file", file});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "导出完毕!\n");
    const std::string before = list("stat");
    // 0101 is deleted and then brought back by importing the earlier export, so the listing must
    // match the earlier snapshot.
    ASSERT_EQ(admin({"aux", "delete", "--dim", "stat", "--code", "0101", "--yes"}).code, 0);
    const auto imported = admin({"aux", "import", "--dim", "stat", "--file", file, "--yes"});
    EXPECT_EQ(imported.out, "导入完毕!\n") << imported.err;
    EXPECT_EQ(list("stat"), before);

    // A broken line names itself, and nothing changes.
    std::ofstream(home_ / "bad.xls", std::ios::binary)
        << "\xcd\xb3\xbc\xc6\xb1\xe0\xc2\xeb\t\xcd\xb3\xbc\xc6\xc3\xfb\xb3\xc6\tid\tparent\r\n"
           "01\tA\t1\t-1\t\r\n0201\tB\t2\t1\t\r\n";
    const auto bad =
        admin({"aux", "import", "--dim", "stat", "--file", (home_ / "bad.xls").string(), "--yes"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "导入出现异常,导入失败!\n第3行: 编码0201的上级编码02不存在\n");
    // The broken import changes nothing, even though its first row 01 was valid.
    EXPECT_EQ(list("stat"), before);
    // Without --yes there is no confirmation, and nothing is imported.
    EXPECT_EQ(admin({"aux", "import", "--dim", "stat", "--file", file, "--no"}).err,
              "已取消，什么也没有改。\n");
    // The project dictionary has no export or import file, so it is refused even with --file
    // given.
    EXPECT_EQ(admin({"aux", "export", "--dim", "project", "--file", file}).err,
              "项目字典没有导出导入文件。\n");
}

TEST_F(AuxDictionaryCli, BadInputIsAUsageError) {
    // Each case has a missing, unknown or surplus option, or an unknown subcommand. All of them
    // must exit with 2 and say why.
    const std::vector<std::vector<std::string>> cases = {
        {"aux", "list"},
        {"aux", "list", "--dim", "city"},
        {"aux", "add", "--dim", "dept", "--code", "01"},
        {"aux", "add", "--dim", "dept", "--name", "x"},
        {"aux", "add", "--dim", "project", "--parent", "01", "--segment", "01", "--name", "x"},
        {"aux", "update", "--dim", "dept", "--code", "01"},
        {"aux", "delete", "--dim", "dept"},
        {"aux", "export", "--dim", "dept"},
        {"aux", "list", "--dim", "dept", "--bogus"},
        {"aux", "frobnicate", "--dim", "dept"},
    };
    for (const auto& args : cases) {
        const auto r = admin(args);
        EXPECT_EQ(r.code, 2) << args[1] << " " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // Help goes through run rather than admin and exits with 0.
    const auto help = run({"aux", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(contains(help.out, "aux import --dim D --file F"));
    EXPECT_TRUE(contains(help.out, "aux opening --help / aux ledger --help"));
}

}  // namespace
}  // namespace chenglan::cli
