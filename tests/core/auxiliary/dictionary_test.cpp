// The code dictionaries: composing codes in the edit dialog, saving, deleting
// and the tab-separated GBK file, on a real account set.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "core/auxiliary/dictionary_store.h"
#include "core/auxiliary/dictionary_transfer.h"
#include "core/ledgerdb/database.h"
#include "core/shell/temp_home.h"
#include "core/shell/text_encoding.h"

namespace chenglan::testing {
namespace {

// Every test runs on a temporary home with an account set. The helpers add codes through the edit
// dialog's own start and save calls.
class DictionaryTest : public TempHomeWithSet {
  protected:
    // Adds a code below `parent` (empty: at the top) and expects it saved.
    void add(Dimension d, const std::string& parent, const std::string& segment,
             const std::string& name) {
        // An empty parent starts a sibling at the top; any other parent starts a child below it.
        const TreeEditStart start = startTreeEdit(
            db(), d, parent.empty() ? TreeEditMode::AddSibling : TreeEditMode::AddChild, parent);
        // The edit is empty when the dialog refuses, and outcome.message gives the reason.
        ASSERT_TRUE(start.edit) << start.outcome.message;
        TreeEdit e = *start.edit;
        e.segment = segment;
        e.name = name;
        const DictionarySave r = saveTreeEdit(db(), d, e);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    }
    // 01 销售部 > 0101 一组 > 010101 甲班; 02 财务部.
    void departments() {
        add(Dimension::Department, "", "01", "销售部");
        add(Dimension::Department, "01", "01", "一组");
        add(Dimension::Department, "0101", "01", "甲班");
        add(Dimension::Department, "", "02", "财务部");
    }
    // Puts the code on a 2026 voucher line of account 1001, in the named column.
    void voucherLineWith(const std::string& column, const std::string& code) {
        db().execute("INSERT INTO account(kjnf, kjyf, pzbh, itembm, " + column +
                         ") VALUES (2026, 1, 1, '1001', ?1)",
                     code);
    }
    std::string nameOf(Dimension d, const std::string& code) {
        const auto c = findAuxCode(db(), d, code);
        return c ? c->name : "<none>";
    }
    // Returns -1 if the count cannot be read.
    std::int64_t count(const std::string& table) {
        return db().queryInt("SELECT count(*) FROM " + table).value_or(-1);
    }
    std::filesystem::path file(const char* name) { return folder_ / name; }
    void write(const std::filesystem::path& f, const std::string& bytes) {
        // The file is opened in binary mode, so the bytes land unchanged, with no newline
        // translation.
        std::ofstream(f, std::ios::binary) << bytes;
    }

    // Holds the text of each question asked, in order. Tests check that it stays empty when a
    // refusal comes before any question.
    std::vector<std::string> questions_;
    // Records each question and answers it with yes.
    Asker yes_ = [this](const Question& q) {
        questions_.push_back(q.text);
        return true;
    };
};

TEST_F(DictionaryTest, EditModesComposeThePrefixAndParent) {
    // An empty table: a sibling is a top node, child and modify do nothing.
    auto start = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddSibling, "");
    ASSERT_TRUE(start.edit);
    EXPECT_EQ(start.edit->prefix, "");
    EXPECT_EQ(start.edit->parent, -1);
    // In an empty table there is no code to add below, so AddChild yields no edit.
    EXPECT_FALSE(startTreeEdit(db(), Dimension::Department, TreeEditMode::AddChild, "").edit);

    departments();
    const int salesId = findAuxCode(db(), Dimension::Department, "01")->id;
    const int groupId = findAuxCode(db(), Dimension::Department, "0101")->id;
    // A child's parent holds the id of its parent row.
    EXPECT_EQ(findAuxCode(db(), Dimension::Department, "0101")->parent, salesId);
    EXPECT_EQ(findAuxCode(db(), Dimension::Department, "010101")->parent, groupId);

