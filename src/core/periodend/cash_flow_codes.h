#pragma once
// Cash-flow item codes (xjll_code): a tree of at most four levels, two
// characters per level, each code with a name and a direction (流入/流出).
// The voucher splits (xjll_gzdg) are booked to leaf codes only, so a code a
// split uses can neither get sub-codes nor be deleted. Database errors are
// raised as DbError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgCashCodeFourLevels = "代码最多4级。";
inline constexpr const char* kMsgCashCodeUsedNoChild = "代码已使用不能增加下级。";
inline constexpr const char* kMsgCashCodeIsSummary = "     不能删除汇总代码。";
inline constexpr const char* kMsgCashCodeUsedNoDelete = "     代码已使用不能删除。";
inline constexpr const char* kMsgAskDeleteCashCode = "     确认要删除？   ";
inline constexpr const char* kMsgCashCodeSegment = "每级编码长度为2位";
inline constexpr const char* kMsgCashCodeNameEmpty = "请输入项目名称";
inline constexpr const char* kMsgCashCodeTaken = "项目编码已经被使用";
inline constexpr const char* kMsgCashCodeGone = "该代码已不存在。";
inline constexpr const char* kMsgCashCodeFixed = "汇总代码或已使用的代码只能修改名称和方向。";
inline constexpr const char* kMsgCashDirection = "方向只能是“流入”或“流出”。";
inline constexpr const char* kCashInflow = "流入";
inline constexpr const char* kCashOutflow = "流出";
inline constexpr std::int64_t kCashCodeRoot = -1;
inline constexpr std::size_t kCashSegmentChars = 2;
inline constexpr std::size_t kCashCodeMaxChars = 8;  // four levels
inline constexpr std::size_t kCashNameChars = 60;

struct CashFlowCode {
    std::int64_t id = 0;
    std::int64_t parent = kCashCodeRoot;
    std::string code;       // bm
    std::string name;       // mc
    std::string direction;  // fx: 流入 or 流出
};

// Every code in code order, so that a parent comes before its children.
std::vector<CashFlowCode> listCashFlowCodes(Database& db);
std::optional<CashFlowCode> findCashFlowCode(Database& db, std::string_view code);
// f_xjlldmxx: the code exists and no other code starts with it.
bool isCashFlowLeaf(Database& db, std::string_view code, const ErrorSink& onError = {});
// A voucher split (or an opening) is booked to the code.
bool isCashFlowCodeUsed(Database& db, std::string_view code);
// The level of a code: one per two characters.
int cashFlowCodeLevel(std::string_view code);
// The parent's code: the code without its last two characters.
std::string cashFlowParentCode(std::string_view code);

// Why a new code under `parentCode` is refused ("代码最多4级。", "代码已使用不能增加下级。"),
// or nullopt. An empty parent is the top level.
std::optional<std::string> cashFlowChildRefusal(Database& db, std::string_view parentCode);
// The code's own two characters may change only while it is an unused leaf.
bool cashFlowSegmentEditable(Database& db, std::string_view code);

struct CashFlowCodeEdit {
    std::optional<std::string> oldCode;  // nullopt = a new code
    std::string parentCode;              // a new code's parent; empty = top level
    std::string segment;                 // the code's own two characters
    std::string name;
    std::string direction = kCashInflow;
};
struct CashFlowCodeSaved {
    Outcome outcome;
    std::string code;  // the full code stored
};
// "确认" of the edit dialog: checks the segment, the name, the level, the
// parent and that the full code is free, then stores the row.
CashFlowCodeSaved saveCashFlowCode(Database& db, const CashFlowCodeEdit& edit);

// "删 除&D": refused for a code with sub-codes or one in use; otherwise asks
// (default No) and deletes.
Outcome deleteCashFlowCode(Database& db, std::string_view code, const Asker& ask);

}  // namespace chenglan
