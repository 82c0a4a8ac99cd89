#pragma once
// The financial statements of an account set: the list bbmc (code and name),
// one workbook per statement at table/<code>.xlsx under the program folder,
// and the fill of a period: the template sheet "报表公式" copied to the
// period's sheet with every formula call replaced by its value.

#include <filesystem>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/periodend/fill_period.h"
#include "core/periodend/formula_call.h"
#include "core/periodend/sheet_formula.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;
class AccountFigures;

inline constexpr const char* kTemplateSheet = "报表公式";

struct StatementEntry {
    std::string code, name;
};

// The list, ordered by code.
std::vector<StatementEntry> listStatements(Database& db);
// Letters, digits, '-' and '_': a code that names a file of the table folder.
bool isStatementCode(std::string_view code);
// table/<code>.xlsx under the program folder.
std::filesystem::path statementWorkbook(const std::filesystem::path& programFolder,
                                        std::string_view code);

// A new row and a new workbook whose first sheet is "报表公式". Refusals carry
// the window's messages.
Outcome createStatement(Database& db, const std::filesystem::path& programFolder,
                        const std::string& code, const std::string& name);
// A new code and name for `oldCode`; the workbook follows a changed code.
Outcome renameStatement(Database& db, const std::filesystem::path& programFolder,
                        const std::string& oldCode, const std::string& code,
                        const std::string& name);
// Asks "确实要删除吗?    " and removes the row; the workbook file stays.
Outcome deleteStatement(Database& db, const std::string& code, const Asker& ask);

// ZW figures read through an account-figures reader.
FigureSource accountFigureSource(AccountFigures& figures);
// The XJ figures: the cash-flow splits of the vouchers.
FigureSource cashFlowFigureSource(Database& db, const ErrorSink& onError = {});

// Fills the period's sheet and saves the workbook; success logs
// "账转表完成:" + path and carries "帐转表完成     ". On any refusal the
// workbook on disk is unchanged.
Outcome fillStatement(Database& db, const std::filesystem::path& programFolder,
                      const std::string& code, const CallSources& sources,
                      std::string_view operatorName);

// The values of a filled period sheet, for showing; `refusal` set when the
// workbook or the sheet is missing or unreadable.
struct StatementSheet {
    std::vector<SheetValue> values;
    std::vector<std::string> merged;  // "A1:D1"
    std::string refusal;
};
StatementSheet statementSheet(const std::filesystem::path& programFolder, const std::string& code,
                              const std::string& periodText);
// The sheet a fill would make, worked out without writing anything.
StatementSheet previewStatement(Database& db, const std::filesystem::path& programFolder,
                                const std::string& code, const CallSources& sources);

// The formula help shown by "公式说明&G".
const std::string& formulaHelpText();

}  // namespace chenglan
