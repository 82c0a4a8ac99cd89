#pragma once
// Adding and changing accounts: what "增加同级" and "增加下级" propose, and the
// account editor's save with its checks in the order the user meets them.
//
// Uniqueness checks bind the typed text, so a quote in a name or mnemonic is
// checked like any other character. An empty mnemonic names nothing and may
// stand on several accounts; any other mnemonic is unique over the chart.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/setup/chart.h"
#include "core/shell/outcome.h"

namespace chenglan {

inline constexpr const char* kMsgSixLevelsAtMost = "科目最多6级。";
inline constexpr const char* kMsgSegmentLength = "科目编码的长度有错误";
inline constexpr const char* kMsgEnterAccountName = "请输入科目名称";
inline constexpr const char* kMsgEnterUnit = "请输入数量单位";
inline constexpr const char* kMsgMnemonicUsed = "助记代码已经被使用,请更换!";
inline constexpr const char* kMsgAccountNameUsed = "科目名称已经被使用,请更换!";
inline constexpr const char* kMsgAccountCodeUsed = "科目已经被使用";
inline constexpr const char* kMsgMaxIdFailed = "读取最大ID失败";
inline constexpr const char* kMsgOnlyNameMayChange = "友情提示:科目已经使用,只可以修改名称";
inline constexpr const char* kMsgSegmentDigits = "科目编码只能由数字组成";
inline constexpr const char* kMsgCurrencyMissing = "请选择外币币种";
inline constexpr const char* kMsgCurrencyUnknown = "外币币种不存在,请先在外币种类中增加";
// Lengths of the editor's fields, in characters.
inline constexpr std::size_t kMaxAccountNameChars = 60;
inline constexpr std::size_t kMaxUnitChars = 4;
inline constexpr std::size_t kMaxAccountCurrencyChars = 10;
// Asked (OK/Cancel) before the editor moves to another account with unsaved changes.
inline constexpr const char* kAskSaveEditorChanges = "是否保存已做的修改？";

// Where a new account goes and what the editor starts with.
struct AccountProposal {
    std::string prefix;  // the parent's code; empty on level 1
    int level = 1;
    int segmentLength = 0;
    int parentId = -1;
    int accountClass = 1;
    int direction = 1;
    std::string suggestedSegment;  // next free segment under the prefix; empty on level 1
    // Under a cash or bank account the new account starts as one too, with
    // the parent's cash-flow mark; the user may clear both.
    bool cashOrBank = false;
    bool cashFlow = false;
};

// "增加同级": beside the selected account. Nullopt when it does not exist.
std::optional<AccountProposal> proposeSibling(ChartScope& scope, std::string_view selectedCode);

struct ChildProposal {
    Outcome outcome;  // failure "科目最多6级。" on level 6
    std::optional<AccountProposal> proposal;
    // The selected account has voucher lines: a child can only come from the
    // automatic split (chart_maintenance.h).
    bool needsSplit = false;
};
// "增加下级": under the selected account.
ChildProposal proposeChild(ChartScope& scope, std::string_view selectedCode);

// A level-1 account of a class: the chart window proposes these beside an
// existing level-1 account; the command line asks for them directly.
AccountProposal proposeLevel1(const ChartScope& scope, int accountClass, int direction);

enum class EditorMode { Add, Change };

// What the editor holds when it saves.
struct AccountEdit {
    EditorMode mode = EditorMode::Add;
    std::string prefix;   // read-only part of the code
    std::string segment;  // the own segment as typed; a stored account's code never changes
    // Add mode: class, level, parent and direction of the proposal plus the
    // fields typed. Change mode: the account's row with the fields edited;
    // code, class, level, parent and id are those of the stored row.
    AccountRecord account;
};
// An add-mode edit from a proposal: the suggested segment, every flag off.
AccountEdit newAccountEdit(const AccountProposal& proposal);
// A change-mode edit of a stored account.
AccountEdit changeAccountEdit(const ChartScope& scope, const AccountRecord& account);

enum class EditorField { None, Segment, Name, Unit, Mnemonic, Code };

struct SaveResult {
    Outcome outcome;
    EditorField focus = EditorField::None;  // the field a refusal is about
    std::string code;                       // the saved account's full code
    bool written = false;                   // false for an unchanged account
};

// The question asked before the first child of an account with opening
// figures takes them over.
std::string openingMoveQuestion(std::string_view parentCode, std::string_view childCode);

// "确认": checks in order (segment length and digits, name, unit, the
// lengths and characters of every text, currency, mnemonic, name uniqueness
// among the accounts whose code contains the prefix, code), then writes the
// iteminfo row and the current year's accountcount row in one transaction and
// logs "基础科目操作:" + code. In change mode an account with voucher lines or
// sub-accounts may only get a new name and mnemonic.
//
// The first child of an account that has opening figures (any year) takes
// them over, after the question above (caption "提示", default No): every
// accountcount row of the parent is copied to the child in the same
// transaction, and the parent keeps its figures as the sum of its only child.
// No (or no asker) writes nothing and gives a failure with an empty message.
SaveResult saveAccount(ChartScope& scope, const AccountEdit& edit, const Asker& ask = {});

}  // namespace chenglan
