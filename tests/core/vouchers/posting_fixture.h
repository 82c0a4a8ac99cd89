#pragma once
// Vouchers written straight into `account` (posting takes whatever is
// stored, so the entry rules stay out of the way) on a chart whose codes are
// cut 4-2-2, with snapshots of what posting may change.

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_store.h"
#include "voucher_fixture.h"

namespace chenglan::testing {

inline VoucherLine foreignLine(std::string code, const char* debit, const char* credit,
                               const char* foreign) {
    VoucherLine l = line(std::move(code), debit, credit);
    l.foreignAmount = Money::parseOrThrow(foreign);
    return l;
}

inline VoucherLine quantityLine(std::string code, const char* debit, const char* credit,
                                double debitQuantity, double creditQuantity) {
    VoucherLine l = line(std::move(code), debit, credit);
    l.debitQuantity = debitQuantity;
    l.creditQuantity = creditQuantity;
    return l;
}

class PostingTest : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        // 1002 银行存款 gets two levels below it: 100201 and 10020101.
        db().exec(
            "UPDATE ztxx SET kmcd2 = 2, kmcd3 = 2;"
            "INSERT INTO iteminfo (itembm, itemmc, jhd) VALUES ('100201', '工商银行', 1),"
            " ('10020101', '基本户', 1);");
    }

    PostingContext posting(bool unreviewedToo = false) {
        return PostingContext{db(),
                              "李四",
                              2026,
                              3,
                              unreviewedToo,
                              CodeStructure::read(db()),
                              [this](const std::string& t) { errors_.push_back(t); }};
    }

    // Stores voucher `number` of March 2026, reviewed unless told otherwise.
    void put(int number, const std::vector<VoucherLine>& lines, bool reviewed = true,
             const std::string& maker = "张三", int month = 3) {
        VoucherWriter w(db());
        w.insert({{2026, month, number}, fmt::format("2026-{:02d}-10", month), 0, maker, ""},
                 lines);
        if (reviewed)
            db().execute(
                "UPDATE account SET fhbz = 1, fh = '王五' WHERE kjnf = 2026 AND kjyf = ? AND "
                "pzbh = ?",
                month, number);
        written_[{month, number}] = lines;
        reviewed_[{month, number}] = reviewed;
    }

    // The four month columns of an account, in cents; an absent row reads "none".
    std::string monthFigures(const std::string& code, int month = 3) {
        Statement st = db().prepare(fmt::format(
            "SELECT jf{0}, df{0}, wbjf{0}, wbdf{0} FROM accountcount WHERE kjnf = 2026 AND "
            "itembm = ?",
            month));
        st.bind(1, code);
        if (!st.step()) return "none";
        return fmt::format("{} {} {} {}", st.int64(0), st.int64(1), st.int64(2), st.int64(3));
    }

    double quantityBalance(const std::string& code) {
        Statement st =
            db().prepare("SELECT yl5 FROM accountcount WHERE kjnf = 2026 AND itembm = ?");
        st.bind(1, code);
        return st.step() ? st.real(0) : -1;
    }

    // Every accountcount cell and every line's marks, to compare before and after.
    std::string snapshot() {
        std::string out;
        Statement st = db().prepare("SELECT * FROM accountcount ORDER BY kjnf, itembm");
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) out += st.text(c) + ",";
            out += "\n";
        }
        Statement lines = db().prepare(
            "SELECT kjyf, pzbh, pzfl, fhbz, fh, jzbz, jz FROM account ORDER BY IDCode");
        while (lines.step()) {
            for (int c = 0; c < lines.columnCount(); ++c) out += lines.text(c) + ",";
            out += "\n";
        }
        return out;
    }

    // The month's figures the test expects from what it stored itself: every
    // posted line's amounts on its code and each prefix of 4 and 6 digits.
    std::map<std::string, std::string> expectedFigures(bool unreviewedToo = false, int month = 3) {
        std::map<std::string, std::array<std::int64_t, 4>> sums;
        for (const auto& [key, lines] : written_) {
            if (key.first != month || (!unreviewedToo && !reviewed_[key])) continue;
            for (const VoucherLine& l : lines)
                for (std::size_t len : {std::size_t{4}, std::size_t{6}, std::size_t{8}}) {
                    if (len > l.code.size()) break;
                    auto& s = sums[l.code.substr(0, len)];
                    s[0] += l.debit.cents();
                    s[1] += l.credit.cents();
                    s[l.debit.isZero() ? 3 : 2] += l.foreignAmount.cents();
                }
        }
        std::map<std::string, std::string> out;
        for (const auto& [code, s] : sums)
            out[code] = fmt::format("{} {} {} {}", s[0], s[1], s[2], s[3]);
        return out;
    }

    std::map<std::pair<int, int>, std::vector<VoucherLine>> written_;
    std::map<std::pair<int, int>, bool> reviewed_;
};

}  // namespace chenglan::testing