    // A sibling of a level-1 code: no prefix, parent -1.
    start = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddSibling, "02");
    EXPECT_EQ(start.edit->prefix, "");
    EXPECT_EQ(start.edit->parent, -1);
    // A sibling of 010101 gets the prefix 0101 and the group's id, the same as a child of 0101.
    start = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddSibling, "010101");
    EXPECT_EQ(start.edit->prefix, "0101");
    EXPECT_EQ(start.edit->parent, groupId);
    start = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddChild, "0101");
    EXPECT_EQ(start.edit->prefix, "0101");
    EXPECT_EQ(start.edit->parent, groupId);
    // Modifying 0101 splits it into its parent's code 01 as the prefix and its own last two
    // characters as the segment.
    start = startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "0101");
    EXPECT_EQ(start.edit->prefix, "01");
    EXPECT_EQ(start.edit->segment, "01");
    EXPECT_FALSE(start.edit->segmentEditable);  // it has sub-codes
    EXPECT_TRUE(startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "02")
                    .edit->segmentEditable);

    // Below a 6-character code: three levels at most.
    start = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddChild, "010101");
    EXPECT_FALSE(start.edit);
    EXPECT_EQ(start.outcome.message, kMsgMaxThreeLevels);

    // Ids are unique and never -1.
    std::set<int> ids;
    for (const AuxCode& c : loadAuxCodes(db(), Dimension::Department)) {
        EXPECT_NE(c.id, -1);
        EXPECT_TRUE(ids.insert(c.id).second);
    }
}

TEST_F(DictionaryTest, SavingChecksInOrder) {
    departments();
    // The edit adds a child of 02, so every code tried here gets the prefix 02.
    TreeEdit e = *startTreeEdit(db(), Dimension::Department, TreeEditMode::AddChild, "02").edit;
    struct Case {
        std::string segment, name, message;
        EditField focus;
    };
    // The checks run in a fixed order, and each case fails the earliest one. " 5" trims to one
    // character, so it fails on length before its empty name is seen. focus names the field the
    // dialog should put the cursor in.
    const Case cases[] = {
        {" 5", "", kMsgSegmentLength, EditField::Code},  // trims to "5"
        {"123", "甲", kMsgSegmentLength, EditField::Code},
        {"'%", "甲", "部门编码只能由字母和数字组成。", EditField::Code},
        {"A1", "  ", "请输入部门名称", EditField::Name},
        {"A1", std::string(41, 'x'), "部门名称最多40个字符。", EditField::Name},
        {"A1", "甲\n乙", "部门名称不能含有换行等控制字符!", EditField::Name},
        {"A1", "\xff", "部门名称含有无效的文字编码(须为UTF-8)!", EditField::Name},
    };
    for (const Case& c : cases) {
        e.segment = c.segment;
        e.name = c.name;
        const DictionarySave r = saveTreeEdit(db(), Dimension::Department, e);
        EXPECT_EQ(r.outcome.message, c.message) << c.segment;
        EXPECT_EQ(r.focus, c.focus) << c.segment;
    }
    e.segment = "A1";
    e.name = "采购组";
    // The saved code is 02 followed by A1, which gives 02A1.
    EXPECT_TRUE(saveTreeEdit(db(), Dimension::Department, e).outcome.ok);
    EXPECT_EQ(nameOf(Dimension::Department, "02A1"), "采购组");
    // The same code again, and a modified code onto another one.
    EXPECT_EQ(saveTreeEdit(db(), Dimension::Department, e).outcome.message, kMsgCodeTaken);
    TreeEdit m = *startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "02A1").edit;
    m.segment = "A1";
    // Saving with an unchanged segment succeeds, but nothing is written.
    const DictionarySave unchanged = saveTreeEdit(db(), Dimension::Department, m);
    EXPECT_TRUE(unchanged.outcome.ok);
    EXPECT_FALSE(unchanged.written);
    m = *startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "010101").edit;
    // A new segment renames 010101 to 010102 under the same prefix, and the name stays.
    m.segment = "02";
    EXPECT_TRUE(saveTreeEdit(db(), Dimension::Department, m).outcome.ok);
    EXPECT_EQ(nameOf(Dimension::Department, "010102"), "甲班");
    // Partners and statistics ask for their own name.
    TreeEdit p = *startTreeEdit(db(), Dimension::Partner, TreeEditMode::AddSibling, "").edit;
    p.segment = "01";
    EXPECT_EQ(saveTreeEdit(db(), Dimension::Partner, p).outcome.message, "请输入客户名称");
    TreeEdit s = *startTreeEdit(db(), Dimension::Statistics, TreeEditMode::AddSibling, "").edit;
    s.segment = "01";
    EXPECT_EQ(saveTreeEdit(db(), Dimension::Statistics, s).outcome.message, "请输入统计名称");
}

