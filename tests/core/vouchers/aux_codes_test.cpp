// Auxiliary codes at save: codes of dimensions the account does not carry
// are blanked, unknown codes are refused, and the optional setting that a
// carried dimension needs its code; the same for the CSV import.

#include "core/vouchers/aux_codes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_csv.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// Fills the four dimension codes in the same order storedCodes prints them: department, project,
// partner, statistics.
VoucherLine coded(std::string code, const char* debit, const char* credit, std::string dept,
                  std::string project, std::string partner, std::string stat) {
    VoucherLine l = line(std::move(code), debit, credit);
    l.department = std::move(dept);
    l.project = std::move(project);
    l.partner = std::move(partner);
    l.statistics = std::move(stat);
    return l;
}

// After SetUp, 1122 carries department and partner, 2202 carries project and statistics, and 5001
// carries none. Department 01 has a child 0101, and each of the other dimensions has one code.
class AuxCodes : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        // 1122 keeps departments and partners, 2202 projects and statistics.
        db().exec(
            "UPDATE iteminfo SET bmhs = 1, khhs = 1 WHERE itembm = '1122';"
            "UPDATE iteminfo SET xmhs = 1, tjhs = 1 WHERE itembm = '2202';"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '销售部', 1, -1);"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('0101', '一组', 2, 1);"
            "INSERT INTO xmbm (xmbm, xmmc) VALUES ('P1', '新厂房');"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('K1', '甲公司', 1, -1);"
            "INSERT INTO tjbm (tjbm, tjmc, id, parent) VALUES ('T1', '华东', 1, -1);");
    }
    // bmbm|xmbm|khbm|tjbm of each stored line in line order.
    std::vector<std::string> storedCodes() {
        // COALESCE turns a NULL code into an empty field; the rows are ordered by pzbh and then
        // pzfl, so lines come out voucher by voucher in line order.
        Statement st = db().prepare(
            "SELECT COALESCE(bmbm, '') || '|' || COALESCE(xmbm, '') || '|' || "
            "COALESCE(khbm, '') || '|' || COALESCE(tjbm, '') FROM account ORDER BY pzbh, pzfl");
        std::vector<std::string> rows;
        while (st.step()) rows.push_back(st.text(0));
        return rows;
    }
};

TEST_F(AuxCodes, CodesOfDimensionsTheAccountDoesNotCarryAreBlanked) {
    VoucherDraft d = draft(ymd(2026, 3, 5), {coded("1122", "100", "0", "0101", "P1", "K1", "T1"),
                                             coded("2202", "0", "60", "01", "P1", "K1", "T1"),
                                             // unknown codes on an account carrying nothing go too
                                             coded("5001", "0", "40", "XX", "YY", "ZZ", "WW")});
    const SaveResult r = saveVoucher(ctx(), d, yes_);
    ASSERT_TRUE(r.saved()) << r.outcome.message;
    // 1122 keeps 0101 and K1 but loses P1 and T1, which gives 0101||K1|. 2202 keeps P1 and T1,
    // which gives |P1||T1. All four of 5001's codes are blanked, unknown ones included, without a
    // refusal.
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"0101||K1|", "|P1||T1", "|||"}));
    // The window shows what was stored, and the voucher counts as unchanged.
    EXPECT_TRUE(d.lines[2].department.empty());
    EXPECT_EQ(d.lines[1].project, "P1");
    EXPECT_FALSE(isModified(d));
}

