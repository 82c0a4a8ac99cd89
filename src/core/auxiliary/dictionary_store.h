#pragma once
// Maintenance of the four code dictionaries: opening the edit dialog on a
// row, saving it, deleting a code. Every rule is checked here, so that the
// windows, the command line and the imports obey the same ones.
//
// A code that anything refers to (voucher lines, the opening splits, and for
// departments employees, wage rows, wage allocations, asset cards and
// depreciation records) keeps its value and cannot be deleted; only its name
// may change. Database errors are raised as DbError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/auxiliary/dictionary_rules.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

std::optional<AuxCode> findAuxCode(Database& db, Dimension dimension, std::string_view code);
bool codeOnVoucherLines(Database& db, Dimension dimension, std::string_view code);
// The message of the first table that refers to `code`, in the order the
// deletion checks them; nothing when no table does.
std::optional<std::string> codeUseMessage(Database& db, Dimension dimension, std::string_view code);
// Every code some table refers to, in code order.
std::vector<std::string> referencedCodes(Database& db, Dimension dimension);
// Tree dictionaries: whether a node hangs below the row, by parent id or by code.
bool hasSubCodes(Database& db, Dimension dimension, const AuxCode& row);
// An id for a new node: unique within the table, positive (never -1).
int newNodeId(Database& db, Dimension dimension);

// The edit dialog's start, or the refusal ("代码最多3级。", "编码已使用不能增加
// 下级。"). No edit and no message: nothing to do (an empty table for "add
// child" and "modify").
struct TreeEditStart {
    Outcome outcome;
    std::optional<TreeEdit> edit;
};
TreeEditStart startTreeEdit(Database& db, Dimension dimension, TreeEditMode mode,
                            std::string_view focusedCode);

enum class EditField { None, Code, Name };
struct DictionarySave {
    Outcome outcome;
    EditField focus = EditField::None;  // the input that gets the focus on a refusal
    bool written = false;               // false also when nothing had changed
    std::string code;                   // the code the row has now
};

// The checks of "确认" in order (segment of 2 characters, name, code not
// taken), then the row is written in one transaction.
DictionarySave saveTreeEdit(Database& db, Dimension dimension, const TreeEdit& edit);

// A project as its editor hands it back.
struct ProjectEdit {
    std::optional<std::string> oldCode;  // nullopt = a new project
    std::string code, name;
};
DictionarySave saveProject(Database& db, const ProjectEdit& edit);

// The deletion checks of the dimension in order, then the question ("确认要删
// 除？", caption "提示", OK/Cancel; projects "确实要删除吗?", caption "确认
// 信息", Yes/No). A No gives a failure without message.
Outcome deleteAuxCode(Database& db, Dimension dimension, std::string_view code, const Asker& ask);

}  // namespace chenglan
