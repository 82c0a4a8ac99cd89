#pragma once
// An account set with a small posted first quarter (and an April) whose
// figures the tests work out by hand:
//   1001 库存现金  ncye 1000, carried 200 debit / 50 credit; +300 in January,
//                  +30 in March, +999 in April
//   1002 银行存款  ncye 500 (1002001: 500 and 100 carried debit); 1002001 +200
//                  in February; 1002002 (added) 30 overdrawn in March
//   5001 主营业务收入  500 earned in January and February, carried forward
//                  to 3103 by a sys_jzsy voucher in March

#include "core/books/book_fixture.h"

namespace chenglan::testing {

class StatementTest : public BookTest {
  protected:
    void SetUp() override {
        BookTest::SetUp();
        db().execute(
            "INSERT INTO iteminfo (itembm, itemmc, jhd, kmjc, id, parent) "
            "SELECT '1002002', '一般存款账户', 1, 2, 99002, id FROM iteminfo "
            "WHERE itembm = '1002'");
        setOpening("1001", 100000);
        setOpening("1002", 50000);
        setOpening("1002001", 50000);
        db().execute("UPDATE accountcount SET ljjf = 20000, ljdf = 5000 WHERE itembm = '1001'");
        db().execute("UPDATE accountcount SET ljjf = 10000 WHERE itembm IN ('1002', '1002001')");
        add({1, 5, 1, "1001", 30000, 0});
        add({1, 5, 1, "5001", 0, 30000});
        add({2, 5, 1, "1002001", 20000, 0});
        add({2, 5, 1, "5001", 0, 20000});
        add({3, 5, 1, "1001", 3000, 0});
        add({3, 5, 1, "1002002", 0, 3000});
        add({3, 31, 9, "5001", 50000, 0});
        add({3, 31, 9, "3103", 0, 50000});
        db().execute("UPDATE account SET pzly = 'sys_jzsy' WHERE kjyf = 3 AND pzbh = 9");
        add({4, 5, 1, "1001", 99900, 0});
        add({4, 5, 1, "5001", 0, 99900});
    }
};

}  // namespace chenglan::testing
