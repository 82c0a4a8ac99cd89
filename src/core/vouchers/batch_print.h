#pragma once
// Batch voucher printing: the lines of a month's vouchers laid out as voucher
// forms, a group of `lines` rows each, `groups` groups to a printed page, and
// written as a spreadsheet (.xlsx) or a PDF of the same pages.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/ledgerdb/report_page.h"
#include "core/vouchers/batch_print_settings.h"

namespace chenglan {

class Database;
class CodeStructure;

struct BatchQuery {
    int year = 0, month = 0;
    // "区间": only numbers from..to; both must be given for the range to apply.
    std::optional<int> from, to;
};

// One work row: a voucher line, or a blank row that fills the voucher's last
// group (line 0, no account, no amounts; the header values repeat).
struct BatchRow {
    int number = 0;    // pzbh
    int line = 0;      // pzfl, 0 for a blank row
    std::string date;  // yyyy-mm-dd
    std::string code, name, summary;
    std::optional<Money> debit, credit;
    int attachments = 0;
    std::string maker, reviewer, poster;
    Money debitTotal, creditTotal;  // the voucher's

    bool blank() const { return line == 0; }
};

// Every line of the month's vouchers (or of the range) in number and line
// order, read in one query, with the long account names of the chart; each
// voucher followed by blank rows until its row count is a multiple of `lines`.
std::vector<BatchRow> queryBatchRows(Database& db, const CodeStructure& codes,
                                     const BatchQuery& query, int lines);

// One group: `lines` consecutive work rows of one voucher.
struct BatchGroup {
    std::size_t firstRow = 0;
    int number = 0;            // g, from 1
    int pageOfVoucher = 0;     // p, from 1 for each voucher
    bool firstOnPage = false;  // no spacer row above it
    bool pageBreakAfter = false;
};

struct BatchPlan {
    std::vector<BatchGroup> groups;
    int totalPages = 0;  // T: work rows / lines, rounded up
};

// Groups and page breaks: a page break after every `groups`-th group (not
// after the last one). Throws std::invalid_argument when the rows are no
// multiple of settings.lines.
BatchPlan planBatchPages(const std::vector<BatchRow>& rows, const BatchPrintSettings& settings);

// The texts above and below a group, exactly as printed.
std::string batchHeaderText(const BatchRow& first, const BatchGroup& group, int totalPages,
                            const std::string& company);
std::string batchTotalsText(const BatchRow& row);
std::string batchFooterText(const BatchRow& row, const std::string& supervisor);

// Reports progress after each work row written: (rows done, rows in all).
using BatchProgress = std::function<void(std::size_t done, std::size_t total)>;

// Writes the forms to an .xlsx: per group a spacer row (height `voucherGap`,
// not on a page's first group), the title "记 账 凭 证" merged across the
// shown columns, the header row, the framed column captions, the `lines`
// framed line rows, the framed totals row with the amount in words and the
// footer row; a page break after every `groups` groups; page margins 0, the
// page centred, no grid lines, the summary column wrapping. Written under a
// private name and moved into place when complete. Throws std::runtime_error
// when nothing is to be written or writing fails, OutputError for the target.
void writeBatchXlsx(const std::filesystem::path& file, const std::vector<BatchRow>& rows,
                    const BatchPrintSettings& settings, const BatchProgress& progress = {});

// The same pages as a composed report, one A4 page per printed page, each
// page's block centred and scaled down when it does not fit; a text longer
// than its cell is set smaller (the spreadsheet wraps the summary instead).
RenderedReport composeBatchPages(const std::vector<BatchRow>& rows,
                                 const BatchPrintSettings& settings);

// The program's scratch file for the spreadsheet: <program folder>/Temp/pzPrint.xlsx.
std::filesystem::path batchPrintFile(const std::filesystem::path& programFolder);

inline constexpr const char* kBatchTitle = "记 账 凭 证";

// "出现异常" + error text + "," + line break + "请重新操作!"
std::string batchFailureMessage(const std::string& error);

}  // namespace chenglan
