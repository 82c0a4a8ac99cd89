#pragma once
// The file of a tree dictionary (departments, partners, statistics): moves
// the codes between account sets and spreadsheets.
//
// Layout: the header line "部门编码<TAB>部门名称<TAB>id<TAB>parent" (partners
// and statistics with their own captions), then one line per code in code
// order: code, name, id and parent, each followed by a TAB. Lines end with
// CR LF; the file is GBK (GB18030 for the few characters GBK lacks). Tabs
// and line breaks inside a name become spaces.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgDictionaryExported = "导出完毕!";
inline constexpr const char* kMsgDictionaryExportFailed = "导出出现异常,导出失败!";
inline constexpr const char* kMsgDictionaryImportRefused = "已经录入凭证,基础资料不允许导入!";
inline constexpr const char* kMsgDictionaryImportQueryFailed = "出现异常,请重新操作!";
inline constexpr const char* kCaptionDictionaryImport = "请注意";
inline constexpr const char* kMsgDictionaryImported = "导入完毕!";
inline constexpr const char* kMsgDictionaryImportFailed = "导入出现异常,导入失败!";
inline constexpr const char* kMsgNoProjectFile = "项目字典没有导出导入文件。";

// The file's text, still in UTF-8.
std::string dictionaryFileText(Database& db, Dimension dimension);

// "导出完毕!", or "导出出现异常,导出失败!" and the error text.
Outcome exportDictionary(Database& db, Dimension dimension, const std::filesystem::path& file,
                         const ErrorSink& errorLog = {});

struct DictionaryFileRefusal {
    int line = 0;  // 0 when the refusal concerns the whole file
    std::string reason;
    // "第3行: reason", or the reason alone.
    std::string text() const;
};

// The file's bytes (GBK, or UTF-8 with or without a byte-order mark) checked
// whole: the header, then every line: a code of letters and digits in
// segments of 2, at most 3 levels, a name, an integer id other than -1 and an
// integer parent; no code or id twice; every code below the top names in
// `parent` the id of the code without its last segment, a top code -1; at
// least one code. The codes in file order.
std::variant<DictionaryFileRefusal, std::vector<AuxCode>> readDictionaryFile(
    Dimension dimension, std::string_view bytes);

// Picks the file to import once the question was answered Yes; nullopt cancels.
using ImportFileChooser = std::function<std::optional<std::filesystem::path>()>;

// Replaces the dictionary by the file's codes. Refused once any voucher line
// exists; asks the dimension's question (caption "请注意", default No); then
// reads and checks the whole file, refuses a file that lacks a code the
// openings, employees or asset records use, and replaces the table in one
// transaction. A No or a cancelled choice gives a failure without message.
// "导入完毕!", or "导入出现异常,导入失败!" and the line and reason.
Outcome importDictionary(Database& db, Dimension dimension, const Asker& ask,
                         const ImportFileChooser& chooseFile, const ErrorSink& errorLog = {});

}  // namespace chenglan
