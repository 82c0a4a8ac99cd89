#pragma once
// payroll employee|item|data|calc|sheet|allocation|voucher

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "core/payroll/wage_data.h"

namespace chenglan::cli {

int payrollCommand(Context& ctx, const std::string& sub);
std::string payrollHelp();

// The wage commands (data, calc, sheet, allocation, voucher).
int payrollDataCommand(Context& ctx);
int payrollCalcCommand(Context& ctx);
int payrollSheetCommand(Context& ctx);
int payrollAllocationCommand(Context& ctx);
int payrollVoucherCommand(Context& ctx);

// Shared by both files of the command.
namespace payroll {
// The word after `payroll <sub>` (list, add ...); empty when missing.
std::string action(const Context& ctx);
// Exactly `count` positional words; the last ones are arguments.
void expectWords(const Context& ctx, std::size_t count, const std::string& usage);
int wholeNumber(const std::string& word, const std::string& what);
// --year and --month, checked against the account set's first period.
WageMonth monthOption(Context& ctx, Database& db);
// A yes/no option as bool, or the fallback.
bool yesNo(const Context& ctx, const std::string& name, bool fallback);
}  // namespace payroll

}  // namespace chenglan::cli
