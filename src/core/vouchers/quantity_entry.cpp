/*
 * Prepares the figures a voucher line's quantity dialog opens with. The account's unit and
 * direction come from iteminfo. The month-end money balance and the quantity on hand come from the
 * year's accountcount row, and the proposed price is the balance divided by that quantity.
 */
#include "core/vouchers/quantity_entry.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"

namespace chenglan {

bool isQuantityAccount(Database& db, std::string_view code) {
    return db.queryInt("SELECT 1 FROM iteminfo WHERE itembm = ? AND yl4 = 1", code).has_value();
}

QuantityStart startQuantityEntry(Database& db, std::string_view code, int year, int month,
                                 double lineQuantity, bool debitSide, int decimals) {
    QuantityStart start;
    int direction = 1;
    {
        Statement st = db.prepare("SELECT COALESCE(yl1, ''), jhd FROM iteminfo WHERE itembm = ?");
        st.bind(1, code);
        if (st.step()) {
            start.unit = st.text(0);
            // jhd 1 gives direction 1 and any other value gives -1. A code missing from iteminfo
            // keeps direction 1 and an empty unit.
            direction = st.integer(1) == 1 ? 1 : -1;
        }
    }
    // A receipt is a line on the account's own side: a debit on a direction-1 account or a credit
    // on a direction -1 one.
    start.receipt = debitSide == (direction == 1);

    // The month-end balance: the year's opening moved by the posted months
    // up to and including this one, in the account's direction.
    fmt::memory_buffer sums;
    fmt::format_to(std::back_inserter(sums), "ncye");
    // For month 2 and direction -1, the expression reads ncye + -1 * (jf1 - df1) + -1 * (jf2 -
    // df2), with each column wrapped in COALESCE.
    for (int m = 1; m <= month && m <= 12; ++m)
        fmt::format_to(std::back_inserter(sums), " + {} * (COALESCE(jf{}, 0) - COALESCE(df{}, 0))",
                       direction, m, m);
    Statement st = db.prepare(
        fmt::format("SELECT {}, COALESCE(yl5, 0) FROM accountcount WHERE kjnf = ? AND itembm = ?",
                    fmt::to_string(sums)));
    st.bindAll(year, code);
    // Without a row for the year, the dialog proposes a quantity of 1 and no price.
    if (!st.step()) {
        // (not the literal "1": it trips a false -Wrestrict warning of GCC 12)
        start.quantityText = std::string(1, '1');
        return start;
    }
    start.quantityText = formatDecimals(lineQuantity, decimals);
    const Money balance = st.money(0);
    const double onHand = st.real(1);
    // A price is proposed only when both figures are non-zero, which avoids dividing by zero. E.g.
    // 123450 cents over 10 on hand gives 123.45.
    if (!balance.isZero() && onHand != 0) {
        start.balance = balance;
        start.quantityOnHand = onHand;
        start.priceText =
            formatDecimals(static_cast<double>(balance.cents()) / 100.0 / onHand, decimals);
    }
    return start;
}

}  // namespace chenglan
