#pragma once
// The code-length change of the window "帐套基本信息": one level's segment
// grows (filled in front or behind) or shrinks (cut in front or behind), and
// every stored account code follows.
//
// Every new code is worked out first; the change is refused when two codes
// would become one, when a code would grow past 20 digits or when the fill
// holds anything but digits. The whole old-to-new map is then applied at once
// (a temporary mapping table and one UPDATE per column) in one transaction,
// so that a code renamed once is never caught by another rename: 100201
// growing into 10020100 leaves the old 10020100 where it belongs.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgRelengthWarning =
    "提示:减小科目长度,可能会造成科目编码重复,请慎重!";
inline constexpr const char* kMsgRelengthBackup = "请操作之前先做好备份";
inline constexpr const char* kMsgRelengthRunning = "正在修改,请稍后.....";
inline constexpr int kMaxCodeChars = 20;

enum class RelengthMethod {
    FillFront,  // "前补字符"
    FillBack,   // "后补字符"
    CutFront,   // "删除前边多余位数": the last n digits stay
    CutBack,    // "删除后边多余位数": the first n digits stay
};

struct RelengthRequest {
    int level = 1;      // 1..6
    int newLength = 0;  // 1..9
    RelengthMethod method = RelengthMethod::FillFront;
    std::string fill;  // growing only: newLength - old length digits
};

// The fill proposed for a growth: as many zeros as digits are added.
std::string proposedFill(int oldLength, int newLength);
// "补充的字符长度位数有误。请补齐" + n + "位", or nothing when the fill's length fits.
std::optional<std::string> fillLengthRefusal(const std::string& fill, int oldLength, int newLength);
// The question asked before the change.
std::string relengthQuestion(int level, int oldLength, int newLength);

struct CodeChange {
    std::string from, to;
};

// Every stored code that changes, or the refusal. Codes of levels below the
// changed one keep their value.
struct RelengthPlan {
    std::vector<CodeChange> changes;
    std::array<int, CodeStructure::kLevels> segments{};
    std::string refusal;
};
RelengthPlan planRelength(Database& db, const CodeStructure& codes, const RelengthRequest& request);

// The tables and columns that store account codes, each rewritten by the change.
struct CodeColumn {
    const char* table;
    const char* column;
};
const std::vector<CodeColumn>& codeColumns();

// Called before each step of the rewrite: the step, the number of steps and
// what it does.
using RelengthProgress = std::function<void(int step, int steps, const std::string& what)>;
// The statements whose formulas mention one of the changed codes, as shown
// in the success message ("name(code)").
using StatementScan = std::function<std::vector<std::string>(const std::vector<CodeChange>&)>;

struct RelengthScope {
    Database& db;
    Session& session;
    ErrorSink errorLog;
    StatementScan statements = {};
    RelengthProgress progress = {};
};

// "确定": nothing when the length stays; otherwise asks, plans and rewrites.
// Needs the right of "科目字典维护". On success the session's segment
// lengths follow and the operation log gets "修改" + k + "级科目编码长度,原:"
// + L + "新:" + n; on failure nothing has changed. A No gives a failure
// without message.
Outcome changeCodeLength(RelengthScope& scope, const RelengthRequest& request, const Asker& ask);

}  // namespace chenglan