// A code a voucher line carries: no children, no deletion, segment read-only,
// name still changeable.
TEST_F(DictionaryTest, CodeOnAVoucherLineKeepsItsValue) {
    departments();
    // From here on, department 02 is on a voucher line.
    voucherLineWith("bmbm", "02");
    auto child = startTreeEdit(db(), Dimension::Department, TreeEditMode::AddChild, "02");
    EXPECT_FALSE(child.edit);
    EXPECT_EQ(child.outcome.message, kMsgUsedNoChild);
    // Deletion is refused before any question is asked.
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Department, "02", yes_).message,
              kMsgDeleteUsedOnVouchers);

    TreeEdit m = *startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "02").edit;
    EXPECT_FALSE(m.segmentEditable);
    // The save enforces the read-only segment itself, even when the segment field is changed
    // directly.
    m.segment = "09";  // as the command line could ask
    EXPECT_EQ(saveTreeEdit(db(), Dimension::Department, m).outcome.message, kMsgUsedNoChange);
    // With the segment back at 02, only the name changes, and that is allowed.
    m.segment = "02";
    m.name = "财务中心";
    EXPECT_TRUE(saveTreeEdit(db(), Dimension::Department, m).outcome.ok);
    EXPECT_EQ(nameOf(Dimension::Department, "02"), "财务中心");
    EXPECT_TRUE(questions_.empty());
}

TEST_F(DictionaryTest, DeletionChecksEveryTableThatRefersToTheCode) {
    departments();
    // 01 has sub-codes, and deleting it is refused with kMsgDeleteSummary.
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Department, "01", yes_).message, kMsgDeleteSummary);

    // A department used by one table only is refused with that table's message.
    struct Case {
        const char* sql;
        const char* message;
    };
    // Each table that refers to a department has its own refusal message; the opening table and
    // the employee table share kMsgDeleteUsed.
    const Case cases[] = {
        {"INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '02', '1001', 5)",
         kMsgDeleteUsed},
        {"INSERT INTO gz_ygzd(ygbh, name, bmbm) VALUES ('001', '张三', '02')", kMsgDeleteUsed},
        {"INSERT INTO gz_data(nian, yue, ygbh, bmbm) VALUES (2026, 1, '001', '02')",
         kMsgDeleteUsedByWageRows},
        {"INSERT INTO gz_ftxm(id, bmbm) VALUES (1, '02')", kMsgDeleteUsedByAllocation},
        {"INSERT INTO gdzc_kp(gzbh, gzmc, bmbm) VALUES ('A1', '车', '02')",
         kMsgDeleteUsedByAssetCard},
        {"INSERT INTO gdzc_zjjl(gzbh, yue, bmbm) VALUES ('A1', 1, '02')",
         kMsgDeleteUsedByDepreciation},
    };
    for (const Case& c : cases) {
        // The rollback leaves 02 unused again before the next case.
        Transaction tx(db());  // rolled back: one table at a time
        db().exec(c.sql);
        EXPECT_EQ(deleteAuxCode(db(), Dimension::Department, "02", yes_).message, c.message)
            << c.sql;
        // Any one of these references also makes the segment read-only.
        TreeEdit m = *startTreeEdit(db(), Dimension::Department, TreeEditMode::Modify, "02").edit;
        EXPECT_FALSE(m.segmentEditable) << c.sql;
    }
    EXPECT_TRUE(questions_.empty());

    // The question, answered Cancel and then OK.
    const Asker no = [](const Question&) { return false; };
    // Answering Cancel leaves the code in place.
    EXPECT_FALSE(deleteAuxCode(db(), Dimension::Department, "02", no).ok);
    EXPECT_EQ(nameOf(Dimension::Department, "02"), "财务部");
    EXPECT_TRUE(deleteAuxCode(db(), Dimension::Department, "02", yes_).ok);
    // Only the yes_ answer is recorded, so exactly one question was asked in the whole test.
    EXPECT_EQ(questions_, std::vector<std::string>{kAskDeleteTreeCode});
    EXPECT_EQ(nameOf(Dimension::Department, "02"), "<none>");

    // Partners and statistics: their openings.
    add(Dimension::Partner, "", "01", "甲公司");
    db().exec("INSERT INTO khqc(kjnf, khbm, itembm, qcye) VALUES (2026, '01', '1122', 1)");
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Partner, "01", yes_).message, kMsgDeleteUsed);
    add(Dimension::Statistics, "", "01", "甲");
    db().exec("INSERT INTO tjqc(kjnf, tjbm, itembm, qcye) VALUES (2026, '01', '1122', 1)");
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Statistics, "01", yes_).message, kMsgDeleteUsed);
}

