#pragma once
// The rules of the four code dictionaries that need no database: the texts
// each dictionary shows, how the edit dialog composes a code from the focused
// row, and which codes and names are acceptable.
//
// Tree dictionaries (departments, partners, statistics) build a code from
// 2-character segments, one per level, at most three levels; a child's code
// begins with its parent's. Projects are a flat list of short codes. Codes are
// letters and digits only: they are matched by prefix in the ledgers and are
// written into tab-separated files.

#include <optional>
#include <string>
#include <string_view>

#include "core/auxiliary/code_list.h"
#include "core/auxiliary/dimension.h"

namespace chenglan {

inline constexpr std::size_t kSegmentChars = 2;
inline constexpr int kMaxTreeLevels = 3;
inline constexpr std::size_t kMaxTreeCodeChars = kSegmentChars * kMaxTreeLevels;

inline constexpr const char* kCaptionDictionaryHint = "提示";
inline constexpr const char* kCaptionDictionaryConfirm = "确认信息";
inline constexpr const char* kMsgMaxThreeLevels = "代码最多3级。";
inline constexpr const char* kMsgUsedNoChild = "编码已使用不能增加下级。";
inline constexpr const char* kMsgSegmentLength = "每级编码长度为2位";
inline constexpr const char* kMsgCodeTaken = "编码已经被使用";
inline constexpr const char* kMsgDeleteSummary = "     不能删除汇总编码。";
inline constexpr const char* kMsgDeleteUsedOnVouchers = "     编码已使用不能删除。";
inline constexpr const char* kMsgDeleteUsed = "已使用不能删除。";
inline constexpr const char* kMsgDeleteUsedByAssetCard = "固资卡片已使用不能删除。  ";
inline constexpr const char* kMsgDeleteUsedByDepreciation = "折旧已使用不能删除。  ";
inline constexpr const char* kMsgDeleteUsedByWageRows = "工资数据已使用不能删除。";
inline constexpr const char* kMsgDeleteUsedByAllocation = "工资分摊已使用不能删除。";
inline constexpr const char* kAskDeleteTreeCode = "     确认要删除？   ";
inline constexpr const char* kAskDeleteProject = "确实要删除吗?";
inline constexpr const char* kMsgProjectCodeMissing = "请输入编码。";
inline constexpr const char* kMsgProjectCodeTaken = "编码重复,请重新输入。";
// A code something refers to keeps its value; only its name may change.
inline constexpr const char* kMsgUsedNoChange = "编码已使用不能修改。";
inline constexpr const char* kMsgSummaryNoChange = "不能修改汇总编码。";
inline constexpr const char* kMsgCodeGone = "该编码已不存在。";
inline constexpr const char* kMsgParentGone = "上级编码不存在。";

// What one dictionary calls itself.
struct DictionaryTexts {
    std::string_view windowClass;  // Tbmzdnew, Txmzd, Tkhzd, Ttjzd
    std::string_view windowTitle;  // 部门编码, 项目字典, 往来单位编码, 统计编码
    std::string_view editorTitle;  // 部门修改, 项目编辑, 客户修改, 统计修改
    std::string_view codeField;    // 部门编码 ... : the code column's caption
    std::string_view nameField;    // 部门名称 ... : the name column's caption
    std::string_view nameMissing;  // 请输入部门名称 ... (tree dictionaries)
    std::string_view importQuestion;
};
const DictionaryTexts& dictionaryTexts(Dimension dimension);

// The three ways the tree dictionaries' edit dialog opens.
enum class TreeEditMode { AddSibling = 1, AddChild = 2, Modify = 3 };

// What the edit dialog of a tree dictionary holds until it is saved.
struct TreeEdit {
    TreeEditMode mode = TreeEditMode::AddSibling;
    std::string prefix;   // the parent's code, fixed
    std::string segment;  // as typed; saved trimmed
    std::string name;     // as typed; saved trimmed
    int parent = -1;      // new rows: the parent node's id, -1 at the top
    // Modify: the row as it was read.
    std::string oldCode, oldName;
    // Modify: false when the code is in use or has sub-codes; only the name
    // may change then.
    bool segmentEditable = true;

    bool isNew() const { return mode != TreeEditMode::Modify; }
    std::string code() const;
};

// The dialog's start for `mode` from the focused row (nullptr: none, as in an
// empty table). Modify needs a row; its segmentEditable is left for the
// caller, who knows what uses the code.
TreeEdit composeTreeEdit(TreeEditMode mode, const AuxCode* focused);

// Blanks and control characters at both ends removed, as the dialogs trim.
std::string trimmedText(std::string_view text);
// The code without its last segment; empty at the top level.
std::string parentCodeOf(std::string_view code);

// Refusals naming the field, or nothing: the code of letters and digits only
// and within the dictionary's length; the name valid single-line text within
// the dictionary's length.
std::optional<std::string> codeRefusal(Dimension dimension, std::string_view code);
std::optional<std::string> nameRefusal(Dimension dimension, std::string_view name);

}  // namespace chenglan
