#pragma once
// An account set (standard chart, code lengths 4-3-2-2-2-2) whose voucher
// lines and posted figures the test writes itself, so that the books are
// checked against figures computed independently of the program.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {

struct TestLine {
    int month = 1, day = 1, number = 1;
    std::string code;
    std::int64_t debit = 0, credit = 0;  // cents
    bool posted = true;
    std::string summary = "摘要";
    std::int64_t foreign = 0;  // wbjf, cents
    double quantityIn = 0, quantityOut = 0;
};

class BookTest : public TempHomeWithSet {
  protected:
    static constexpr int kYear = 2026;

    // Stores the line; a posted line also adds to the month columns of its
    // account and every ancestor, foreign amounts by side.
    void add(const TestLine& l) {
        const int lineNo = ++lineCount_[{l.month, l.number}];
        db().execute(
            "INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, wbjf, jzbz, "
            "fhbz, pzzy, yl4, yl5, yl2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
            kYear, l.month, date(l.month, l.day), l.number, lineNo, l.code, l.debit, l.credit,
            l.foreign, l.posted ? 1 : 0, l.summary, l.quantityIn, l.quantityOut,
            "结算" + std::to_string(lineNo));
        if (!l.posted) return;
        if (!codes_) codes_ = CodeStructure::read(db());
        const CodeStructure& codes = *codes_;
        const bool debitSide = l.debit != 0;
        for (std::string c = l.code; !c.empty(); c = codes.parentOf(c)) {
            db().execute("INSERT OR IGNORE INTO accountcount (kjnf, itembm) VALUES (?, ?)", kYear,
                         c);
            const std::string m = std::to_string(l.month);
            db().execute("UPDATE accountcount SET jf" + m + " = COALESCE(jf" + m + ", 0) + ?, df" +
                             m + " = COALESCE(df" + m + ", 0) + ?, wb" + (debitSide ? "jf" : "df") +
                             m + " = COALESCE(wb" + (debitSide ? "jf" : "df") + m +
                             ", 0) + ? WHERE kjnf = ? AND itembm = ?",
                         l.debit, l.credit, l.foreign, kYear, c);
        }
    }
    void setOpening(const std::string& code, std::int64_t cents) {
        db().execute("INSERT OR IGNORE INTO accountcount (kjnf, itembm) VALUES (?, ?)", kYear,
                     code);
        db().execute("UPDATE accountcount SET ncye = ? WHERE kjnf = ? AND itembm = ?", cents, kYear,
                     code);
    }
    static std::string date(int month, int day) {
        char text[11];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", kYear, month, day);
        return text;
    }

  private:
    std::map<std::pair<int, int>, int> lineCount_;
    std::optional<CodeStructure> codes_;
};

}  // namespace chenglan::testing