TEST_F(DictionaryTest, ProjectsSaveAndDelete) {
    // The first argument is the code being changed; nullopt adds a new project.
    const auto save = [&](std::optional<std::string> old, std::string code, std::string name) {
        return saveProject(db(), {std::move(old), std::move(code), std::move(name)});
    };
    EXPECT_EQ(save(std::nullopt, "  ", "x").outcome.message, kMsgProjectCodeMissing);
    EXPECT_EQ(save(std::nullopt, "P' OR", "x").outcome.message, "项目编码只能由字母和数字组成。");
    // "P0001" has five characters, one over the limit of four.
    EXPECT_EQ(save(std::nullopt, "P0001", "x").outcome.message, "项目编码最多4个字符。");
    EXPECT_EQ(save(std::nullopt, "P1", std::string(31, 'x')).outcome.message,
              "项目名称最多30个字符。");
    // An empty name is stored as NULL, not as an empty string.
    EXPECT_TRUE(save(std::nullopt, "P1", "").outcome.ok);
    EXPECT_EQ(db().queryInt("SELECT count(*) FROM xmbm WHERE xmbm = 'P1' AND xmmc IS NULL"), 1);
    EXPECT_TRUE(save(std::nullopt, "P2", "大楼").outcome.ok);
    EXPECT_EQ(save(std::nullopt, "P2", "x").outcome.message, kMsgProjectCodeTaken);
    // Renaming P1 onto the existing P2 is refused in the same way as adding P2 again.
    EXPECT_EQ(save("P1", "P2", "x").outcome.message, kMsgProjectCodeTaken);
    EXPECT_TRUE(save("P1", "P3", "厂房").outcome.ok);

    // Once P3 is in the project opening table xmqc, its code can no longer change, but its name
    // still can.
    db().exec("INSERT INTO xmqc(kjnf, xmbm, itembm, qcye) VALUES (2026, 'P3', '1001', 1)");
    EXPECT_EQ(save("P3", "P4", "厂房").outcome.message, kMsgUsedNoChange);
    EXPECT_TRUE(save("P3", "P3", "新厂房").outcome.ok);
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Project, "P3", yes_).message, kMsgDeleteUsed);
    // A voucher line also blocks deleting a project.
    voucherLineWith("xmbm", "P2");
    EXPECT_EQ(deleteAuxCode(db(), Dimension::Project, "P2", yes_).message, kMsgDeleteUsed);
    EXPECT_TRUE(questions_.empty());
    // With no voucher lines left, deleting P2 asks kAskDeleteProject and succeeds.
    db().exec("DELETE FROM account");
    EXPECT_TRUE(deleteAuxCode(db(), Dimension::Project, "P2", yes_).ok);
    EXPECT_EQ(questions_, std::vector<std::string>{kAskDeleteProject});
}

