#pragma once
// An account set started in January 2026 whose posted lines and figures the
// test writes itself (book_fixture.h), with the closing context of the
// administrator and helpers to read what closing wrote.

#include <string>
#include <vector>

#include "core/books/book_fixture.h"
#include "core/ledgerdb/period_status.h"
#include "core/periodend/closing.h"

namespace chenglan::testing {

class ClosingTest : public BookTest {
  protected:
    // A session in the given month, the set standing in that month too.
    ClosingContext context(int year, int month, int jzFlag = 1) {
        db().execute("UPDATE ztxx SET kjnf = ?, kjyf = ?", year, month);
        return ClosingContext{db(),     code_,
                              "管理员", year,
                              month,    2026,
                              1,        CodeStructure::read(db()),
                              jzFlag,   [this](const std::string& t) { errors_.push_back(t); }};
    }
    // Closes the months before `month` of 2026 so that no earlier period is open.
    void closeMonthsBefore(int month) {
        for (int m = 1; m < month; ++m) setMonthStatus(db(), kYear, m, true);
    }
    // The last stored line gets an auxiliary code (column bmbm, xmbm, khbm or tjbm).
    void tagLastLine(const std::string& column, const std::string& code) {
        db().execute("UPDATE account SET " + column +
                         " = ? WHERE IDCode = (SELECT MAX(IDCode) FROM account)",
                     code);
    }
    std::string period() {
        Statement st = db().prepare("SELECT kjnf, kjyf FROM ztxx");
        st.step();
        return std::to_string(st.integer(0)) + "-" + std::to_string(st.integer(1));
    }
    std::int64_t count(const std::string& sql) { return db().queryInt(sql).value_or(-1); }
    // Every column of the year's figures rows, row by row in code order.
    std::vector<std::string> figuresRows(int year) {
        std::vector<std::string> out;
        Statement st = db().prepare("SELECT * FROM accountcount WHERE kjnf = ? ORDER BY itembm");
        st.bind(1, year);
        while (st.step()) {
            std::string row;
            for (int c = 0; c < st.columnCount(); ++c)
                row += st.columnName(c) + "=" + (st.isNull(c) ? "null" : st.text(c)) + ";";
            out.push_back(row);
        }
        return out;
    }

    Asker answering(std::vector<bool> answers) {
        return [this, answers = std::move(answers), i = std::size_t{0}](const Question& q) mutable {
            questions_.push_back(q);
            return i < answers.size() ? answers[i++] : q.defaultYes;
        };
    }
    std::vector<Question> questions_;
    std::vector<std::string> errors_;
};

}  // namespace chenglan::testing
