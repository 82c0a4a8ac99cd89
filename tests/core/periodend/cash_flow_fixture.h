#pragma once
// A voucher account set (March 2026) whose cash 1001 and bank 1002001 take part
// in the cash-flow split, with the codes
//   01 经营活动 / 0101 销售收到 / 0102 其他收到 / 02 投资活动 / 0201 收回投资.

#include "core/periodend/cash_flow_codes.h"
#include "core/periodend/cash_flow_split.h"
#include "core/vouchers/voucher_fixture.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan::testing {

class CashFlowTest : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        db().execute(
            "UPDATE iteminfo SET xjll = CASE WHEN itembm IN ('1001', '1002001') THEN 1 "
            "ELSE 0 END");
        db().exec("DELETE FROM xjll_code");  // the shipped codes aside
        db().exec(
            "INSERT INTO xjll_code (id, parent, bm, mc, fx) VALUES "
            "(1, -1, '01', '经营活动', '流入'), (2, 1, '0101', '销售收到', '流入'), "
            "(3, 1, '0102', '其他收到', '流入'), (4, -1, '02', '投资活动', '流出'), "
            "(5, 4, '0201', '收回投资', '流入')");
    }

    static CashFlowSplitRow row(std::string code, const char* in, const char* out = "0") {
        return {std::move(code), {}, Money::parseOrThrow(in), Money::parseOrThrow(out)};
    }
    // Inserts a stored split row directly, for the figures' tests.
    void storeSplit(int year, int month, int number, const char* code, int inCents,
                    int outCents = 0) {
        db().execute(
            "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6)",
            year, month, number, code, inCents, outCents);
    }
    std::vector<int> marks(const VoucherKey& k) {
        std::vector<int> out;
        Statement st = db().prepare(
            "SELECT xjllcf FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3 ORDER BY pzfl");
        st.bindAll(k.year, k.month, k.number);
        while (st.step()) out.push_back(st.integer(0));
        return out;
    }
};

}  // namespace chenglan::testing
