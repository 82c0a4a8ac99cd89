/*
 * Computes the figures of the quantity dialog: the decimals that a price format implies,
 * fixed-decimal text for a number, the values the dialog starts with for a year's opening, and the
 * amount for a quantity and a price.
 */
#include "core/setup/quantity_figures.h"

#include <fmt/format.h>
#include <cmath>

#include "core/ledgerdb/database.h"

namespace chenglan {

int priceDecimals(std::string_view countxsw) {
    if (countxsw == "0") return 0;
    // Only "0." followed by one to four zeros is read, so "0.000" gives 3, while "0.0#" or
    // "0.00000" fall back to 2.
    if (countxsw.size() < 3 || countxsw.size() > 6 || countxsw.substr(0, 2) != "0.") return 2;
    for (char c : countxsw.substr(2))
        if (c != '0') return 2;
    return static_cast<int>(countxsw.size()) - 2;
}

std::string formatDecimals(double value, int decimals) {
    // Half away from zero, and a value that rounds to zero shows no minus sign.
    const double scale = std::pow(10.0, decimals);
    const double units = std::round(value * scale);
    // For example, -0.004 with 2 decimals rounds to zero units and prints "0.00" rather than
    // "-0.00".
    return fmt::format("{:.{}f}", units == 0 ? 0.0 : units / scale, decimals);
}

QuantityStart startOpeningQuantity(Database& db, std::string_view code, double quantity,
                                   Money amount) {
    QuantityStart start;
    start.opening = true;
    Statement st = db.prepare("SELECT COALESCE(yl1, '') FROM iteminfo WHERE itembm = ?");
    st.bind(1, code);
    if (st.step()) start.unit = st.text(0);
    start.quantityText = quantity == 0 ? std::string() : fmt::format("{:.15g}", quantity);
    start.amountText = amount.isZero() ? std::string() : amount.toString();
    start.priceText =
        quantity == 0 ? std::string(1, '0')
                      : formatDecimals(static_cast<double>(amount.cents()) / 100.0 / quantity, 4);
    return start;
}

std::optional<Money> quantityAmount(const QuantityStart& start, double quantity, double price) {
    // For a voucher line that moves exactly the quantity on hand, the remaining balance is
    // returned instead of price times quantity, negated for a receipt.
    if (start.balance && !start.opening) {
        if (!start.receipt && quantity == start.quantityOnHand) return *start.balance;
        if (start.receipt && quantity == -start.quantityOnHand) return -*start.balance;
    }
    try {
        // mulRounded may throw when the product leaves the money range; any exception becomes
        // nullopt.
        return Money::fromCents(100).mulRounded(price * quantity);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace chenglan
