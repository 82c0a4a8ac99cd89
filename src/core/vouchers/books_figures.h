#pragma once
// The figures side of the books check: what a stored accountcount figure is
// compared with, and the parts that read the opening tree and the operators
// (kept apart from the voucher headers, whose message names they share).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgRepairAdminOnly = "只有系统管理员才能修复数据!";

// A stored figure that differs from the one computed again.
struct FigureDifference {
    std::string code;  // itembm
    int year = 0;
    int month = 0;       // 1..12 for the month columns, 0 for the openings and yl5
    std::string column;  // "jf3", "wbdf12", "ncye", "yl3", "yl5" ...
    bool quantity = false;
    Money storedAmount, computedAmount;
    double storedQuantity = 0, computedQuantity = 0;
    bool rowMissing = false;  // the year has no accountcount row for the code

    std::string storedText() const;
    std::string computedText() const;
};

FigureDifference amountDifference(std::string code, int year, int month, std::string column,
                                  Money stored, Money computed);
FigureDifference quantityDifference(std::string code, int year, std::string column, double stored,
                                    double computed);

// Every parent of the year's opening tree whose ncye, ljjf, ljdf or opening
// quantity (yl3) differs from the roll-up of its direct children.
std::vector<FigureDifference> openingDifferences(Database& db, int year);


// Quantities are doubles summed in different orders: equal within a millionth.
bool sameQuantity(double a, double b);
std::string quantityText(double q);

// nullopt when the operator may repair: only the administrator may.
std::optional<std::string> repairRefusal(Database& db, int operatorId);

}  // namespace chenglan