// In every case the bad line is the second one, so r.line is the zero-based 1 while the message
// says 第2行. The t1 case shows that codes are matched case-sensitively.
TEST_F(AuxCodes, AnUnknownCodeIsRefusedNamingLineAndDimension) {
    struct Case {
        VoucherLine bad;
        std::string message;
    };
    const Case cases[] = {
        {coded("1122", "0", "100", "99", "", "K1", ""), "第2行 部门编码99不存在"},
        {coded("1122", "0", "100", "01", "", "K9", ""), "第2行 往来单位编码K9不存在"},
        {coded("2202", "0", "100", "", "P9", "", "T1"), "第2行 项目编码P9不存在"},
        {coded("2202", "0", "100", "", "P1", "", "t1"), "第2行 统计编码t1不存在"},
        // A part of a code is not the code.
        {coded("1122", "0", "100", "010", "", "K1", ""), "第2行 部门编码010不存在"},
    };
    for (const auto& c : cases) {
        VoucherDraft d = draft(ymd(2026, 3, 5), {line("1001", "100", "0"), c.bad});
        const SaveResult r = saveVoucher(ctx(), d, yes_);
        EXPECT_EQ(r.status, SaveStatus::Refused) << c.message;
        EXPECT_EQ(r.outcome.message, c.message);
        EXPECT_EQ(r.line, 1);
        // The draft stays as typed.
        EXPECT_EQ(d.lines[1], c.bad);
    }
    // None of the five refused vouchers stored a line.
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);

    // Blanks around a known code are dropped, not refused.
    save(ymd(2026, 3, 5),
         {line("1001", "100", "0"), coded("1122", "0", "100", " 01 ", "", "K1 ", "")});
    // " 01 " is stored as 01 and "K1 " as K1; the 1001 line carries nothing, so it is stored as
    // |||.
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"|||", "01||K1|"}));
}

// 1122 carries department and partner; only the partner is missing here, so the refusal names the
// partner, and line index 0 is the first line.
TEST_F(AuxCodes, MissingCodesAreRefusedOnlyWhenTheSettingAsksForThem) {
    const std::vector<VoucherLine> lines = {coded("1122", "100", "0", "01", "", "", ""),
                                            line("5001", "0", "100")};
    ctx().requireAuxCodes = true;
    VoucherDraft d = draft(ymd(2026, 3, 5), lines);
    SaveResult r = saveVoucher(ctx(), d, yes_);
    EXPECT_EQ(r.status, SaveStatus::Refused);
    EXPECT_EQ(r.outcome.message, "第1行 科目1122核算往来单位,请输入往来单位编码");
    EXPECT_EQ(r.line, 0);
    d.lines[0].partner = "K1";
    EXPECT_TRUE(saveVoucher(ctx(), d, yes_).saved());

    ctx().requireAuxCodes = false;
    save(ymd(2026, 3, 6), lines);
    // The first voucher stores K1, which was added before it was saved; the second saves the same
    // lines with the setting off, so the missing partner is accepted and 01||| is stored.
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"01||K1|", "|||", "01|||", "|||"}));

    // The key of Config.ini, off unless set.
    IniFile ini;
    EXPECT_FALSE(readSettings(ini).requireAuxCodes);
    ini.set("Set", "RequireAuxCodes", "1");
    EXPECT_TRUE(readSettings(ini).requireAuxCodes);
    Settings s;
    s.requireAuxCodes = true;
    IniFile written;
    writeSettings(written, s);
    EXPECT_TRUE(readSettings(written).requireAuxCodes);
}

TEST_F(AuxCodes, TheImportFollowsTheSameRules) {
    const std::string header =
        "year,month,date,number,line,code,summary,debit,credit,department,project,partner,"
        "statistics\n";
    const auto import = [&](const std::string& body) {
        std::istringstream in(header + body);
        return importVouchersCsv(ctx(), in, {false, "t.csv"}, yes_);
    };
    VoucherImportResult r = import(
        "2026,3,2026-03-05,1,1,1122,x,100,0,01,P1,K1,T1\n"
        "2026,3,2026-03-05,1,2,5001,x,0,100,01,,,\n"
        "2026,3,2026-03-06,2,1,1122,x,100,0,01,,K9,\n"
        "2026,3,2026-03-06,2,2,5001,x,0,100,,,,\n");
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.outcome.message, "CSV第4行: 第1行 往来单位编码K9不存在");
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);

    ctx().requireAuxCodes = true;
    r = import(
        "2026,3,2026-03-05,1,1,5001,x,0,100,,,,\n2026,3,2026-03-05,1,2,1122,x,100,0,01,,,\n");
    EXPECT_EQ(r.outcome.message, "CSV第3行: 第2行 科目1122核算往来单位,请输入往来单位编码");

    ctx().requireAuxCodes = false;
    // P1 and T1 on 1122 are blanked, giving 01||K1|, and 01 on 5001 is blanked, giving |||. This
    // is the same blanking that saving does.
    r = import(
        "2026,3,2026-03-05,1,1,1122,x,100,0,01,P1,K1,T1\n"
        "2026,3,2026-03-05,1,2,5001,x,0,100,01,,,\n");
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"01||K1|", "|||"}));
}

}  // namespace
}  // namespace chenglan::testing
