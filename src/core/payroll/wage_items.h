#pragma once
// The wage items (gz_xm): three reserved totals and the user's items, each one
// amount column je<field_id> of the monthly wage table, entered by hand or
// computed by a formula over other items.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kItemGross = "应发合计";
inline constexpr const char* kItemDeductions = "应扣合计";
inline constexpr const char* kItemNet = "实发合计";
inline constexpr const char* kAddition = "增项";
inline constexpr const char* kDeduction = "减项";
inline constexpr int kGrossField = 1, kDeductionsField = 2, kNetField = 3;
inline constexpr int kFirstUserField = 4, kLastField = 90;
inline constexpr int kMaxWageItems = 100;

inline constexpr const char* kMsgItemLimit = "项目最多100个。";
inline constexpr const char* kMsgItemNoColumn = "工资表的金额列已全部占用,请先删除不用的项目。";
inline constexpr const char* kMsgItemNameEmpty = "请输入项目名称。   ";
inline constexpr const char* kMsgItemCategoryEmpty = "请输入增减类别。   ";
inline constexpr const char* kMsgItemPartlyLocked =
    "公式中已使用只能部分修改，除非先删除公式中的定义";
inline constexpr const char* kMsgItemReservedLocked = "保留项目只能修改公式。";
inline constexpr const char* kMsgItemReservedDelete = "保留项目不能删除。   ";
inline constexpr const char* kMsgItemUsedDelete = "公式中已使用不能删除，除非先删除公式中的定义";
inline constexpr const char* kMsgItemGone = "该项目已不存在。";
inline constexpr const char* kMsgItemSelfReference = "项目的公式不能引用项目本身。";
inline constexpr const char* kMsgAskDelete = "确实要删除吗?";
inline constexpr const char* kCaptionDeleteConfirm = "确认信息";

struct WageItem {
    int id = 0;            // the order
    std::string name;      // xmmc
    int fieldId = 0;       // the column je<fieldId>
    bool inUse = true;     // sybz
    std::string category;  // zjbz: 增项, 减项, empty for the reserved totals
    std::string formula;   // exp: empty = entered by hand

    bool reserved() const { return fieldId >= kGrossField && fieldId <= kNetField; }
    bool addition() const { return category == kAddition; }
    bool deduction() const { return category == kDeduction; }
};

// All items in order; creates the three reserved totals on an empty table.
// Throws DbError.
std::vector<WageItem> loadWageItems(Database& db);
// The names of the items in use, in order: what formulas may name.
std::vector<std::string> namesInUse(const std::vector<WageItem>& items);

// Why a name cannot be an item's name, else nullopt: it may not start with a
// digit nor hold an operator, a parenthesis, a point or a blank, since it is
// read inside formulas.
std::optional<std::string> itemNameRefusal(const std::string& name);

struct WageItemDraft {
    std::optional<int> id;  // empty = a new item
    std::string name;
    std::string category;
    bool inUse = true;
    std::string formula;
};
struct WageItemSaved {
    Outcome outcome;
    int id = 0;
};
// Adds or changes an item: every rule of the item dialog and the formula
// check over the items in use. Errors go to the sink and the outcome.
WageItemSaved saveWageItem(Database& db, const WageItemDraft& draft, const ErrorSink& onError = {});

// Deletes an item after the question; its column is cleared so that a later
// item given the same column starts empty.
Outcome deleteWageItem(Database& db, int id, const Asker& ask, const ErrorSink& onError = {});

// Whether the item on 0-based `row` of `count` items in order may move: up
// from the fifth row on, down from the fourth row on and not from the last,
// so that the reserved items keep the first three places.
bool wageItemMovable(std::size_t row, std::size_t count, bool up);

// Swaps the item with its neighbour above (up) or below; the reserved items
// keep the first three places. One transaction.
Outcome moveWageItem(Database& db, int id, bool up, const ErrorSink& onError = {});

}  // namespace chenglan
