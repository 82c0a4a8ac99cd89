/*
 * Builds and formats the FigureDifference records of the books check, compares quantities with a
 * tolerance, rolls the year's opening tree up to find parents whose stored openings disagree, and
 * limits repair to the administrator. openingDifferences walks the records from the end so that
 * each parent reads its children's already-derived values.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/ledgerdb/database.h"
#include "core/setup/openings.h"
#include "core/shell/operators.h"
#include "core/vouchers/books_figures.h"

namespace chenglan {

bool sameQuantity(double a, double b) {
    // Quantities are doubles summed in another order than posting summed them.
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

std::string quantityText(double q) {
    // fmt's shortest form that reads back as the same double; writeFigures also writes yl3 in this
    // form.
    return fmt::format("{}", q);
}

FigureDifference amountDifference(std::string code, int year, int month, std::string column,
                                  Money stored, Money computed) {
    FigureDifference d;
    d.code = std::move(code);
    d.year = year;
    d.month = month;
    d.column = std::move(column);
    d.storedAmount = stored;
    d.computedAmount = computed;
    return d;
}

FigureDifference quantityDifference(std::string code, int year, std::string column, double stored,
                                    double computed) {
    FigureDifference d;
    d.code = std::move(code);
    d.year = year;
    d.column = std::move(column);
    d.quantity = true;
    d.storedQuantity = stored;
    d.computedQuantity = computed;
    return d;
}

std::string FigureDifference::storedText() const {
    return quantity ? quantityText(storedQuantity) : storedAmount.toString();
}

std::string FigureDifference::computedText() const {
    return quantity ? quantityText(computedQuantity) : computedAmount.toString();
}

// Every parent of the opening tree against the roll-up of its children,
// children first so that a parent is summed from what its children should be.
std::vector<FigureDifference> openingDifferences(Database& db, int year) {
    const OpeningSet set = OpeningSet::load(db, year);
    const auto& records = set.records();
    struct Opening {
        Money ncye, ljjf, ljdf;
        double quantity = 0;
    };
    // Value-initialized; a leaf overwrites its entry, and a parent adds to or subtracts from its
    // entry.
    std::vector<Opening> expected(records.size());
    std::vector<FigureDifference> found;
    // Computes each child before its parent only when every child sits after its parent in
    // records().
    for (std::size_t i = records.size(); i-- > 0;) {
        const OpeningRecord& r = records[i];
        Opening& e = expected[i];
        if (r.isLeaf()) {
            // A leaf's expected figures are its stored ones, so differences are reported only at
            // parents.
            e = {r.ncye, r.ljjf, r.ljdf, r.quantity};
            continue;
        }
        const bool valueAdded = r.name.find("增值税") != std::string::npos;
        for (std::size_t c : r.children) {
            // Uses the child's expected figures, not its stored ones, so a parent is compared with
            // what its children should hold.
            const Opening& child = expected[c];
            if (records[c].direction == r.direction) {
                e.ncye += child.ncye;
                e.ljjf += child.ljjf;
                e.ljdf += child.ljdf;
                e.quantity += child.quantity;
            } else {
                e.ncye -= child.ncye;
                // Input tax is a debit under a credit tax account; its
                // accumulated debit still counts towards the parent's.
                if (valueAdded)
                    e.ljjf += child.ljjf;
                else
                    e.ljjf -= child.ljjf;
                e.ljdf -= child.ljdf;
                e.quantity -= child.quantity;
            }
        }
        const std::pair<const char*, std::pair<Money, Money>> amounts[] = {
            {"ncye", {r.ncye, e.ncye}}, {"ljjf", {r.ljjf, e.ljjf}}, {"ljdf", {r.ljdf, e.ljdf}}};
        std::vector<FigureDifference> own;
        for (const auto& [column, values] : amounts)
            if (values.first != values.second)
                own.push_back(
                    amountDifference(r.code, year, 0, column, values.first, values.second));
        if (!sameQuantity(r.quantity, e.quantity)) {
            own.push_back(quantityDifference(r.code, year, "yl3", r.quantity, e.quantity));
        }
        // Prepending while walking backwards leaves found in records order; within one record, the
        // order is ncye, ljjf, ljdf, then yl3.
        found.insert(found.begin(), own.begin(), own.end());
    }
    return found;
}

std::optional<std::string> repairRefusal(Database& db, int operatorId) {
    if (administratorId(db) != operatorId) return std::string(kMsgRepairAdminOnly);
    return std::nullopt;
}

}  // namespace chenglan
