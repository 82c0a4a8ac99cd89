#pragma once
// Vouchers to and from CSV: UTF-8 (a byte-order mark is tolerated), a header
// naming the columns, one voucher line a record. Required columns
// year,month,date,number,line,code,summary,debit,credit; optional
// attachments,rate,fx_amount,qty_debit,qty_credit,unit_price,department,
// project,partner,statistics. A voucher is the adjacent records sharing
// year, month and number; `line` orders its lines.

#include <iosfwd>
#include <string>

#include "core/shell/outcome.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan {

struct VoucherImportOptions {
    // A used number takes the numbering rule with it as proposal instead of
    // refusing the voucher.
    bool renumber = false;
    std::string fileName;  // for the log line
};

struct VoucherImportResult {
    Outcome outcome;  // a refusal names the CSV line: "CSV第12行: ..."
    int vouchers = 0;
    int lines = 0;
};

// Every voucher passes the rules of saving (auxiliary codes of dimensions a
// line's account does not carry are blanked); the file is written in one
// transaction, all or nothing, with one summary line in the operation log.
VoucherImportResult importVouchersCsv(EntryContext& ctx, std::istream& in,
                                      const VoucherImportOptions& options, const Asker& ask);

// The vouchers of a year and month (0 = all) in the import's format, all
// columns, in key and line order. Returns the number of vouchers written.
int exportVouchersCsv(Database& db, int year, int month, std::ostream& out);

}  // namespace chenglan
