// The next year's auxiliary openings: each (account, code) carries its own
// opening and its own lines, so a parent code and its child never count each
// other's figures.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "core/books/book_fixture.h"
#include "core/periodend/year_end_openings.h"

namespace chenglan {
namespace {

class YearEndAuxOpenings : public testing::BookTest {
  protected:
    void line(int number, const std::string& account, std::int64_t debit, std::int64_t credit,
              const std::string& department, bool posted = true) {
        add({.month = number,
             .number = number,
             .code = account,
             .debit = debit,
             .credit = credit,
             .posted = posted});
        db().execute("UPDATE account SET bmbm = ? WHERE IDCode = (SELECT MAX(IDCode) FROM account)",
                     department);
    }
};

TEST_F(YearEndAuxOpenings, EachCodeCarriesItsOwnOpeningAndLinesMatchedExactly) {
    db().exec(
        "INSERT INTO bmbm(bmbm, bmmc, id, parent) VALUES ('01', '财务部', 1, -1), "
        "('0101', '出纳', 2, 1), ('02', '销售部', 3, -1)");
    db().exec("UPDATE iteminfo SET bmhs = 1 WHERE itembm IN ('1122', '2241')");
    // The parent code and its child each have an opening of their own.
    db().exec(
        "INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '01', '1122', 30000), "
        "(2026, '0101', '1122', 50000), (2025, '02', '1122', 999)");
    line(1, "1122", 12000, 0, "0101");
    line(2, "1122", 0, 2000, "01");
    line(3, "1122", 100, 0, "0101", false);  // unposted lines count as well
    line(4, "2241", 0, 5000, "02");          // a credit account: credit adds
    line(5, "1122", 700, 0, "02");
    line(6, "1122", 0, 700, "02");  // nets to zero: still written
    line(7, "1122", 400, 0, "03");  // not in the dictionary

    using Row = std::tuple<std::string, std::string, std::int64_t>;
    std::set<Row> carried;
    for (const AuxOpening& o : prepareAuxOpenings(db(), kAuxDimensions[0], 2026))
        carried.insert({o.code, o.account, o.balance.cents()});
    EXPECT_EQ(carried, (std::set<Row>{{"01", "1122", 28000},
                                      {"0101", "1122", 62100},
                                      {"02", "1122", 0},
                                      {"02", "2241", 5000}}));
}

}  // namespace
}  // namespace chenglan