// Prefix tests work on the value, never on a pattern: a code that a LIKE
// would read as a wildcard matches nothing it should not.
TEST_F(DictionaryTest, SubCodesAreFoundByTheirPrefixOnly) {
    // In a LIKE pattern, '_' would match any character, so a pattern built from '0_' would take 01
    // and 0101 as its sub-codes.
    db().exec(
        "INSERT INTO bmbm(bmbm, bmmc, id, parent) VALUES ('0_', '旧', 1, -1), ('01', '甲', 2, -1),"
        " ('0101', '乙', 3, 2)");
    // '0_' is still a leaf.
    EXPECT_TRUE(findAuxCode(db(), Dimension::Department, "0_")->leaf);
    EXPECT_FALSE(findAuxCode(db(), Dimension::Department, "01")->leaf);
    // The delete succeeds, so 01 and 0101 were not treated as sub-codes of '0_'.
    EXPECT_TRUE(deleteAuxCode(db(), Dimension::Department, "0_", yes_).ok);
}

TEST_F(DictionaryTest, ExportWritesTheTabFileInGbk) {
    departments();
    // The file has an .xls name, but its content is tab-separated text.
    const auto f = file("bm.xls");
    EXPECT_EQ(exportDictionary(db(), Dimension::Department, f).message, kMsgDictionaryExported);
    std::ifstream in(f, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string text = gbkToUtf8(bytes);
    // Re-encoding the decoded text gives back the same bytes, so the file holds plain GBK.
    EXPECT_EQ(utf8ToGbk(text), bytes);  // plain GBK, no UTF-8
    const int sales = findAuxCode(db(), Dimension::Department, "01")->id;
    const int group = findAuxCode(db(), Dimension::Department, "0101")->id;
    // A header row comes first. Each code row then gives code, name, id and parent, with a
    // trailing tab and CRLF; top-level codes have a parent of -1.
    EXPECT_TRUE(text.starts_with("部门编码\t部门名称\tid\tparent\r\n01\t销售部\t" +
                                 std::to_string(sales) + "\t-1\t\r\n0101\t一组\t" +
                                 std::to_string(group) + "\t" + std::to_string(sales) + "\t\r\n"))
        << text;
}

TEST_F(DictionaryTest, ImportRoundTripsAndReplacesInOneGo) {
    departments();
    const auto f = file("bm.xls");
    ASSERT_TRUE(exportDictionary(db(), Dimension::Department, f).ok);
    // The codes are snapshotted before the table is cleared, to compare them after the import.
    const auto before = loadAuxCodes(db(), Dimension::Department);
    db().exec("DELETE FROM bmbm");
    // The chooser returns the exported file.
    const ImportFileChooser pick = [&] { return std::optional(f); };
    const Outcome r = importDictionary(db(), Dimension::Department, yes_, pick);
    EXPECT_EQ(r.message, kMsgDictionaryImported);
    // The question's two lines are separated by \r.
    EXPECT_EQ(questions_.front(), "是否导入部门编码?\r数据库中部门表将清空,重新按导入数据为准!");
    const auto after = loadAuxCodes(db(), Dimension::Department);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].code, before[i].code);
        EXPECT_EQ(after[i].name, before[i].name);
        // The import restores each id and parent exactly, not only the codes and names.
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].parent, before[i].parent);
    }
}

