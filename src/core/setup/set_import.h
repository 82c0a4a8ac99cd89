#pragma once
// "科目导入" and "摘要导入" of the settings window: the chart of accounts or
// the summary phrases of another account set copied into the open one.
//
// Each import reads and checks the whole source first, asks, copies the open
// set to the automatic-backup slot file (6 for the chart, 7 for the phrases)
// and then replaces the table in one transaction. Columns are matched by
// name: a source of an older layout gives the later columns their defaults,
// a source lacking a column every layout has is refused.

#include <string>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/db_key.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"
#include "core/shell/settings.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgChartFromSetDone = "科目导入成功!";
inline constexpr const char* kMsgChartFromSetFailed = "科目导入失败!";
inline constexpr const char* kMsgPhrasesFromSetDone = "凭证摘要导入成功!";
inline constexpr const char* kMsgPhrasesFromSetFailed = "凭证摘要导入失败!";
inline constexpr const char* kMsgImportWaiting = "正在导入,请等待...";
inline constexpr const char* kImportQuestionCaption = "提示";
inline constexpr int kChartImportSlot = 6;
inline constexpr int kPhraseImportSlot = 7;

// What an import works in: the open set, its session and the program folder.
struct SetImportScope {
    Database& db;
    ProgramHome home;
    DbKey key;
    Session session;
    ErrorSink errorLog;
};

// The sources of the list "帐套来源(帐套代码)": every listed account set but
// the open one, the last entry first.
std::vector<AccountSetEntry> importSources(const ProgramHome& home, const std::string& openCode);
// code + " " + name, as the list shows an entry.
std::string sourceText(const AccountSetEntry& source);

// Replaces the chart by the source's. Refused when the open set holds voucher
// lines, when the code lengths of the two sets differ, and when the source
// chart breaks a rule of the chart file. The openings of the detail accounts
// that stay are kept (core/setup/chart_openings.h); the question names the
// accounts whose openings are lost. Needs the right of "科目字典维护". A No
// gives a failure without message.
Outcome importChartFromSet(SetImportScope& scope, const AccountSetEntry& source, const Asker& ask);

// Replaces the summary phrases by the source's, each keeping its id so that
// every phrase stays under its category. Needs the right of "凭证摘要".
Outcome importPhrasesFromSet(SetImportScope& scope, const AccountSetEntry& source,
                             const Asker& ask);

}  // namespace chenglan
