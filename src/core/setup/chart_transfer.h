#pragma once
// The chart file: a tab-separated text of the iteminfo table that moves a
// chart of accounts between account sets and spreadsheets.
//
// Layout: the first line names every iteminfo column in table order except
// the first (the row key); then one line per account in code order with the
// values in the same order. Every name and value is followed by a tab, lines
// end with CR LF, and the file is written in GBK (GB18030 for the few
// characters GBK lacks, so that no name blocks the export). Tabs and line
// breaks inside a value become spaces.

#include <filesystem>
#include <string>

#include "core/ledgerdb/error_sink.h"
#include "core/setup/chart.h"
#include "core/setup/chart_file_check.h"
#include "core/shell/outcome.h"

namespace chenglan {

inline constexpr const char* kMsgChartExported = "导出完毕!";
inline constexpr const char* kMsgChartExportFailed = "导出出现异常,导出失败!";
inline constexpr const char* kMsgChartImportRefused = "已经录入凭证,基础资料不允许导入!";
inline constexpr const char* kMsgChartVoucherQueryFailed = "查询凭证帐异常,请重新操作!";
inline constexpr const char* kAskImportChart =
    "是否导入科目字典?\r数据库中科目字典表将被清空,同时将重新进行建账!";
inline constexpr const char* kImportChartCaption = "请注意";
inline constexpr const char* kMsgChartImported = "导入完毕!";
inline constexpr const char* kMsgChartImportFailed = "导入出现异常,导入失败!";

// The columns of iteminfo after the row key, in table order.
std::vector<ChartColumn> chartColumns(Database& db);

// The file's text, still in UTF-8.
std::string chartFileText(Database& db);

// Inside the caller's transaction: iteminfo becomes `rows` (values in the
// order of `columns`); nothing else is touched.
void writeChartRows(Database& db, const std::vector<ChartColumn>& columns,
                    const std::vector<ChartRow>& rows);

// Inside the caller's transaction: the chart becomes `rows` (values in the
// order of `columns`), the voucher lines and every accountcount row go, and
// each account gets an empty accountcount row for `year`.
void replaceChart(Database& db, const std::vector<ChartColumn>& columns,
                  const std::vector<ChartRow>& rows, int year);

// "导出完毕!", or "导出出现异常,导出失败!" + the error text.
Outcome exportChart(Database& db, const std::filesystem::path& file,
                    const ErrorSink& errorLog = {});

// Replaces the chart by the file's (GBK or UTF-8), refused once any voucher
// line exists. After the question (caption "请注意", a No gives a failure with
// an empty message), in one transaction: the file's lines fill iteminfo
// column by column from the second column on, the voucher lines and every
// accountcount row go, and each account gets an empty accountcount row for
// the current year. "导入完毕!", or "导入出现异常,导入失败!" + the error text.
Outcome importChart(ChartScope& scope, const std::filesystem::path& file, const Asker& ask);

}  // namespace chenglan