TEST_F(DictionaryTest, BadImportFilesChangeNothing) {
    departments();
    const std::string header = "部门编码\t部门名称\tid\tparent\r\n";
    struct Case {
        std::string body, reason;
    };
    const Case cases[] = {
        {"01\t甲\t1\t-1\t\r\n0\t乙\t2\t-1\t\r\n", "第3行: 每级编码长度为2位"},
        {"01\t甲\t1\t-1\t\r\n01010101\t乙\t2\t1\t\r\n", "第3行: 代码最多3级。"},
        {"0'\t甲\t1\t-1\t\r\n", "第2行: 部门编码只能由字母和数字组成。"},
        {"01\t甲\t1\t-1\t\r\n01\t乙\t2\t-1\t\r\n", "第3行: 编码01重复"},
        {"01\t甲\t1\t-1\t\r\n02\t乙\t1\t-1\t\r\n", "第3行: id 1重复"},
        {"01\t甲\t-1\t-1\t\r\n", "第2行: id须为整数且不能为-1"},
        {"01\t甲\tx\t-1\t\r\n", "第2行: id须为整数且不能为-1"},
        {"01\t甲\t1\t-1\t\r\n0201\t乙\t2\t1\t\r\n", "第3行: 编码0201的上级编码02不存在"},
        {"01\t甲\t1\t-1\t\r\n0101\t乙\t2\t7\t\r\n", "第3行: 编码0101的parent应为上级编码01的id 1"},
        {"01\t甲\t1\t5\t\r\n", "第2行: 顶级编码01的parent应为-1"},
        {"01\t\t1\t-1\t\r\n", "第2行: 请输入部门名称"},
        {"01\t甲\t1\r\n", "第2行: 应有编码、名称、id、parent四项"},
        {"", "文件中没有编码"},
    };
    // The table's text is snapshotted, to prove that each refused import leaves the table
    // untouched.
    const auto before = dictionaryFileText(db(), Dimension::Department);
    const auto f = file("bad.xls");
    const ImportFileChooser pick = [&] { return std::optional(f); };
    for (const Case& c : cases) {
        write(f, utf8ToGbk(header + c.body));
        const Outcome r = importDictionary(db(), Dimension::Department, yes_, pick);
        EXPECT_FALSE(r.ok);
        // The failure message is followed by \r and then the reason for the first bad line.
        EXPECT_TRUE(
            r.message.starts_with(std::string(kMsgDictionaryImportFailed) + "\r" + c.reason))
            << r.message;
        EXPECT_EQ(dictionaryFileText(db(), Dimension::Department), before);
    }
    // Not GBK, and the header of another dictionary.
    write(f, header + "01\t\x81\x20\t1\t-1\t\r\n");
    EXPECT_NE(importDictionary(db(), Dimension::Department, yes_, pick)
                  .message.find("文件不是GBK或UTF-8编码的文本"),
              std::string::npos);
    write(f, utf8ToGbk("往来单位编码\t往来单位名称\tid\tparent\r\n01\t甲\t1\t-1\t\r\n"));
    EXPECT_NE(importDictionary(db(), Dimension::Department, yes_, pick).message.find("第1行"),
              std::string::npos);
    // A code an employee uses must stay.
    db().exec("INSERT INTO gz_ygzd(ygbh, name, bmbm) VALUES ('001', '张三', '02')");
    write(f, utf8ToGbk(header + "01\t甲\t1\t-1\t\r\n"));
    // An import that would drop 02 while an employee uses it is refused, and the message names 02.
    EXPECT_NE(importDictionary(db(), Dimension::Department, yes_, pick).message.find("02"),
              std::string::npos);
    EXPECT_EQ(dictionaryFileText(db(), Dimension::Department), before);
}

TEST_F(DictionaryTest, ImportIsRefusedOnceAVoucherLineExists) {
    departments();
    // A department code is now on a voucher line.
    voucherLineWith("bmbm", "01");
    bool chosen = false;
    const ImportFileChooser pick = [&] {
        chosen = true;
        return std::optional(file("x.xls"));
    };
    // While any voucher line exists, the import is refused for every dimension, even for partners,
    // before any question is asked or any file is chosen.
    EXPECT_EQ(importDictionary(db(), Dimension::Partner, yes_, pick).message,
              kMsgDictionaryImportRefused);
    EXPECT_TRUE(questions_.empty());
    EXPECT_FALSE(chosen);
    // No, and a cancelled file choice, say nothing and change nothing.
    db().exec("DELETE FROM account");
    const Asker no = [](const Question&) { return false; };
    // Answering No returns an empty message, and the chooser is never called.
    EXPECT_EQ(importDictionary(db(), Dimension::Department, no, pick).message, "");
    EXPECT_FALSE(chosen);
    // A cancelled file choice also returns an empty message.
    EXPECT_EQ(importDictionary(db(), Dimension::Department, yes_,
                               [] { return std::optional<std::filesystem::path>(); })
                  .message,
              "");
    // All four departments are still there.
    EXPECT_EQ(count("bmbm"), 4);
}

}  // namespace
}  // namespace chenglan::testing
