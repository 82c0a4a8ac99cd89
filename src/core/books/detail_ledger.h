#pragma once
// The three-column detail ledger of a range of accounts and the journal of
// one cash or bank account: their checks and the books they hold.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/books/account_book.h"
#include "core/books/book_conditions.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

struct DetailLedgerRequest {
    BookPeriod period;
    std::string from, to;
    bool postedOnly = true;
    bool skipIdle = false;    // 无发生不显示
    bool wholeCodes = false;  // 不显示下级科目
};

struct DetailLedger {
    std::optional<std::string> refusal;
    std::vector<RangeAccount> accounts;  // the account tree, in code order
    std::vector<BookRow> rows;           // every account's book, one after another
};

// Why the ledger cannot be shown (a period or range it refuses), if so.
std::optional<std::string> detailLedgerRefusal(const AccountSetInfo& info,
                                               const DetailLedgerRequest& request);
// `progress` gets the share done (0..100) as accounts are written.
DetailLedger buildDetailLedger(Database& db, const AccountSetInfo& info,
                               const DetailLedgerRequest& request,
                               const std::function<void(int)>& progress = {});
// The same rows handed to `sink` as they are read, account after account;
// the refusal, if any, before any row.
std::optional<std::string> streamDetailLedger(Database& db, const AccountSetInfo& info,
                                              const DetailLedgerRequest& request,
                                              const BookRowSink& sink,
                                              const std::function<void(int)>& progress = {});

// The cash and bank accounts a journal can be kept for (xjyh = 1).
std::vector<RangeAccount> journalAccounts(Database& db);

struct JournalRequest {
    BookPeriod period;
    std::string code;
    bool postedOnly = true;
    bool expand = false;  // 按对方科目展开
};
struct Journal {
    std::optional<std::string> refusal;
    std::vector<BookRow> rows;
};
// The book of the chosen account (of its subtree when it has sub-accounts),
// shown even when empty.
Journal buildJournal(Database& db, const AccountSetInfo& info, const JournalRequest& request);
std::optional<std::string> journalRefusal(const AccountSetInfo& info,
                                          const JournalRequest& request);
std::optional<std::string> streamJournal(Database& db, const AccountSetInfo& info,
                                         const JournalRequest& request, const BookRowSink& sink);

}  // namespace chenglan
