/*
 * Builds the print rows of one voucher's form. voucherFormSigners picks the company and
 * supervisor, falling back to the account set's name when the settings name no company. The
 * in-memory voucherFormTable works out the voucher-wide values once, namely the date text and the
 * debit total in words, then lets sourceTable ask a callback for each field of each line. The
 * database overload loads the voucher and a fresh account-name cache and hands both to the
 * in-memory overload.
 */
#include "core/vouchers/voucher_form.h"

#include <fmt/format.h>

#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/voucher_form_layout.h"
#include "core/vouchers/account_names.h"
#include "core/vouchers/amount_in_words.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {

VoucherFormSigners voucherFormSigners(const BatchPrintSettings& settings,
                                      const std::string& setName) {
    // An empty company is replaced by the set name; the supervisor is passed on as is, even when
    // empty.
    return {settings.company.empty() ? setName : settings.company, settings.supervisor};
}

DataTable voucherFormTable(const Voucher& voucher, const AccountNameCache& names,
                           const VoucherFormSigners& signers) {
    // Only the debit side is summed, and the words made from it are repeated on every row rather
    // than computed per line.
    Money debit;
    for (const VoucherLine& l : voucher.lines) debit += l.debit;
    const std::string words = amount_in_words(kWordsMoney, debit);
    const auto& d = voucher.date;
    // Formatted once outside the callback: a four-digit zero-padded year, then two-digit month and
    // day, joined by hyphens.
    const std::string date =
        fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()),
                    static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    // The callback returns nullopt for any field name it does not handle, and an empty Cell for a
    // value that should print blank.
    return sourceTable(kVoucherFormSource, voucher.lines,
                       [&](const VoucherLine& l, const std::string& field) -> std::optional<Cell> {
                           if (field == "pzzy") return l.summary;
                           if (field == "itembm") return l.code;
                           if (field == "itemmc") {
                               // The code is trimmed of blanks before the lookup; a code with no
                               // cached name prints an empty name instead of failing.
                               const std::string* name = names.longName(trimBlanks(l.code));
                               return name ? *name : std::string();
                           }
                           // The side a line does not use stays empty on the form.
                           if (field == "jfje") return l.debit.isZero() ? Cell{} : Cell{l.debit};
                           if (field == "dfje") return l.credit.isZero() ? Cell{} : Cell{l.credit};
                           // The number and attachment count are widened to 64-bit integers so
                           // they fill integer cells.
                           if (field == "pzbh") return std::int64_t{voucher.key.number};
                           if (field == "rq") return date;
                           if (field == "fjs") return std::int64_t{voucher.attachments};
                           if (field == "zd") return voucher.maker;
                           if (field == "fh") return voucher.reviewer;
                           if (field == "jz") return voucher.poster;
                           if (field == "dw") return signers.company;
                           if (field == "zg") return signers.supervisor;
                           if (field == "dx") return words;
                           return std::nullopt;
                       });
}

std::optional<DataTable> voucherFormTable(Database& db, const CodeStructure& codes,
                                          const VoucherKey& key,
                                          const VoucherFormSigners& signers) {
    // A missing voucher yields nullopt before any account names are loaded.
    const std::optional<Voucher> voucher = loadVoucher(db, key);
    if (!voucher) return std::nullopt;
    // The name cache is loaded on every call, so printing many vouchers through this overload
    // reloads it each time.
    return voucherFormTable(*voucher, AccountNameCache::load(db, codes), signers);
}

}  // namespace chenglan
